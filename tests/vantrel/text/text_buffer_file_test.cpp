/*
 * Checks a buffer's dealings with its file: loading, reverting, saving, session state and the
 * settings that bear on them. The fixture writes real files to a temporary directory, loads them
 * through a test source that delivers either at once or when told, and logs the buffer's events in
 * order. A recurring rule is that a buffer whose text does not stand for its file's content must
 * refuse to write over that file. Other tests follow the undo history and the dirty state across
 * reverts, including those that fail or are stopped. The last ones check which values are taken
 * from settings and which dictionaries are requested.
 */
#include "vantrel/text/text_buffer.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "core/settings.h"
#include "core/utf.h"
#include "file_source.h"
#include "memory_source.h"
#include "support/demo_grammar.h"
#include "support/temp_dir.h"

namespace {

// Every listener adds its name to one list, so a test can check the order of events as well as
// their presence. Tests clear the list after their setup to see only what the next step causes.
struct BufferFile : testing::Test {
    BufferFile() {
        buffer->storage().setSyntax(make_demo_syntax());
        buffer->addLoadedListener(this, [this] { events.push_back("loaded"); });
        buffer->addStatusListener(this, [this] { events.push_back("status"); });
        buffer->addSourceListener(this, [this] { events.push_back("source"); });
        buffer->addPreSaveListener(this, [this] { events.push_back("pre-save"); });
        buffer->addPostSaveListener(this, [this] { events.push_back("post-save"); });
    }

    std::string path(const std::string& name = "file.txt") { return dir / name; }
    // Writes the bytes before loading, since a source that delivers at once reads them during the
    // call. With at_once false the load stays open until the test calls deliver().
    test_file_source* open(const std::string& bytes, int32_t encoding = 0, bool at_once = true) {
        support::temp_dir::write(path(), bytes);
        return openPath(path(), encoding, at_once);
    }
    test_file_source* openPath(const std::string& p, int32_t encoding = 0, bool at_once = true) {
        auto source = std::make_unique<test_file_source>(p, encoding, at_once);
        // Taken before the move, because load() takes over ownership. The pointer may be used only
        // while the buffer holds this source.
        test_file_source* raw = source.get();
        buffer->load(std::move(source));
        return raw;
    }
    std::string text() { return utf32_to_utf8(usubstring(buffer->allText())); }
    void type(int64_t at, const std::string& t) {
        // The edit bracket makes each call one undo step, which the tests rely on when they count
        // undo() calls.
        buffer->beginEdit("insert");
        buffer->insertCharacters(at, utf8_to_utf32(t));
        buffer->endEdit();
    }
    // Encoding 0 leaves the choice to the buffer. The message is kept in the fixture so that a
    // failed assertion can print it.
    bool save(uint32_t encoding = 0) { return buffer->write(encoding, 1, 0, message, code); }
    bool saw(const std::string& event) const { return std::find(events.begin(), events.end(), event) != events.end(); }

    support::temp_dir dir;
    SP<TextBuffer> buffer{new TextBuffer(nullptr, nullptr, nullptr, nullptr)};
    std::vector<std::string> events;
    std::string message;
    int32_t code = 0;
};

TEST_F(BufferFile, LoadingReadsTheFile) {
    open("one\r\ntwo\r\n");
    EXPECT_FALSE(buffer->isLoading());
    // The text holds plain "\n" whatever the file uses. The file's own ending is kept apart as a
    // number, 0 for CRLF, and put back when saving.
    EXPECT_EQ(text(), "one\ntwo\n");
    EXPECT_EQ(buffer->lineEnding(), 0u);
    EXPECT_FALSE(buffer->isDirty());
    EXPECT_TRUE(buffer->canRevert());
    EXPECT_EQ(events, (std::vector<std::string>{"loaded", "status", "source"}));
}

TEST_F(BufferFile, LoadingRunsUntilTheSourceDelivers) {
    test_file_source* source = open("text", 0, false);
    EXPECT_TRUE(buffer->isLoading());
    EXPECT_FALSE(buffer->canRevert());
    EXPECT_EQ(buffer->loadProgress(), 0.5f);
    // Text typed while the load runs is refused; otherwise it would mix with what the source
    // delivers.
    type(0, "x");
    EXPECT_EQ(text(), "");
    events.clear();
    EXPECT_FALSE(save());
    // A save during a load is turned down before any listener hears of it, whereas a save refused
    // after a failed load still sends pre-save and post-save.
    EXPECT_TRUE(events.empty());
    ASSERT_TRUE(source->deliver());
    EXPECT_EQ(text(), "text");
    EXPECT_EQ(buffer->loadProgress(), 1.0f);
}

TEST_F(BufferFile, LoadingAgainStopsTheRunningLoad) {
    int32_t cancelled = 0;
    // The count goes to a local variable, so it can be read after the second load has replaced the
    // source.
    open("first", 0, false)->cancelled_out = &cancelled;
    support::temp_dir::write(path("second.txt"), "second");
    buffer->load(std::make_unique<test_file_source>(path("second.txt")));
    EXPECT_EQ(cancelled, 1);
    EXPECT_EQ(text(), "second");
    EXPECT_FALSE(buffer->isLoading());
}

TEST_F(BufferFile, FailedLoadStillEnds) {
    // Nothing was written to this path, so the load fails. It must still end and tell its
    // listeners, or those waiting for the end of loading would wait forever.
    openPath(path("missing.txt"));
    EXPECT_FALSE(buffer->isLoading());
    EXPECT_EQ(text(), "");
    EXPECT_TRUE(saw("loaded"));
    EXPECT_TRUE(saw("status"));
}

// A buffer whose file did not load holds none of its text; saving it would empty the file.
TEST_F(BufferFile, FailedLoadIsNeverSavedOverItsFile) {
    support::temp_dir::write(path(), "precious");
    auto source = std::make_unique<test_file_source>(path());
    test_file_source* raw = source.get();
    // The file has eight bytes, so a limit of 3 makes the load fail although the file exists.
    raw->size_limit = 3;
    buffer->load(std::move(source));
    ASSERT_TRUE(buffer->loadFailed());
    type(0, "x");
    events.clear();
    EXPECT_FALSE(save());
    EXPECT_FALSE(message.empty());
    EXPECT_EQ(support::temp_dir::read(path()), "precious");
    EXPECT_TRUE(buffer->isDirty());
    // No "status" here: a refused save changes nothing about the buffer's state.
    EXPECT_EQ(events, (std::vector<std::string>{"pre-save", "post-save"}));
    // A later load of the file that succeeds lifts the guard.
    raw->size_limit = SIZE_MAX;
    // Reverting loads through the source the buffer already has, so raising the limit on that
    // object is enough.
    buffer->revert();
    EXPECT_EQ(text(), "precious");
    EXPECT_FALSE(buffer->loadFailed());
    type(0, "more ");
    ASSERT_TRUE(save()) << message;
    EXPECT_EQ(support::temp_dir::read(path()), "more precious");
}

TEST_F(BufferFile, SaveAsAfterAFailedLoadWrites) {
    support::temp_dir::write(path(), "precious");
    auto source = std::make_unique<test_file_source>(path());
    source->size_limit = 3;
    buffer->load(std::move(source));
    type(0, "new");
    // The refusal concerns the file that failed to load. With a source for another path there is
    // nothing to lose, and the save goes ahead while the first file keeps its bytes.
    buffer->setSource(std::make_unique<test_file_source>(path("other.txt")));
    ASSERT_TRUE(save()) << message;
    EXPECT_EQ(support::temp_dir::read(path("other.txt")), "new");
    EXPECT_EQ(support::temp_dir::read(path()), "precious");
    EXPECT_FALSE(buffer->isDirty());
}

// A stopped load and a failed revert leave text that is not the file's either.
TEST_F(BufferFile, StoppedLoadAndFailedRevertAreNotSavedOver) {
    open("precious", 0, false);
    buffer->stopLoading();
    EXPECT_FALSE(save());
    EXPECT_EQ(support::temp_dir::read(path()), "precious");

    test_file_source* source = open("precious");
    type(0, "old ");
    support::temp_dir::write(path(), "grown on disk");
    source->size_limit = 3;
    // The revert fails on the limit and leaves the edited text in place. That text was based on
    // "precious", not on what the file holds now, so saving it would destroy the newer content.
    buffer->revert();
    EXPECT_EQ(text(), "old precious");
    EXPECT_FALSE(save());
    EXPECT_EQ(support::temp_dir::read(path()), "grown on disk");
    // A buffer that is cleared has no source left to guard.
    buffer->clear(false);
    EXPECT_FALSE(buffer->loadFailed());
}

// This platform's line ending is LF: a new buffer and one without a known default write it.
TEST_F(BufferFile, NewTextIsSavedWithLineFeeds) {
    SP<settings> without(new settings(value(value::object_t{{"tab_size", value(4)}})));
    SP<settings> unknown(new settings(value(value::object_t{{"default_line_ending", value("sideways")}})));
    // Three ways to have no usable default: no settings applied, settings without the key, and a
    // name that is not known.
    for (settings* applied : {static_cast<settings*>(nullptr), without.get(), unknown.get()}) {
        SP<TextBuffer> fresh(new TextBuffer(nullptr, nullptr, nullptr, nullptr));
        if (applied) {
            fresh->setLineEnding(0);
            // Has to come after setLineEnding(), which marks the ending as chosen for this buffer.
            // Without the flag, applySettings() would leave the CRLF set above in place.
            fresh->storage().setLineEndingFollowsDefault(true);
            fresh->applySettings(*applied);
        }
        fresh->beginEdit("insert");
        fresh->insertCharacters(0, U"one\ntwo\n");
        fresh->endEdit();
        fresh->setSource(std::make_unique<test_file_source>(path("new.txt")));
        ASSERT_TRUE(fresh->write(0, 1, 0, message, code)) << message;
        EXPECT_EQ(support::temp_dir::read(path("new.txt")), "one\ntwo\n");
    }
    // A file without line breaks takes it too, and keeps it when text with breaks is added.
    open("single line");
    type(buffer->size(), "\nmore");
    ASSERT_TRUE(save()) << message;
    EXPECT_EQ(support::temp_dir::read(path()), "single line\nmore");
}

// A source without a file is dropped when its load finishes, even while its own load call runs.
TEST_F(BufferFile, SourceWithoutAPathIsDropped) {
    // The source delivers within the load call and is dropped there, so the pointer that comes
    // back is not used.
    openPath("");
    EXPECT_EQ(buffer->source(), nullptr);
    EXPECT_FALSE(buffer->canRevert());
}

TEST_F(BufferFile, RevertReloadsAndUndoBringsTheOldTextBack) {
    open("saved\n");
    type(0, "edited ");
    ASSERT_TRUE(buffer->isDirty());
    support::temp_dir::write(path(), "changed on disk\n");
    int32_t modified = 0;
    buffer->addModifiedListener(this, [&] { ++modified; });
    buffer->revert();
    EXPECT_EQ(text(), "changed on disk\n");
    EXPECT_FALSE(buffer->isDirty());
    EXPECT_GT(modified, 0);
    // The reload is a step of its own: undoing it returns to the edited text, which is dirty
    // again, and not to the text first loaded.
    buffer->undo();
    EXPECT_EQ(text(), "edited saved\n");
    EXPECT_TRUE(buffer->isDirty());
    buffer->redo();
    EXPECT_EQ(text(), "changed on disk\n");
}

TEST_F(BufferFile, RevertThatFailsKeepsTheText) {
    open("saved\n");
    type(0, "edited ");
    std::filesystem::remove(path());
    buffer->revert();
    EXPECT_FALSE(buffer->isLoading());
    EXPECT_EQ(text(), "edited saved\n");
    EXPECT_TRUE(buffer->isDirty());
    // A failed revert adds no step, so this undo takes back the typing and arrives at the saved,
    // unchanged state.
    buffer->undo();
    EXPECT_EQ(text(), "saved\n");
    EXPECT_FALSE(buffer->isDirty());
    // A read-only buffer keeps its text and changes the same way.
    buffer->redo();
    buffer->setReadOnly(true);
    buffer->revert();
    EXPECT_EQ(text(), "edited saved\n");
    EXPECT_TRUE(buffer->isDirty());
}

// The history of a read-only buffer stays true to its text across a revert.
TEST_F(BufferFile, ReadOnlyRevertCanBeUndone) {
    open("saved\n");
    type(0, "edited ");
    buffer->setReadOnly(true);
    support::temp_dir::write(path(), "new\n");
    // Read-only keeps the user from editing but not the buffer from reloading. The reload is
    // recorded all the same, since older steps could not be applied to "new\n" without it.
    buffer->revert();
    EXPECT_EQ(text(), "new\n");
    EXPECT_FALSE(buffer->isDirty());
    // Lifted so that undo may change the text. The first undo takes back the reload, the second
    // the typing.
    buffer->setReadOnly(false);
    buffer->undo();
    EXPECT_EQ(text(), "edited saved\n");
    buffer->undo();
    EXPECT_EQ(text(), "saved\n");
}

// Reverting a buffer whose text was all erased still records the reloaded text.
TEST_F(BufferFile, RevertOfAnEmptyBufferCanBeUndone) {
    open("abc");
    buffer->beginEdit("erase");
    buffer->eraseCharacters(Region(0, 3));
    buffer->endEdit();
    buffer->revert();
    EXPECT_EQ(text(), "abc");
    EXPECT_FALSE(buffer->isDirty());
    // The reloaded text equals the one before the erasing, so only the stop at "" shows that the
    // reload has its own step. A history without it would go from one "abc" to the other.
    buffer->undo();
    EXPECT_EQ(text(), "");
    EXPECT_TRUE(buffer->isDirty());
    buffer->undo();
    EXPECT_EQ(text(), "abc");
}

TEST_F(BufferFile, StoppedRevertKeepsTheText) {
    test_file_source* source = open("saved\n", 0, false);
    // Ends the first load. The same source then serves the revert, which stays open until it is
    // delivered or stopped.
    source->deliver();
    type(0, "edited ");
    buffer->revert();
    ASSERT_TRUE(buffer->isLoading());
    // While the revert runs the buffer is empty; the old text has to be held somewhere for
    // stopLoading() to put back.
    EXPECT_EQ(text(), "");
    buffer->stopLoading();
    EXPECT_EQ(source->cancels, 1);
    EXPECT_EQ(text(), "edited saved\n");
    EXPECT_TRUE(buffer->isDirty());
    // A delivery that arrives after the stop is turned away, so it cannot overwrite the restored
    // text.
    EXPECT_FALSE(source->deliver());
}

TEST_F(BufferFile, ReloadWithAnotherEncoding) {
    test_file_source* source = open("caf\xC3\xA9");
    EXPECT_EQ(buffer->encoding(), 34u);
    buffer->reloadWithEncoding(1);
    EXPECT_EQ(source->encoding(), 1);
    // The two UTF-8 bytes of the last letter, C3 and A9, are each read as one character in
    // encoding 1. As UTF-8 those two take two bytes each, hence the four bytes here.
    EXPECT_EQ(text(), "caf\xC3\x83\xC2\xA9");
    EXPECT_EQ(buffer->encoding(), 1u);
    EXPECT_FALSE(buffer->isDirty());
}

TEST_F(BufferFile, SavingKeepsTheLineEndings) {
    // CRLF, LF and CR in turn. The added "c" makes the buffer dirty without bringing in a line
    // break of its own.
    for (const std::string original : {"a\r\nb\r\n", "a\nb\n", "a\rb\r"}) {
        open(original);
        type(buffer->size(), "c");
        ASSERT_TRUE(buffer->isDirty());
        ASSERT_TRUE(save()) << message;
        EXPECT_EQ(support::temp_dir::read(path()), original + "c");
        EXPECT_FALSE(buffer->isDirty());
    }
}

TEST_F(BufferFile, SavingTellsListenersAndCallbacks) {
    open("x");
    std::vector<std::string> written;
    add_named_callback(this, "did_write_file", [&](const value& v) {
        const value* file = nullptr;
        if (v.get_member("file", file)) written.push_back(file->as_string());
    });
    events.clear();
    ASSERT_TRUE(save(33));
    // The callback refers to a local vector and is not tied to the buffer, so it must be gone
    // before the test returns.
    remove_named_callbacks(this);
    EXPECT_EQ(events, (std::vector<std::string>{"pre-save", "post-save", "status"}));
    EXPECT_EQ(written, std::vector<std::string>{path()});
    // Encoding 33 writes a byte order mark and then two bytes per character, low byte first. The
    // length 4 is given because the last byte is zero and would otherwise end the string early.
    EXPECT_EQ(support::temp_dir::read(path()), std::string("\xFF\xFEx\0", 4));
}

TEST_F(BufferFile, WriteWithoutASourceKeepsTheChanges) {
    type(0, "unsaved");
    // There is nowhere to write to, yet post-save is still sent, so a listener that prepared
    // something at pre-save can finish.
    EXPECT_FALSE(save());
    EXPECT_TRUE(buffer->isDirty());
    EXPECT_TRUE(saw("post-save"));
}

TEST_F(BufferFile, FailedSaveKeepsTheEncodingAndTheChanges) {
    memory_file file;
    file.finish_ok = false;
    buffer->setSource(std::make_unique<memory_source>(&file));
    EXPECT_TRUE(saw("source"));
    // These three bytes are the single character U+4E00, which encoding 1 cannot hold. The save
    // therefore has to switch to 34, but the buffer may take that over only once the write has
    // succeeded.
    type(0, "\xE4\xB8\x80");
    buffer->setEncoding(1);
    recorded_messages notices;
    EXPECT_FALSE(save());
    EXPECT_EQ(message, "disk full");
    EXPECT_EQ(buffer->encoding(), 1u);
    EXPECT_TRUE(buffer->isDirty());
    file.finish_ok = true;
    EXPECT_TRUE(save());
    EXPECT_EQ(buffer->encoding(), 34u);
    // Two notices for two saves: the failed attempt gives one as well.
    EXPECT_EQ(notices.messages.size(), 2u);
}

TEST_F(BufferFile, BinaryFileIsNeverReplacedByItsDump) {
    // The literal is split because "\x7FE" would be read as one longer hex escape. The length is
    // passed since the data contains zero bytes.
    const std::string binary("\x7F"
                             "ELF\0\0\x01\x02\xFF",
                             9);
    open(binary);
    ASSERT_EQ(buffer->encoding(), 29u);
    EXPECT_EQ(text(), "7f45 4c46 0000 0102 ff");
    // "G" is no hex digit, so the dump can no longer be turned back into bytes and the save is
    // refused.
    type(0, "G");
    EXPECT_FALSE(save());
    EXPECT_FALSE(message.empty());
    EXPECT_EQ(support::temp_dir::read(path()), binary);
    EXPECT_TRUE(buffer->isDirty());
    buffer->undo();
    // With the "G" undone the dump is valid again, and " 0a" adds one byte, 0x0A. The file gets
    // the ten bytes and not the text of the dump.
    type(buffer->size(), " 0a");
    ASSERT_TRUE(save()) << message;
    EXPECT_EQ(support::temp_dir::read(path()), binary + "\n");
}

TEST_F(BufferFile, CharactersLostWhenReadingAreNotSavedOver) {
    // The byte FF cannot occur in UTF-8 and is read as "?". Writing that back would replace the
    // original byte for good, so the save is refused.
    open("ok \xFF here", 34);
    ASSERT_EQ(text(), "ok ? here");
    type(0, "still ");
    EXPECT_FALSE(save());
    EXPECT_FALSE(message.empty());
    EXPECT_EQ(support::temp_dir::read(path()), "ok \xFF here");
    EXPECT_TRUE(buffer->isDirty());
    // Once the user accepts the loss the save goes ahead.
    buffer->storage().setDecodeLoss(0);
    EXPECT_TRUE(save());
    EXPECT_EQ(support::temp_dir::read(path()), "still ok ? here");
}

TEST_F(BufferFile, DisplayNames) {
    struct Case {
        uint32_t flags;
        std::string expected;
    };
    buffer->setName("Find Results");
    type(0, "x");
    // The flags combine: 0x4 asks for the name given to the buffer and 0x2 for the mark of unsaved
    // changes, so 0x6 yields both. Without 0x4 a buffer that has no file is "untitled" even though
    // a name was set.
    const Case without_file[] = {
        {0, "untitled"}, {0x4, "Find Results"}, {0x6, "Find Results \u2022"}, {0x8, "untitled"}};
    for (const Case& c : without_file) EXPECT_EQ(buffer->displayName(c.flags), c.expected) << c.flags;
    buffer->setScratch(true);
    // A scratch buffer does not show the mark, although its text was changed.
    EXPECT_EQ(buffer->displayName(0x2), "untitled");

    open("x");
    buffer->setScratch(false);
    type(0, "y");
    // With a file, 0x4 gives the file's name, and both 0x1 and 0x10 give the full path. 0xA asks
    // for the mark and the encoding, but the encoding appears only after another one is set below.
    const Case with_file[] = {{0, "file.txt"},          {0x1, path()},    {0x10, path()}, {0x2, "file.txt \u2022"},
                              {0xA, "file.txt \u2022"}, {0x4, "file.txt"}};
    for (const Case& c : with_file) EXPECT_EQ(buffer->displayName(c.flags), c.expected) << c.flags;
    buffer->setEncoding(1);
    EXPECT_EQ(buffer->displayName(0x8), "file.txt (Western (Windows 1252))");
}

TEST_F(BufferFile, SessionStateComesBackForTheSameFile) {
    open("abc\r\n");
    buffer->setName("notes");
    buffer->setReadOnly(true);
    buffer->setLineEnding(2);
    SP<settings> state(new settings);
    buffer->saveSessionState(*state);
    // Characters are counted, not bytes: "abc\r\n" has five bytes in the file and four characters
    // in the buffer.
    EXPECT_EQ(state->get("buffer_size")->as_int(), 4);
    EXPECT_EQ(state->get("name")->as_string(), "notes");
    EXPECT_TRUE(state->get("read_only")->as_bool());
    // States that are off are left out instead of being stored as false.
    EXPECT_EQ(state->get("scratch"), nullptr);
    EXPECT_EQ(state->get("line_ending")->as_string(), "Unix");

    for (const std::string file : {"xyz\r\n", "longer\r\n"}) {
        // Undoes what the round before restored, so the check below sees only this round's effect.
        buffer->setReadOnly(false);
        support::temp_dir::write(path(), file);
        buffer->load(std::make_unique<test_file_source>(path(), 0, false));
        // Restored while the load is still open. The name applies at once, but read-only and line
        // ending wait for the delivery, when the length can be compared with the saved one.
        buffer->restoreSessionState(*state);
        EXPECT_EQ(buffer->name(), "notes");
        static_cast<test_file_source*>(buffer->source())->deliver();
        // Only the length decides: "xyz\r\n" has other content but four characters like the saved
        // text, so the state is taken. "longer\r\n" has seven, and its line ending stays the one
        // read from the file.
        const bool same_length = file.size() == 5;
        EXPECT_EQ(buffer->readOnly(), same_length) << file;
        EXPECT_EQ(buffer->lineEnding(), same_length ? 2u : 0u) << file;
        buffer->setLineEnding(0);
    }
}

struct dictionaries : SpellChecker {
    uint16_t misspelledMask(usubstring) const override { return 0; }
    void suggestions(usubstring, std::vector<std::u32string>&) const override {}
    SP<SpellChecker> dictionaryChecker(const std::string& path) override {
        // Only the checker the test made records the requests; the one handed out has an empty
        // list of its own.
        asked.push_back(path);
        return SP<SpellChecker>(new dictionaries);
    }
    std::vector<std::string> asked;
};

TEST_F(BufferFile, SettingsTheBufferTakes) {
    struct TabCase {
        value v;
        int32_t expected;
    };
    // Values are cut to whole numbers and held within 1 to 1024, so 3.9 gives 3 and 0 gives 1.
    const TabCase tabs[] = {{value(0), 1}, {value(2000), 1024}, {value(3.9), 3}, {value(8), 8}};
    for (const TabCase& c : tabs) {
        SP<settings> s(new settings);
        s->set("tab_size", c.v);
        buffer->applySettings(*s);
        EXPECT_EQ(buffer->tabSize(), c.expected);
    }

    SP<settings> s(new settings(value(value::object_t{
        {"fallback_encoding", value("Cyrillic (KOI8-R)")},
        {"default_encoding", value("utf-16 le")},
        {"default_line_ending", value("unix")},
        {"match_brackets_parens", value(false)},
        {"match_brackets_angle", value(true)},
        {"translate_tabs_to_spaces", value(true)},
        {"auto_indent", value("yes")},
        {"word_separators", value(".,")},
        {"spelling_selector", value("comment")},
    })));
    buffer->applySettings(*s);
    EXPECT_EQ(buffer->fallbackEncoding(), 17);
    EXPECT_EQ(buffer->storage().defaultEncoding(), 32u);
    EXPECT_EQ(buffer->lineEnding(), 2u);
    // Only the angle bit, 8, is left: the round kind is on by default and has to be switched off
    // explicitly.
    EXPECT_EQ(buffer->bracketKinds(), 8u);
    EXPECT_TRUE(buffer->translateTabsToSpaces());
    EXPECT_TRUE(buffer->autoIndent());
    EXPECT_EQ(buffer->wordSeparators(), U".,");
    EXPECT_EQ(buffer->storage().spellingSelectorText(), "comment");

    SP<settings> unknown(new settings(
        value(value::object_t{{"fallback_encoding", value("Klingon")}, {"default_line_ending", value("sideways")}})));
    buffer->applySettings(*unknown);
    // A name that is not known falls back to 0, and so does a key that is absent, as the default
    // encoding shows. The bracket kinds likewise return to round alone, so nothing lingers from
    // the settings applied before.
    EXPECT_EQ(buffer->fallbackEncoding(), 0);
    EXPECT_EQ(buffer->storage().defaultEncoding(), 0u);
    EXPECT_EQ(buffer->lineEnding(), 2u);
    EXPECT_EQ(buffer->bracketKinds(), 1u);
    // "Windows" stays available by name.
    SP<settings> windows(new settings(value(value::object_t{{"default_line_ending", value("windows")}})));
    buffer->applySettings(*windows);
    EXPECT_EQ(buffer->lineEnding(), 0u);
    // A line ending chosen for the buffer no longer follows the default.
    buffer->setLineEnding(3);
    // These settings ask for "unix", which would give 2, but the ending set by hand has to stay.
    buffer->applySettings(*s);
    EXPECT_EQ(buffer->lineEnding(), 3u);
}

TEST(BufferSpelling, SpellCheckAsksForTheDictionary) {
    SP<dictionaries> checker(new dictionaries);
    SP<TextBuffer> buffer(new TextBuffer(nullptr, nullptr, nullptr, checker.get()));
    SP<settings> s(new settings(value(value::object_t{{"spell_check", value(true)}})));
    // No dictionary is named yet, so the English one is requested by default. Applying the
    // settings again after the change requests the new path.
    buffer->applySettings(*s);
    s->set("dictionary", value("Packages/Mine/de.dic"));
    buffer->applySettings(*s);
    EXPECT_EQ(checker->asked,
              (std::vector<std::string>{"Packages/Language - English/en_US.dic", "Packages/Mine/de.dic"}));
    EXPECT_NE(buffer->storage().spellChecker().get(), nullptr);
    s->set("spell_check", value(false));
    buffer->applySettings(*s);
    // Switching spell checking off must also let go of the dictionary's checker.
    EXPECT_EQ(buffer->storage().spellChecker().get(), nullptr);
}

}  // namespace
