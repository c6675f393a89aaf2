// The start-up application handler: files the platform asks to open before the window list
// exists go into the start-up options as absolute paths, handed-over command lines wait, and quit
// and reopen need nothing.
#include "quillet_text/command_line_event_handler.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "core/file.h"
#include "quillet_text/command_line_options.h"

namespace {

TEST(CommandLineEventHandler, OpenedFilesJoinTheStartUpOptions) {
    command_line_options options;
    options.files = {"/given/first.txt"};
    command_line_event_handler handler(&options);
    px_application_event_handler& platform = handler;
    platform.open_files({"/abs/./a.txt", "", "rel/../b.txt", "/x/y/../z"});
    const std::string cwd = current_directory();
    ASSERT_FALSE(cwd.empty());
    EXPECT_EQ(options.files, (std::vector<std::string>{"/given/first.txt", "/abs/a.txt", cwd + "/b.txt", "/x/z"}));
    EXPECT_TRUE(platform.quit_requested());
    platform.reopen();
    platform.command_line_received(3, "a\0b", nullptr);
    ASSERT_EQ(handler.pending.size(), 1u);
    EXPECT_EQ(handler.pending[0].bytes, std::string("a\0b", 3));
    EXPECT_EQ(options.files.size(), 4u);
    // Without options there is nowhere to put them.
    command_line_event_handler bare;
    bare.open_files({"/a.txt"});
}

}  // namespace
