// The image sheet's demo window: one image file shown as the editor shows it in a tab. With
// --screenshot PATH it waits for the image's load and the first paints, saves the window as a PNG
// and ends.
#include <gdk/gdk.h>
#include <gtk/gtk.h>

#include <cstdio>
#include <cstring>
#include <string>

#include "core/io/default_file_system.h"
#include "core/ref_counted.h"
#include "core/ui_queue.h"
#include "demo_window.h"
#include "px/backend.h"
#include "px/platform.h"
#include "quillet_text/file_watcher.h"
#include "quillet_text/image_sheet.h"
#include "ui/window_factory.h"
#include "ui/window_impl.h"

namespace {

using demo_window::poll_interval_ms;
// Polls after the load, for the frame to reach the X server.
constexpr int32_t settle_polls = 10;

// Shows one image sheet in a window and, given a screenshot path, drives itself by a poll that
// reposts itself on the UI queue until it saves, times out or finds the window gone. The exit code
// stays 0 unless the wait or the save fails.
class demo : public demo_window::demo_handler {
public:
    // The watcher is built from the parameter because files_ is declared after it and is not set
    // yet.
    demo(std::string image, std::string screenshot, default_file_system* files)
        : demo_handler(false), image_(std::move(image)), screenshot_(std::move(screenshot)), watcher_(files),
          files_(files) {}

    bool start() {
        image_sheet_services services{files_, &watcher_, nullptr, nullptr};
        // A dark scheme's background and foreground.
        sheet_ = new image_sheet(services, 0xFFF2EEECu, 0xFF2A2622u, image_);
        // The sheet has to exist first, since the window takes its title and root control from it.
        window_ = factory_.create_window(480, 360, sheet_->name().c_str(), 0, sheet_->root_control());
        if (!window_) return false;
        window_->set_handler(this);
        window_->show();
        if (!screenshot_.empty()) px_post_function([this] { poll(); }, poll_interval_ms);
        return true;
    }

    // Drops this object's reference to the sheet once the run loop has ended, ahead of the other
    // members' destruction.
    void release() { sheet_ = nullptr; }

private:
    void poll() {
        // Closing the window by hand clears window_, so the pending poll ends the chain here
        // without a picture.
        if (!window_ || !window_->platform_window()) return;
        if (wait_.timed_out("image_demo", "the image did not load in time")) {
            exit_code_ = 1;
            window_->destroy();
            return;
        }
        GdkWindow* gdk = demo_window::gdk_window_of(window_);
        // The order of the tests matters: settled_ grows only on polls where the load is over and
        // the GDK window exists. The tenth such poll saves, nominally 9 * 16 = 144 ms after the
        // first.
        if (!sheet_->is_loading() && gdk && ++settled_ >= settle_polls) {
            save(gdk);
            window_->destroy();
            return;
        }
        px_post_function([this] { poll(); }, poll_interval_ms);
    }

    void save(GdkWindow* gdk) {
        const int width = gdk_window_get_width(gdk), height = gdk_window_get_height(gdk);
        if (!demo_window::save_png(gdk, screenshot_, "image_demo", false)) {
            exit_code_ = 1;
        } else {
            const auto size = sheet_->image_size();
            // The first size is the window's, the second the image's own, printed as 0x0 when the
            // sheet has none.
            std::printf("image_demo: saved %s (%dx%d), image %dx%d\n", screenshot_.c_str(), width, height,
                        size ? size->x : 0, size ? size->y : 0);
        }
    }

    std::string image_, screenshot_;
    // Declared before sheet_, whose services point to it, so it is destroyed after the sheet
    // reference.
    file_watcher watcher_;
    default_file_system* files_;
    default_window_factory factory_;
    SP<image_sheet> sheet_;
    demo_window::screenshot_wait wait_;
    int32_t settled_ = 0;
};

}  // namespace

int main(int argc, char** argv) {
    std::string image, screenshot;
    for (int i = 1; i < argc; ++i) {
        if (std::strcmp(argv[i], "--screenshot") == 0 && i + 1 < argc) screenshot = argv[++i];
        else if (image.empty() && argv[i][0] != '-') image = argv[i];
        else image.clear(), i = argc;
    }
    if (image.empty()) {
        std::fprintf(stderr, "usage: image_demo IMAGE [--screenshot PATH]\n");
        return 2;
    }
    if (!demo_window::start_platform("image_demo")) return 1;
    int32_t exit_code = 0;
    {
        // Declared before the demo, which keeps a pointer to it, so it is destroyed last; the exit
        // code is copied out before both go.
        default_file_system files(px_ui_work_queue(), 2);
        demo d(image, screenshot, &files);
        if (!d.start()) {
            std::fprintf(stderr, "image_demo: cannot create the window\n");
            return 1;
        }
        px_run();
        exit_code = d.exit_code();
        d.release();
    }
    return exit_code;
}
