/*
 * Runs the commands that change settings, syntax, line endings and encoding, or reload the file,
 * and checks their enabled and checked states before and after. The fixture gives the view two
 * settings layers: own, which the commands write, and below, its parent, which must stay as it
 * was. An observer on own counts notifications, so a test can tell one write from none. File tests
 * load through a real file source in a temporary directory, while held_source freezes a load
 * halfway to show what is refused meanwhile.
 */
#include "vantrel/ui/setting_commands.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <utility>

#include "support/temp_dir.h"
#include "support/test_packages.h"
#include "text_control_fixture.h"
#include "ui/name_order.h"
#include "vantrel/text/buffer_source.h"
#include "vantrel/text/encodings.h"
#include "vantrel/text/line_endings.h"
#include "vantrel/text/syntax/syntax_manager.h"
#include "vantrel/text/syntax_loader.h"
#include "vantrel/text/token_storage.h"
#include "vantrel/ui/file_buffer_source.h"

namespace {

using support::temp_dir;

// Resolves "word_wrap" as a view style would: "auto" wraps (the buffer's syntax is no source
// code), a boolean is taken as it is.
class wrap_services : public mock_view_services {
public:
    void applyStyle(ViewStyle& style, settings& from, Canvas* canvas, SyntaxLoader* syntaxes,
                    StylerManager* stylers) override {
        // The base class fills the style first, so that the word_wrap written afterwards is the
        // one that stands.
        mock_view_services::applyStyle(style, from, canvas, syntaxes, stylers);
        const value* v = from.get("word_wrap");
        // A missing key, a string other than "auto" and any other kind of value all give no
        // wrapping.
        style.layout.word_wrap = v && (v->is_bool() ? v->as_bool() : v->is_string() && v->as_string() == "auto");
    }
};

// A source whose load waits until the test hands the storage back, so that the buffer stays in
// its loading state meanwhile.
class held_source : public BufferSource {
public:
    // The path also serves as the name.
    explicit held_source(std::string path) : path_(std::move(path)) {}
    const std::string& path() const override { return path_; }
    const std::string& name() const override { return path_; }
    int32_t encoding() const override { return encoding_; }
    void setEncoding(int32_t index) override { encoding_ = index; }
    // Keeps the storage instead of filling it and does not report back, so the buffer goes on
    // loading until finish is called.
    void load(TextBuffer* buffer, std::unique_ptr<TokenStorage> storage) override {
        buffer_ = buffer;
        storage_ = std::move(storage);
        ++loads;
    }
    void cancelLoad() override { storage_.reset(); }
    float progress() const override { return 0.0f; }
    std::unique_ptr<OutStream> openOutStream(int32_t, int32_t) override { return nullptr; }
    void prioritize() override {}
    // Needs a load before it, since that is what sets buffer_ and storage_. The storage is moved
    // out, so one load allows one finish.
    void finish() { buffer_->loadFinished(std::move(storage_)); }

    // Counts the loads that were started, which tells a refused reopen or revert from one that
    // reached the source.
    int loads = 0;

private:
    std::string path_;
    int32_t encoding_ = 0;
    // Not owned; the buffer owns this source, not the other way round.
    TextBuffer* buffer_ = nullptr;
    std::unique_ptr<TokenStorage> storage_;
};

value args(value::object_t members) { return value(std::move(members)); }

struct setting_commands : ::testing::Test {
    setting_commands() {
        f.set_text(U"one\ntwo\n");
        text_control_environment environment;
        environment.syntax_manager = &loader;
        // Replaces the control that the inner fixture built, since these tests need one that knows
        // the syntax loader and resolves word_wrap through wrap_services. The buffer stays the
        // same.
        f.control = SP<vantrel_text_control>(new vantrel_text_control(f.buffer, environment, &f.canvas, &services));
        // The parent joins before the view takes the settings, so the view sees the tab_size of 4
        // from the start.
        view_settings()->add_parent(below);
        f.control->view()->setSettings(view_settings());
        // Registered last, so notified starts at 0 and does not count the wiring above.
        view_settings()->add_observer(this, [this] { ++notified; });
    }
    // The observer captures this, so it has to go before the members it touches do.
    ~setting_commands() override { view_settings()->remove_observers(this); }

    settings* view_settings() { return own.get(); }
    command* cmd(const char* name) {
        command* c = f.control->find_command(name);
        EXPECT_NE(c, nullptr) << name;
        return c;
    }
    bool checked(const char* name, const value& a) { return cmd(name)->is_checked(a); }
    bool enabled(const char* name, const value& a) { return cmd(name)->is_enabled(a); }
    // Stops at a disabled command. Tests that want to reach the command's own guard call run on
    // cmd(name) instead.
    bool run(const char* name, const value& a) { return f.control->try_run_command(name, a); }
    // The view's own value of the key; null when the view's layer does not hold it.
    value own_value(const char* key) {
        // The local value keeps the members alive while v points into it; the result is a copy.
        const value own_values = view_settings()->own_values();
        const value* v = nullptr;
        return own_values.get_member(key, v) ? *v : value();
    }
    // The buffer's file: a real file source over path, loaded on this thread.
    void load_file(const std::string& path, const std::string& bytes, int32_t encoding) {
        temp_dir::write(path, bytes);
        auto source = std::make_unique<FileBufferSource>(path, encoding);
        // Has to be set before the load starts, or the buffer could still be loading at the
        // assertion below.
        source->setLoadSynchronously(true);
        f.buffer->load(std::move(source));
        // A failure here leaves just this helper, not the calling test.
        ASSERT_FALSE(f.buffer->isLoading());
    }

    // Declared before f and so destroyed after it, because the control in f was given its address.
    wrap_services services;
    text_control_fixture f;
    test_packages packages{compare_package_names};
    // The manager takes the address of packages, and the loader takes both, so these three members
    // keep this order.
    SyntaxManager manager{&packages, nullptr, nullptr};
    SyntaxLoader loader{&packages, &manager};
    SP<settings> own{new settings()};
    SP<settings> below{new settings(args({{"tab_size", value(4)}, {"title", value("x")}}))};
    int notified = 0;
    temp_dir dir;
};

TEST_F(setting_commands, SetSettingWritesTheViewsLayerAndIsCheckedByTheValueThroughTheChain) {
    // The 4 comes from the layer below the view's own.
    EXPECT_TRUE(checked("set_setting", args({{"setting", value("tab_size")}, {"value", value(4)}})));
    EXPECT_FALSE(checked("set_setting", args({{"setting", value("tab_size")}, {"value", value(8)}})));
    // A key found in no layer is unchecked whatever value is asked for.
    EXPECT_FALSE(checked("set_setting", args({{"setting", value("missing")}, {"value", value(4)}})));

    ASSERT_TRUE(run("set_setting", args({{"setting", value("tab_size")}, {"value", value(8)}})));
    EXPECT_EQ(notified, 1);
    EXPECT_EQ(own_value("tab_size"), value(8));
    // The 8 hides the parent's 4 without replacing it, so other settings built on the same parent
    // would still see 4.
    EXPECT_EQ(*below->get("tab_size"), value(4));
    EXPECT_TRUE(checked("set_setting", args({{"setting", value("tab_size")}, {"value", value(8)}})));
    // The buffer took it from the view's settings.
    EXPECT_EQ(f.buffer->tabSize(), 8);
    // A setting command opens no undo edit of its own.
    EXPECT_EQ(f.buffer->undoSize(), 0);

    // Any kind of value is taken, an object too.
    ASSERT_TRUE(run("set_setting", args({{"setting", value("rulers")}, {"value", value(value::array_t{value(80)})}})));
    // The array here is a new one, so the check compares contents and not identity.
    EXPECT_TRUE(
        checked("set_setting", args({{"setting", value("rulers")}, {"value", value(value::array_t{value(80)})}})));
}

TEST_F(setting_commands, SetAndToggleSettingWithoutTheirArgumentsDoNothingAndAreUnchecked) {
    const struct {
        const char* name;
        value a;
    } cases[] = {
        {"set_setting", value()},
        {"set_setting", args({{"setting", value("tab_size")}})},
        {"set_setting", args({{"value", value(4)}})},
        {"set_setting", args({{"setting", value(3)}, {"value", value(4)}})},
        {"toggle_setting", value()},
        {"toggle_setting", args({{"setting", value(true)}})},
    };
    // The cases share one fixture without a reset, which works because none of them may write
    // anything.
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.name) + " " + (c.a.is_object() ? "object" : "null"));
        // Bad arguments do not disable these commands; the run itself has to ignore them.
        EXPECT_TRUE(enabled(c.name, c.a));
        EXPECT_FALSE(checked(c.name, c.a));
        run(c.name, c.a);
        EXPECT_EQ(notified, 0);
        EXPECT_TRUE(view_settings()->own_values().as_object().empty());
    }
}

TEST_F(setting_commands, ToggleSettingWritesTheBooleanOppositeOfTheCurrentState) {
    const struct {
        const char* key;
        value before;  // null: not set
        bool checked;
        bool after;
    } cases[] = {
        {"gutter", value(true), true, false},
        {"gutter", value(false), false, true},
        {"gutter", value(), false, true},
        // A string is no state: unchecked, and the run writes true.
        {"gutter", value("yes"), false, true},
        // The view style resolves "auto" (here to wrapping); the run writes its opposite.
        {"word_wrap", value("auto"), true, false},
        {"word_wrap", value(false), false, true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.key) + " " + std::to_string(&c - cases));
        // Clears what the case before wrote, so that a null before really means an unset key.
        view_settings()->erase(c.key);
        if (!c.before.is_null()) view_settings()->set(c.key, c.before);
        // Observers are told before the counter is reset, so the count of 1 expected below belongs
        // to the command alone.
        view_settings()->notify_observers();
        notified = 0;
        const value a = args({{"setting", value(c.key)}});
        EXPECT_EQ(checked("toggle_setting", a), c.checked);
        ASSERT_TRUE(run("toggle_setting", a));
        EXPECT_EQ(notified, 1);
        EXPECT_EQ(own_value(c.key), value(c.after));
        EXPECT_EQ(checked("toggle_setting", a), c.after);
    }
    // The last case turned word_wrap from false to true, and the view's style has followed it.
    EXPECT_TRUE(f.control->view()->style().layout.word_wrap);
}

TEST_F(setting_commands, WithoutViewSettingsTheSettingCommandsDoNothing) {
    // The detached settings object is still observed, so a command that wrote to it anyway would
    // show up in notified.
    f.control->view()->setSettings(nullptr);
    const value set = args({{"setting", value("tab_size")}, {"value", value(4)}});
    const value toggle = args({{"setting", value("gutter")}});
    const value syntax = args({{"syntax", value("Packages/Demo/Demo.quillet-syntax")}});
    // With settings attached this same check is true, because the parent layer holds 4.
    EXPECT_FALSE(checked("set_setting", set));
    EXPECT_FALSE(checked("toggle_setting", toggle));
    EXPECT_FALSE(checked("set_file_type", syntax));
    run("set_setting", set);
    run("toggle_setting", toggle);
    run("set_file_type", syntax);
    EXPECT_EQ(notified, 0);
    EXPECT_TRUE(view_settings()->own_values().as_object().empty());
}

TEST_F(setting_commands, SetFileTypeAssignsTheSyntaxToThisViewOnly) {
    const value demo = args({{"syntax", value("Packages/Demo/Demo.quillet-syntax")}});
    EXPECT_FALSE(checked("set_file_type", demo));
    ASSERT_TRUE(run("set_file_type", demo));
    EXPECT_EQ(notified, 1);
    EXPECT_EQ(own_value("syntax"), value("Packages/Demo/Demo.quillet-syntax"));
    EXPECT_TRUE(checked("set_file_type", demo));
    // The check compares the whole syntax path, so another syntax stays unchecked while Demo is
    // set.
    EXPECT_FALSE(checked("set_file_type", args({{"syntax", value("Packages/Text/Plain text.tmLanguage")}})));
    // Nothing goes into the extensions table.
    EXPECT_TRUE(manager.findSyntaxForExtension("txt").empty());

    // A syntax that is not a string does nothing.
    run("set_file_type", args({{"syntax", value(7)}}));
    // Still the one notification from the valid run above.
    EXPECT_EQ(notified, 1);
    EXPECT_FALSE(checked("set_file_type", args({{"syntax", value(7)}})));
}

TEST_F(setting_commands, AssignFileTypeNeedsAFileAndKeysTheTableByItsExtensionOrElseItsName) {
    const value demo = args({{"syntax", value("Packages/Demo/Demo.quillet-syntax")}});
    // A scratch buffer has no file.
    EXPECT_FALSE(enabled("assign_file_type", demo));
    EXPECT_FALSE(checked("assign_file_type", demo));
    // Called on the command itself, because run() would stop at the disabled state and prove
    // nothing about the guard inside.
    f.control->find_command("assign_file_type")->run(demo);
    EXPECT_EQ(notified, 0);

    const struct {
        const char* file;
        // The table key is the extension without its dot, so "notes.demo" gives "demo". "Makefile"
        // has no dot, and the dot of ".profile" is its first character, so both are keyed by their
        // whole name.
        const char* key;
    } cases[] = {{"notes.demo", "demo"}, {"Makefile", "Makefile"}, {".profile", ".profile"}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.file);
        // Setting the source gives the buffer a path without loading, so the file need not exist.
        f.buffer->setSource(std::make_unique<FileBufferSource>(dir / c.file, 0));
        notified = 0;
        // The case before left its syntax in the view's layer; this one has to start unchecked.
        view_settings()->erase("syntax");
        EXPECT_TRUE(enabled("assign_file_type", demo));
        EXPECT_FALSE(checked("assign_file_type", demo));
        ASSERT_TRUE(run("assign_file_type", demo));
        EXPECT_EQ(manager.findSyntaxForExtension(c.key), "Packages/Demo/Demo.quillet-syntax");
        EXPECT_EQ(own_value("syntax"), value("Packages/Demo/Demo.quillet-syntax"));
        // The table and the view's own setting are both updated, yet observers hear of it once.
        EXPECT_EQ(notified, 1);
        EXPECT_TRUE(checked("assign_file_type", demo));
        EXPECT_FALSE(checked("assign_file_type", args({{"syntax", value("Packages/Other/Other.quillet-syntax")}})));
    }

    // A wrong argument leaves the table alone.
    f.buffer->setSource(std::make_unique<FileBufferSource>(dir / "a.other", 0));
    // The file would be keyed by "other", so an empty answer for that key shows that nothing was
    // stored.
    run("assign_file_type", args({{"syntax", value(false)}}));
    EXPECT_TRUE(manager.findSyntaxForExtension("other").empty());
}

TEST_F(setting_commands, SetLineEndingTakesTheStyleByNameAndMarksTheBufferChanged) {
    const struct {
        const char* from;
        const char* type;
        int32_t after;  // -1: unknown name, nothing changes
    } cases[] = {
        {"Windows", "Unix", line_ending_unix},
        {"Unix", "Unix", line_ending_unix},
        {"Unix", "Windows", line_ending_windows},
        {"Unix", "LFCR", line_ending_lfcr},
        {"Windows", "CR", line_ending_cr},
        {"Windows", "Mac", -1},
        {"Windows", "", -1},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.from) + " to " + c.type);
        int32_t from = 0;
        ASSERT_TRUE(parse_line_ending(c.from, from));
        f.buffer->setLineEnding(uint32_t(from));
        // Setting the starting style may itself count as a change, so the save point comes after
        // it and the buffer begins clean.
        f.buffer->setSavePoint();
        ASSERT_FALSE(f.buffer->isDirty());
        const value a = args({{"type", value(c.type)}});
        // For an unknown name after is -1, which matches no parsed style, so the expected state is
        // unchecked.
        EXPECT_EQ(checked("set_line_ending", a), c.after == from);
        // Unlike set_encoding, this command stays enabled for unknown names and simply changes
        // nothing when run.
        EXPECT_TRUE(enabled("set_line_ending", a));
        run("set_line_ending", a);
        EXPECT_EQ(f.buffer->lineEnding(), uint32_t(c.after == -1 ? from : c.after));
        // Choosing the style already in use also marks the buffer changed: Unix to Unix ends up
        // dirty, while Windows to "Mac" stays clean.
        EXPECT_EQ(f.buffer->isDirty(), c.after != -1);
        if (c.after != -1) {
            EXPECT_TRUE(checked("set_line_ending", a));
        }
    }
    EXPECT_FALSE(checked("set_line_ending", args({{"type", value(2)}})));
}

TEST_F(setting_commands, TheNextSaveWritesTheLineEndingsSetByName) {
    // The load takes the style from the bytes, so the two "\r\n" pairs make this a Windows buffer.
    load_file(dir / "crlf.txt", "one\r\ntwo\r\n", encoding_utf8);
    ASSERT_EQ(f.buffer->lineEnding(), uint32_t(line_ending_windows));
    ASSERT_TRUE(run("set_line_ending", args({{"type", value("Unix")}})));
    EXPECT_TRUE(f.buffer->isDirty());
    std::string message;
    int32_t code = -1;
    ASSERT_TRUE(f.buffer->write(0, 1, 0, message, code)) << message;
    // Both pairs were written as a single "\n", so the 10 bytes loaded became 8.
    EXPECT_EQ(temp_dir::read(dir / "crlf.txt"), "one\ntwo\n");
    EXPECT_FALSE(f.buffer->isDirty());
}

TEST_F(setting_commands, SetEncodingIsEnabledForKnownNamesAndSetsTheEncodingOfTheNextSave) {
    const struct {
        value a;
        int32_t index;  // 0: unknown, disabled
    } cases[] = {
        {args({{"encoding", value("UTF-16 LE")}}), encoding_utf16_le},
        {args({{"encoding", value("utf-8 with bom")}}), encoding_utf8_bom},
        {args({{"encoding", value("Klingon")}}), 0},
        {args({{"encoding", value("Undefined")}}), 0},
        {args({{"encoding", value(34)}}), 0},
        {value(), 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::to_string(&c - cases));
        // Each case starts from an encoding that none of them names, so a refused command leaves a
        // value that can be told apart.
        f.buffer->setEncoding(encoding_windows_1252);
        EXPECT_EQ(enabled("set_encoding", c.a), c.index != 0);
        EXPECT_FALSE(checked("set_encoding", c.a));
        EXPECT_EQ(run("set_encoding", c.a), c.index != 0);
        // A disabled command also does nothing when run directly.
        cmd("set_encoding")->run(c.a);
        EXPECT_EQ(f.buffer->encoding(), uint32_t(c.index ? c.index : encoding_windows_1252));
    }

    load_file(dir / "plain.txt", "ab\n", encoding_utf8);
    ASSERT_TRUE(run("set_encoding", args({{"encoding", value("UTF-16 LE")}})));
    std::string message;
    int32_t code = -1;
    ASSERT_TRUE(f.buffer->write(0, 1, 0, message, code)) << message;
    // Three characters at two bytes each, low byte first and with no byte order mark. The length
    // of 6 is given because the string would otherwise end at its first zero byte.
    EXPECT_EQ(temp_dir::read(dir / "plain.txt"), std::string("a\0b\0\n\0", 6));
}

TEST_F(setting_commands, ReopenAndRevertNeedAFileThatIsNotLoading) {
    const value utf8 = args({{"encoding", value("UTF-8")}});
    // A scratch buffer without a file.
    EXPECT_FALSE(enabled("reopen", utf8));
    EXPECT_FALSE(enabled("revert", value()));
    // Both commands are run past their enabled check; unchanged text shows that each also guards
    // itself.
    cmd("revert")->run(value());
    cmd("reopen")->run(utf8);
    EXPECT_EQ(f.text(), "one\ntwo\n");

    auto held = std::make_unique<held_source>(dir / "held.txt");
    // Taken before the move, since the buffer owns the source from then on. The pointer stays
    // usable while the buffer keeps this source, and reopen loads through the same object again.
    held_source* source = held.get();
    f.buffer->load(std::move(held));
    ASSERT_TRUE(f.buffer->isLoading());
    EXPECT_FALSE(enabled("reopen", utf8));
    EXPECT_FALSE(enabled("revert", value()));
    cmd("reopen")->run(utf8);
    cmd("revert")->run(value());
    // Still the load started by the test, so neither command began a second one.
    EXPECT_EQ(source->loads, 1);

    source->finish();
    ASSERT_FALSE(f.buffer->isLoading());
    EXPECT_TRUE(enabled("revert", value()));
    EXPECT_TRUE(enabled("reopen", utf8));
    // With a file at hand, reopen still needs a known encoding, whereas revert takes no arguments.
    EXPECT_FALSE(enabled("reopen", args({{"encoding", value("Klingon")}})));
    EXPECT_FALSE(enabled("reopen", value()));
    EXPECT_FALSE(checked("reopen", utf8));
    EXPECT_FALSE(checked("revert", value()));
    ASSERT_TRUE(run("reopen", utf8));
    EXPECT_EQ(source->loads, 2);
    // The new encoding is put on the existing source, which held_source records through
    // setEncoding.
    EXPECT_EQ(source->encoding(), encoding_utf8);
    // Hands the storage back so that the buffer does not end the test in its loading state.
    source->finish();
}

TEST_F(setting_commands, ReopenDecodesTheFileAgainAndRevertReloadsItAsOneUndoableEdit) {
    // C3 A9 is a single "é" in UTF-8, but Windows-1252 reads it as the two characters U+00C3 and
    // U+00A9. Written out as UTF-8 these become C3 83 and C2 A9.
    load_file(dir / "cafe.txt", "caf\xC3\xA9\n", encoding_windows_1252);
    EXPECT_EQ(f.text(), "caf\xC3\x83\xC2\xA9\n");

    // The same bytes on disk are decoded once more, now as one character.
    ASSERT_TRUE(run("reopen", args({{"encoding", value("UTF-8")}})));
    ASSERT_FALSE(f.buffer->isLoading());
    EXPECT_EQ(f.text(), "caf\xC3\xA9\n");
    EXPECT_EQ(f.buffer->source()->encoding(), encoding_utf8);

    f.select({Region(0, 0)});
    // The insertion forms an undo step of its own, so the undo further down can tell the revert
    // from this edit.
    f.buffer->beginEdit("test_edit");
    f.buffer->insertCharacters(0, U"new ");
    f.buffer->endEdit();
    ASSERT_EQ(f.text(), "new caf\xC3\xA9\n");
    // The edit was never saved, so the file still lacks "new " and reloading drops it.
    ASSERT_TRUE(run("revert", value()));
    ASSERT_FALSE(f.buffer->isLoading());
    EXPECT_EQ(f.text(), "caf\xC3\xA9\n");
    EXPECT_FALSE(f.buffer->isDirty());
    // One undo takes back the whole reload and brings the edited text back, with the insertion
    // still in it.
    f.buffer->undo();
    EXPECT_EQ(f.text(), "new caf\xC3\xA9\n");
}

TEST_F(setting_commands, WidgetsKeepOnlyTheSettingCommands) {
    for (bool widget : {false, true}) {
        SCOPED_TRACE(widget);
        // The setting is passed when the control is built, because that is when it decides which
        // commands are there.
        text_control_fixture g(value::object_t{{"is_widget", value(widget)}});
        for (const char* name : {"set_setting", "toggle_setting"}) EXPECT_NE(g.control->find_command(name), nullptr);
        // These act on a file or its format, so they are expected exactly when the control is not
        // a widget.
        for (const char* name :
             {"set_file_type", "assign_file_type", "set_line_ending", "revert", "set_encoding", "reopen"})
            EXPECT_EQ(g.control->find_command(name) != nullptr, !widget) << name;
    }
}

}  // namespace
