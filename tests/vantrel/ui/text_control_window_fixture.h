#pragma once

// The text control filling a headless window (200 x 100, the viewport too) under a fixed test
// clock, beside a second control that can take the focus away; time moves only when a test moves
// it, and the UI queue's timers run when the test runs them.

#include <gtest/gtest.h>

#include <cstdint>
#include <memory>
#include <optional>

#include "core/clock.h"
#include "core/ui_queue.h"
#include "core/work_queue.h"
#include "edit_fixture.h"
#include "px/headless/headless.h"
#include "ui/window_factory.h"
#include "ui/window_impl.h"

// Reads the view settings into the style, then measures with the mock font.
class styled_view_services : public mock_view_services {
public:
    void applyStyle(ViewStyle& style, settings& s, Canvas* canvas, SyntaxLoader* syntaxes,
                    StylerManager* stylers) override {
        style.apply(s, nullptr, nullptr);
        if (selection_background) style.globals.selection.background = *selection_background;
        mock_view_services::applyStyle(style, s, canvas, syntaxes, stylers);
    }
    std::optional<ColorF> selection_background;
};

struct text_control_window_fixture : edit_fixture, testing::Test {
    // A whole number of 1/30 s, so that the blink's steps fall on round times.
    static constexpr double start_time = 700000000.0;

    void SetUp() override { open_window({}); }
    void TearDown() override {
        window.reset();
        root = other = nullptr;
        factory.reset();
        px_headless_uninstall();
        px_ui_work_queue()->clear();
        clear_test_time();
    }

    void open_window(const px_headless_options& options) {
        set_time(start_time);
        control = SP<vantrel_text_control>(
            new vantrel_text_control(buffer, text_control_environment{}, &canvas, &styled_services));
        use_settings({});
        px_headless_install(options);
        factory = std::make_unique<default_window_factory>();
        root = SP<::control>(new ::control);
        other = SP<::control>(new ::control);
        control->frame = {0, 0, 200, 100};
        other->frame = {200, 0, 300, 100};
        ::control::add_child(root.get(), control.get());
        ::control::add_child(root.get(), other.get());
        window.reset(factory->create_window(nullptr, 300, 100, "text", 0, root.get()));
        ASSERT_TRUE(window);
        pw = window->platform_window();
        view()->viewport_size = vec2{200, 100};
    }
    // Replaces the view's settings (and so its style).
    void use_settings(value::object_t s) { view()->setSettings(SP<settings>(new settings(value(std::move(s))))); }

    void set_time(double seconds) {
        now = seconds;
        set_test_time_us(int64_t(seconds * 1e6 + 0.5));
    }
    // Moves the clock on and runs the timers that are due.
    void advance(double seconds) {
        set_time(now + seconds);
        run_due_items(*px_ui_work_queue());
    }

    styled_view_services styled_services;
    double now = 0;
    std::unique_ptr<default_window_factory> factory;
    SP<::control> root, other;
    std::unique_ptr<window_impl> window;
    px_window* pw = nullptr;
};
