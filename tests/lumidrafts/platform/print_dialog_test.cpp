/*
 * Tests how the print dialog hands a printer over in two global memory blocks, a DEVMODE with the
 * settings and a DEVNAMES with the names, both held by m_pd. Defaults are fetched first; a hook
 * then answers the dialog in the user's place, and the blocks are compared before and after. The
 * paper table and the builder of the names block are also tested directly. Tests that fill m_pd
 * release its blocks at the end through FreeBlocks.
 */
#include "fw_test_util.h"

#include "lumidrafts/platform/print_dialog.h"

#include <gtest/gtest.h>
#include <gtk/gtk.h>

#include <cstdlib>
#include <cstring>

namespace {

const bool kNoAccessibilityBridge = setenv("NO_AT_BRIDGE", "1", 1) == 0;

class PrintDialogTest : public ::testing::Test {
protected:
    void SetUp() override { REQUIRE_DISPLAY(); }
    // The hook's lambda refers to a test's local variables, so it must not stay installed after
    // that test.
    void TearDown() override { AfxSetDialogTestHook(nullptr); }
};

// The blocks the dialog handed over are the caller's to free.
void FreeBlocks(PRINTDLG& pd) {
    GlobalFree(pd.hDevMode);
    GlobalFree(pd.hDevNames);
    // Cleared so that m_pd does not keep handles to freed memory.
    pd.hDevMode = pd.hDevNames = nullptr;
}

TEST_F(PrintDialogTest, TheDefaultPrinterIsPrintToFileOnTheLocalesPaper) {
    CPrintDialog dlg(TRUE);
    ASSERT_TRUE(dlg.GetDefaults());
    EXPECT_EQ(dlg.GetDeviceName(), "Print to File");
    EXPECT_EQ(dlg.GetDriverName(), "file");
    EXPECT_NE(dlg.GetPortName().find("output.pdf"), std::string::npos);
    // A null name gives the default paper of the locale, so the expected values hold in A4 and
    // Letter countries alike.
    GtkPaperSize* paper = gtk_paper_size_new(nullptr);
    DEVMODE* mode = dlg.GetDevMode();
    ASSERT_NE(mode, nullptr);
    EXPECT_EQ(mode->dmPaperSize, afx::detail::PaperCodeOfName(gtk_paper_size_get_name(paper)));
    // DEVMODE counts in tenths of a millimetre: A4 is 210 mm wide and gives 2100. The tolerance of
    // 1 allows for rounding.
    EXPECT_NEAR(mode->dmPaperWidth, gtk_paper_size_get_width(paper, GTK_UNIT_MM) * 10, 1);
    EXPECT_NEAR(mode->dmPaperLength, gtk_paper_size_get_height(paper, GTK_UNIT_MM) * 10, 1);
    EXPECT_EQ(mode->dmOrientation, DMORIENT_PORTRAIT);
    EXPECT_STREQ(mode->dmDeviceName, "Print to File");
    // Pairs with the lock under which GetDevMode returned its pointer; mode must not be used after
    // this.
    GlobalUnlock(dlg.m_pd.hDevMode);
    gtk_paper_size_free(paper);
    EXPECT_FALSE(dlg.GetDefaults()) << "a printer is held already";
    FreeBlocks(dlg.m_pd);
}

TEST_F(PrintDialogTest, PapersMapToTheirCodesAndBack) {
    struct Case {
        const char* name;
        short code;
    };
    // Code 0 means that a paper has no code, as for iso_a6, so the way back is not tried for it.
    const Case cases[] = {{"iso_a4", 9}, {"na_letter", 1}, {"iso_a3", 8}, {"jis_b5", 13}, {"iso_a6", 0}};
    for (const Case& c : cases) {
        EXPECT_EQ(afx::detail::PaperCodeOfName(c.name), c.code) << c.name;
        if (c.code != 0) {
            EXPECT_EQ(afx::detail::PaperNameOfCode(c.code), c.name);
        }
    }
    EXPECT_EQ(afx::detail::PaperNameOfCode(999), "");
}

TEST_F(PrintDialogTest, APrintSetupAnsweredByTheHookReplacesTheGivenPrinter) {
    for (int press : {IDOK, IDCANCEL}) {
        CPrintDialog dlg(TRUE);
        ASSERT_TRUE(dlg.GetDefaults());
        // Kept to tell the outcomes apart: OK must put a new block in its place, Cancel must leave
        // this very handle.
        HGLOBAL givenMode = dlg.m_pd.hDevMode;
        AfxSetDialogTestHook([&](CDialog& d) -> int {
            auto& print = dynamic_cast<CPrintDialog&>(d);
            EXPECT_EQ(print.GetDeviceName(), "Print to File") << "starts at the given printer";
            DEVMODE mode;
            std::strcpy(mode.dmDeviceName, "Office");
            // With no paper code, the size stands in the next two fields: 1000 by 1500 tenths, or
            // 100 by 150 mm.
            mode.dmPaperSize = 0;
            mode.dmPaperWidth = 1000;
            mode.dmPaperLength = 1500;
            mode.dmOrientation = DMORIENT_LANDSCAPE;
            mode.dmCopies = 3;
            if (press == IDOK) print.SetChosenPrinter("Office", "gtk", "", mode);
            return press;
        });
        EXPECT_EQ(dlg.DoModal(), press);
        if (press == IDOK) {
            EXPECT_NE(dlg.m_pd.hDevMode, givenMode);
            EXPECT_EQ(dlg.GetDeviceName(), "Office");
            EXPECT_EQ(dlg.GetDriverName(), "gtk");
            EXPECT_EQ(dlg.GetPortName(), "");
            EXPECT_EQ(dlg.GetCopies(), 3);
            DEVMODE* mode = dlg.GetDevMode();
            ASSERT_NE(mode, nullptr);
            EXPECT_EQ(mode->dmPaperWidth, 1000);
            EXPECT_EQ(mode->dmOrientation, DMORIENT_LANDSCAPE);
            GlobalUnlock(dlg.m_pd.hDevMode);
        } else {
            EXPECT_EQ(dlg.m_pd.hDevMode, givenMode);
            EXPECT_EQ(dlg.GetDeviceName(), "Print to File");
        }
        FreeBlocks(dlg.m_pd);
    }
}

TEST_F(PrintDialogTest, ADevNamesBlockHoldsItsThreeNamesInOrder) {
    HGLOBAL names = afx::detail::MakeDevNames("drv", "Device One", "/tmp/out.pdf");
    ASSERT_NE(names, nullptr);
    const char* block = static_cast<const char*>(GlobalLock(names));
    const auto* header = reinterpret_cast<const DEVNAMES*>(block);
    // The offsets count from the start of the block, not from the end of the header.
    EXPECT_STREQ(block + header->wDriverOffset, "drv");
    EXPECT_STREQ(block + header->wDeviceOffset, "Device One");
    EXPECT_STREQ(block + header->wOutputOffset, "/tmp/out.pdf");
    GlobalUnlock(names);
    GlobalFree(names);
    // The offsets are 16 bits wide, so a name of 70000 characters would push the next one past
    // 65535; the builder has to refuse.
    EXPECT_EQ(afx::detail::MakeDevNames(std::string(70000, 'd'), "x", "y"), nullptr);
}

}  // namespace
