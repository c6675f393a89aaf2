/*
 * Makes sure that object records survive a locale whose decimal point is a comma. Records are
 * comma-separated, so an angle written as "12,5" would become two fields and shift those after it.
 * The fixture builds and enters such a locale, and the test then sends an angle through the number
 * helpers and through text, symbol and balloon objects.
 */
#include "lumidrafts/canvas/balloon_obj.h"
#include "lumidrafts/canvas/object_record.h"
#include "lumidrafts/canvas/symbol_obj.h"
#include "lumidrafts/canvas/text_obj.h"
#include "lumidrafts/common/clean_up.h"
#include "lumidrafts/common/shell_folders.h"

#include "support/temp_dir.h"

#include <gtest/gtest.h>

#include <clocale>
#include <cstdlib>
#include <locale.h>
#include <string>

namespace {

// The thread runs under a German locale (decimal comma), built for the test with localedef into
// a folder of its own; skipped where the locale sources are missing.
class RecordUnderCommaLocale : public ::testing::Test {
protected:
    void SetUp() override {
        const std::string command = "localedef -i de_DE -f UTF-8 '" + (dir / "de_DE.utf8") + "' >/dev/null 2>&1";
        if (std::system(command.c_str()) != 0) GTEST_SKIP() << "no de_DE locale source";
        // Must be set before newlocale, which looks in this folder for the built locale.
        setenv("LOCPATH", dir.path().c_str(), 1);
        german = newlocale(LC_ALL_MASK, "de_DE.UTF-8", static_cast<locale_t>(0));
        if (german == static_cast<locale_t>(0)) GTEST_SKIP() << "the built locale does not load";
        // uselocale changes the calling thread only; the old handle is kept for TearDown.
        previous = uselocale(german);
        setenv(kDataFolderEnv, dir.path().c_str(), 1);
    }
    void TearDown() override {
        // TearDown also runs after a skip in SetUp, when there may be no locale to leave. The
        // thread must leave the locale before it is freed.
        if (german != static_cast<locale_t>(0)) {
            uselocale(previous);
            freelocale(german);
        }
        unsetenv("LOCPATH");
        unsetenv(kDataFolderEnv);
        CCleanUp::DeleteAll();
    }
    support::temp_dir dir;
    locale_t german = static_cast<locale_t>(0);
    locale_t previous = static_cast<locale_t>(0);
};

}  // namespace

TEST_F(RecordUnderCommaLocale, AnglesKeepTheirPointAndFieldCount) {
    // Without this check the test would pass under a point locale and prove nothing.
    ASSERT_STREQ(localeconv()->decimal_point, ",") << "the locale is in force";
    EXPECT_EQ(FloatField(12.5f), "12.500000");
    EXPECT_FLOAT_EQ(RecordFloat("12.5"), 12.5f);

    // Each kind writes a record that reads back with its angle, not split at a comma.
    const std::string text = "Hi,DejaVu Sans,28,0,0,255,0,1,255,1,0,0,0,0,0,2,0,0,0,0,3,3,128,0,12.500000";
    CTextObj textObj(text, nullptr);
    ASSERT_TRUE(textObj.IsValid());
    EXPECT_FLOAT_EQ(textObj.GetAngle(), 12.5f);
    // Only the start is compared, as the object may write more fields than it was given.
    EXPECT_EQ(textObj.GetData().substr(0, text.size()), text);

    CSymbolObj symbol("125,D050000L,255,255,0,6,0,0,12.500000");
    EXPECT_FLOAT_EQ(symbol.GetAngle(), 12.5f);
    // The commas on both sides show that the angle is one whole field.
    EXPECT_NE(symbol.GetData().find(",12.500000,"), std::string::npos) << symbol.GetData();

    CBalloonObj balloon("0,0,0,65280,255,Hi,DejaVu Sans,24,1,0,0,0,1,255,12.500000");
    EXPECT_FLOAT_EQ(balloon.GetAngle(), 12.5f);
    EXPECT_NE(balloon.GetData().find(",12.500000,"), std::string::npos) << balloon.GetData();
}
