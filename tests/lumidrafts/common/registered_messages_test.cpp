/*
 * Checks that message names and their registered numbers belong together: a table pairs each
 * number with its name, and a loop registers the name again and gathers the numbers. The thumbnail
 * drop target is checked apart from the table, because it is a clipboard format and can be turned
 * back into its name.
 */
#include "lumidrafts/common/registered_messages.h"

#include "lumidrafts/platform/clipboard.h"
#include "lumidrafts/platform/ui_thread.h"

#include <gtest/gtest.h>

#include <set>

namespace {

TEST(RegisteredMessages, EachNameGivesOneNumberWhoeverRegistersIt) {
    using namespace registered_names;
    struct Case {
        UINT registered;
        const char* name;
    };
    const Case cases[] = {
        {WM_BATCHPHOTO_THREADNOTI, kBatchPhotoThreadNoti},
        {UWM_MOUSEMOVE_MSG, kMouseMove},
        {UWM_LBUTTONDOWN_MSG, kLButtonDown},
        {UWM_LBUTTONUP_MSG, kLButtonUp},
        {UWM_KEYDOWN_MSG, kKeyDown},
        {WM_BITMAPEXTHREAD_END, kBitmapExThreadEnd},
        {WM_THREAD_END, kThreadEnd},
        {WM_PROGRESS_NOTI, kProgressNoti},
    };
    std::set<UINT> distinct;
    for (const Case& c : cases) {
        EXPECT_GE(c.registered, kFirstRegisteredMessage) << c.name;
        // A second registration of the name, as the capture tool's hooks and its window each
        // make, gives the same number.
        EXPECT_EQ(RegisterWindowMessage(c.name), c.registered) << c.name;
        distinct.insert(c.registered);
    }
    // The set drops duplicates, so the sizes agree only when no two names share a number.
    EXPECT_EQ(distinct.size(), std::size(cases));
    EXPECT_EQ(RegisterClipboardFormatA(kThumbListDropTarget), CF_THUMBLIST_DROPTARGET);
    EXPECT_EQ(distinct.count(CF_THUMBLIST_DROPTARGET), 0u);
    EXPECT_EQ(AfxClipboardFormatName(CF_THUMBLIST_DROPTARGET), kThumbListDropTarget);
}

}  // namespace
