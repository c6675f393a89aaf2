#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "support/recording_listener.h"
#include "text_control_fixture.h"
#include "vantrel/ui/notification_manager.h"
#include "vantrel/ui/undo_commands.h"

namespace {

struct undo_commands : ::testing::Test {
    undo_commands() {
        f.set_text(U"abc");
        f.select({Region(3, 3)});
        f.install_handler();
        NotificationManager::setInstance(new NotificationManager(true));
        NotificationManager::instance()->setStatusHandler([this](const std::string& text) { status.push_back(text); });
    }
    ~undo_commands() override { NotificationManager::destroyInstance(); }

    void insert(const char* chars) {
        ASSERT_TRUE(f.control->try_run_command("test_insert", value(value::object_t{{"characters", value(chars)}})));
    }
    void move_caret(int64_t to) {
        f.buffer->beginEdit("test_caret_jump");
        f.select({Region(to, to)});
        f.buffer->endEdit(true, false);
    }
    std::string caption(const char* name) {
        inline_buffer buf;
        return f.control->find_command(name)->description(value(), buf);
    }
    bool enabled(const char* name) { return f.control->find_command(name)->is_enabled(value()); }
    bool run(const char* name) { return f.control->try_run_command(name, value()); }
    int64_t caret() { return f.control->view()->sel()[0].b; }

    text_control_fixture f;
    std::vector<std::string> status;
};

TEST_F(undo_commands, WithNothingToUndoEachCaptionIsItsDefault) {
    const struct {
        const char* name;
        const char* caption;
    } cases[] = {{"undo", "Undo"},           {"redo", "Redo"},           {"soft_undo", "Soft Undo"},
                 {"soft_redo", "Soft Redo"}, {"redo_or_repeat", "Redo"}, {"repeat", "Repeat"}};
    for (const auto& c : cases) {
        EXPECT_EQ(caption(c.name), c.caption);
        EXPECT_FALSE(enabled(c.name)) << c.name;
        EXPECT_FALSE(run(c.name)) << c.name;
    }
    EXPECT_TRUE(status.empty());
}

TEST_F(undo_commands, UndoRevertsTheCaretMoveAndTheEditInOneStepWithAStatusText) {
    insert("xy");
    move_caret(0);
    EXPECT_EQ(caption("undo"), "Undo Test Insert xy");
    // "test_caret_jump" is not registered in this control: the soft form falls back to its own caption.
    EXPECT_EQ(caption("soft_undo"), "Soft Undo");
    ASSERT_TRUE(run("undo"));
    EXPECT_EQ(status, std::vector<std::string>{"Undo: Test Insert xy"});
    EXPECT_EQ(f.text(), "abc");
    EXPECT_EQ(caret(), 3);

    EXPECT_EQ(caption("redo"), "Redo Test Insert xy");
    ASSERT_TRUE(run("redo"));
    EXPECT_EQ(status.back(), "Redo: Test Insert xy");
    EXPECT_EQ(f.text(), "abcxy");
}

TEST_F(undo_commands, SoftUndoStepsOneGroupAtATime) {
    insert("xy");
    move_caret(0);
    ASSERT_TRUE(run("soft_undo"));
    EXPECT_EQ(f.text(), "abcxy");
    EXPECT_EQ(caret(), 5);
    EXPECT_EQ(caption("soft_redo"), "Soft Redo");
    EXPECT_EQ(caption("redo"), "Redo");  // the caret move changed no text
    EXPECT_EQ(caption("soft_undo"), "Undo Test Insert xy");
    ASSERT_TRUE(run("soft_undo"));
    EXPECT_EQ(f.text(), "abc");
    ASSERT_TRUE(run("soft_redo"));
    EXPECT_EQ(f.text(), "abcxy");
    EXPECT_TRUE(status.empty());  // the soft forms show no status text
}

TEST_F(undo_commands, RedoOrRepeatRedoesAfterAnUndoAndRepeatsAfterAFreshEdit) {
    insert("q");
    EXPECT_EQ(caption("redo_or_repeat"), "Repeat Test Insert q");
    ASSERT_TRUE(run("redo_or_repeat"));
    EXPECT_EQ(f.text(), "abcqq");

    ASSERT_TRUE(run("undo"));
    EXPECT_EQ(f.text(), "abcq");
    EXPECT_EQ(caption("redo_or_repeat"), "Redo Test Insert q");
    ASSERT_TRUE(run("redo_or_repeat"));
    EXPECT_EQ(f.text(), "abcqq");
    // Nothing left to redo, and the last step was an undo's: neither redo nor repeat.
    EXPECT_FALSE(enabled("redo_or_repeat"));
}

TEST_F(undo_commands, RepeatRunsTheLastChangeAsOftenAsItWasRecorded) {
    insert("x");
    insert("x");
    insert("x");  // identical texts within the coalescing window join with a count
    ASSERT_EQ(f.buffer->lastModifyingCommand().second, 3);
    move_caret(0);  // a caret move is not a change: repeat still repeats the insertion
    EXPECT_EQ(caption("repeat"), "Repeat Test Insert x");
    ASSERT_TRUE(run("repeat"));
    EXPECT_EQ(f.text(), "xxxabcxxx");
    EXPECT_EQ(f.buffer->lastModifyingCommand().second, 3);
    EXPECT_EQ(f.buffer->undoSize(), 3);  // insertions, caret move, repeated insertions
    ASSERT_TRUE(run("undo"));
    EXPECT_EQ(f.text(), "abcxxx");
}

TEST_F(undo_commands, RecordedCommandsThatCannotRunGiveDefaultsAndLogLines) {
    const struct {
        const char* recorded;
        const char* log;
    } cases[] = {{"bad {", "Unable to parse command bad {"}, {"gone_command", "Unknown command gone_command"}};
    for (const auto& c : cases) {
        f.buffer->beginEdit(c.recorded);
        f.buffer->insertCharacters(0, U"-");
        f.buffer->endEdit();
        EXPECT_EQ(caption("undo"), "Undo");
        EXPECT_EQ(caption("repeat"), "Repeat");
        recording_listener log;
        add_log_listener(&log);
        const std::string before = f.text();
        EXPECT_TRUE(run("repeat"));
        remove_log_listener(&log);
        EXPECT_EQ(f.text(), before);
        ASSERT_EQ(log.lines.size(), 1u);
        EXPECT_EQ(log.lines[0].text, c.log);
        EXPECT_EQ(log.lines[0].function, "repeat");
    }
    ASSERT_TRUE(run("undo"));
    EXPECT_EQ(status.back(), "Undo");
}

TEST_F(undo_commands, ReadOnlyBuffersKeepTheirTextButShowTheStatus) {
    insert("z");
    f.buffer->setReadOnly(true);
    ASSERT_TRUE(run("undo"));
    EXPECT_EQ(f.text(), "abcz");
    EXPECT_EQ(status, std::vector<std::string>{"Undo: Test Insert z"});
    f.buffer->setReadOnly(false);
}

}  // namespace
