// A minified JSON export (one long line and a final line feed) opened in the shipped JSON syntax,
// which does not wrap: the window's scroll position when the load ends, End, a key, Up, Down and
// Home each measure about the text near the caret, not the line.
#include <gtest/gtest.h>

#include <cstdint>
#include <memory>
#include <string>

#include "support/shipped_packages.h"
#include "support/temp_dir.h"
#include "text_control_paint_fixture.h"
#include "ui/name_order.h"
#include "vantrel/text/syntax/syntax_manager.h"
#include "vantrel/text/syntax_loader.h"
#include "vantrel/ui/file_buffer_source.h"

namespace {

// The mock font, counting the characters it measures.
class counting_font : public MockUnicodeFont {
public:
    float measure(usubstring text) override {
        measured += int64_t(text.size());
        return MockUnicodeFont::measure(text);
    }
    int64_t measured = 0;
};

class counting_canvas : public MockCanvas {
public:
    UnicodeFont* make_font(substring, float, int32_t) override { return &font; }
    counting_font font;
};

// Records of the kind an export holds, without a space or a line feed.
std::string minified_json(size_t bytes) {
    std::string text = "[";
    for (int i = 0; text.size() < bytes; ++i) {
        if (i) text += ',';
        text += "{\"id\":" + std::to_string(i) + ",\"name\":\"item" + std::to_string(i) +
                "\",\"tags\":[\"a\",\"b\"],\"price\":12.5,\"active\":true,\"note\":null}";
    }
    return text + "]\n";
}

struct LongJsonLine : testing::Test {
    LongJsonLine() {
        support::add_every_shipped_package(packages);
        manager.reload();
        control =
            SP<vantrel_text_control>(new vantrel_text_control(buffer, text_control_environment{}, &canvas, &services));
        value::object_t view_settings;
        view_settings.emplace("syntax", value("Packages/JavaScript/JSON.quillet-syntax"));
        view_settings.emplace("word_wrap", value("auto"));
        control->view()->setSettings(SP<settings>(new settings(value(std::move(view_settings)))));
        const std::string path = dir / "export.json";
        support::temp_dir::write(path, minified_json(1 << 20));
        auto source = std::make_unique<FileBufferSource>(path, 0);
        source->setLoadSynchronously(true);
        buffer->load(std::move(source));
        control::set_frame(control.get(), rect{0, 0, 800, 600});
        control->viewport_changed(rect{0, 0, 800, 600}, rect{0, 0, 800, 600});
    }
    int64_t caret() { return control->view()->sel()[0].b; }
    bool run(const char* name, value::object_t args) { return control->try_run_command(name, value(std::move(args))); }

    support::temp_dir dir;
    test_packages packages{compare_package_names};
    SyntaxManager manager{&packages, nullptr, nullptr};
    SyntaxLoader loader{&packages, &manager};
    // The style read from the settings, as the editor does: "auto" word wrap resolves by the
    // syntax's scope through the buffer's syntax loader.
    painted_view_services services;
    counting_canvas canvas;
    SP<TextBuffer> buffer{new TextBuffer(&loader, nullptr, nullptr, nullptr)};
    SP<vantrel_text_control> control;
};

TEST_F(LongJsonLine, CaretWorkMeasuresTheTextNearTheCaret) {
    ASSERT_FALSE(buffer->isLoading());
    ASSERT_FALSE(control->view()->style().layout.word_wrap) << "JSON is a source syntax";
    const int64_t line_end = buffer->size() - 1;
    ASSERT_GT(line_end, 1 << 20);
    // About what a window's width and a node of tokens hold; the whole line is a million.
    constexpr int64_t kNear = 200000;
    struct step {
        const char* name;
        std::function<void()> act;
        int64_t caret;
    };
    const step steps[] = {
        {"the scroll position when the load ends",
         [&] {
             control->set_scroll_position(vec2{0, 0});
         },
         0},
        {"End",
         [&] {
             EXPECT_TRUE(run("move_to", {{"to", value("eol")}}));
         },
         line_end},
        {"a key",
         [&] {
             px_event e{};
             e.type = px_event_character;
             e.character.code_point = ' ';
             EXPECT_TRUE(control->on_key(e));
         },
         line_end + 1},
        {"Down",
         [&] {
             EXPECT_TRUE(run("move", {{"by", value("lines")}, {"forward", value(true)}}));
         },
         line_end + 2},
        {"Up",
         [&] {
             EXPECT_TRUE(run("move", {{"by", value("lines")}, {"forward", value(false)}}));
         },
         line_end + 1},
        {"Home",
         [&] {
             EXPECT_TRUE(run("move_to", {{"to", value("bol")}}));
         },
         0},
        {"Down from the line's start",
         [&] {
             run("move", {{"by", value("lines")}, {"forward", value(true)}});
         },
         line_end + 2},
        {"Up to the line's start",
         [&] {
             run("move", {{"by", value("lines")}, {"forward", value(false)}});
         },
         0},
    };
    // The window's layout is made first: that measures each token once, the line's whole text.
    control->view()->textToLayout(0);
    for (const step& s : steps) {
        const int64_t before = canvas.font.measured;
        s.act();
        EXPECT_LE(canvas.font.measured - before, kNear) << s.name;
        EXPECT_EQ(caret(), s.caret) << s.name;
    }
    EXPECT_EQ(buffer->charAt(line_end), U' ');
}

}  // namespace
