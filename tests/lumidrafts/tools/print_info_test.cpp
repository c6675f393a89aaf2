#include "lumidrafts/tools/photo_print_info.h"

#include "lumidrafts/platform/dc.h"
#include "print_test_util.h"

#include <filesystem>
#include <fstream>
#include <iterator>

#include <sys/stat.h>

namespace {

using PrintInfoTest = PrintFixture;

TEST(PaperNameTest, CodesOfTheTableSizesOtherwise) {
    const struct {
        short code, width, length;
        const char* name;
    } cases[] = {
        {9, 0, 0, "A4 Sheet, 210 x 297 mm"},
        {1, 2159, 2794, "Letter, 8.5 x 11 inch"},
        {20, 0, 0, "#10 Envelope, 4 1/8 x 9 1/2 inch"},
        {41, 0, 0, "German Legal Fanfold, 8.5 x 13 inch"},
        {0, 2100, 2970, "210 x 297 mm"},
        {0, 1009, 1519, "100 x 151 mm"},  // tenths dropped, not rounded
        {70, 1000, 1500, "100 x 150 mm, Unknown Paper"},
        {42, 2159, 2794, "215 x 279 mm, Unknown Paper"},
        {-3, 500, 700, "50 x 70 mm, Unknown Paper"},
    };
    for (const auto& c : cases) EXPECT_EQ(PaperDisplayName(c.code, c.width, c.length), c.name) << c.code;
}

TEST_F(PrintInfoTest, TheDefaultPrinterPrintsToAFile) {
    CPhotoPrintInfo info;
    EXPECT_TRUE(info.HasPrinter());
    EXPECT_EQ(info.GetDeviceName(), "Print to File");
    EXPECT_EQ(info.GetDriverName(), "file");
    EXPECT_FALSE(info.GetPaperName().empty());
    EXPECT_GT(info.m_printableWidthPx, 100);
}

TEST_F(PrintInfoTest, ThePaperGivesTheNameAndThePrintableArea) {
    CPhotoPrintInfo info;
    ASSERT_TRUE(ChoosePdfPrinter(info, folder / "out.pdf"));
    EXPECT_EQ(info.GetDeviceName(), "Print to File");
    EXPECT_EQ(info.GetPortName(), folder / "out.pdf");
    EXPECT_EQ(info.GetPaperName(), "A4 Sheet, 210 x 297 mm");
    // A4 less its default margins (a quarter inch, 0.56 inch at the bottom), at 300 pixels per inch.
    EXPECT_EQ(info.GetPrintableSizeText(), "197 x 276 mm");
    EXPECT_EQ(info.m_printableWidthPx, 2330);
    EXPECT_EQ(info.m_printableHeightPx, 3265);
    EXPECT_EQ(info.m_physicalOffsetX, 75);
    EXPECT_EQ(info.m_physicalOffsetY, 75);
    EXPECT_EQ(info.m_physicalWidth, 2480);
    EXPECT_EQ(info.m_physicalHeight, 3508);

    // Landscape turns the area.
    ASSERT_TRUE(ChoosePrinter(info, "Print to File", "file", folder / "out.pdf", 9, 0, 0, DMORIENT_LANDSCAPE));
    EXPECT_EQ(info.GetPrintableSizeText(), "276 x 197 mm");
    EXPECT_EQ(info.m_printableWidthPx, 3265);
    EXPECT_EQ(info.m_physicalWidth, 3508);

    // A paper by size alone.
    ASSERT_TRUE(ChoosePrinter(info, "Print to File", "file", folder / "out.pdf", 0, 1000, 1500));
    EXPECT_EQ(info.GetPaperName(), "100 x 150 mm");
    EXPECT_EQ(info.m_physicalWidth, 1181);
}

TEST_F(PrintInfoTest, APaperWithoutASizeHasTheUnknownMetrics) {
    CPhotoPrintInfo info;
    ASSERT_TRUE(ChoosePrinter(info, "Print to File", "file", folder / "out.pdf", 0, 0, 0));
    EXPECT_EQ(info.GetPaperName(), "0 x 0 mm");
    EXPECT_EQ(info.GetPrintableSizeText(), "100 x 100 mm");
    EXPECT_EQ(info.m_printableWidthPx, 100);
    EXPECT_EQ(info.m_physicalWidth, 0);
    EXPECT_EQ(info.CreatePrinterDC(), nullptr);
}

TEST_F(PrintInfoTest, ACancelledSetupKeepsThePrinter) {
    CPhotoPrintInfo info;
    ASSERT_TRUE(ChoosePdfPrinter(info, folder / "out.pdf"));
    AfxSetDialogTestHook([](CDialog& dialog) {
        // Whatever the dialog held when cancelled is not taken.
        static_cast<CPrintDialog&>(dialog).SetChosenPrinter("Other", "gtk", "", DEVMODE{});
        return IDCANCEL;
    });
    EXPECT_FALSE(info.PrintSetup(nullptr));
    EXPECT_EQ(info.GetDeviceName(), "Print to File");
    EXPECT_EQ(info.GetPortName(), folder / "out.pdf");
    EXPECT_EQ(info.GetPaperName(), "A4 Sheet, 210 x 297 mm");
}

TEST_F(PrintInfoTest, OnlyAReachablePrinterGivesADeviceContext) {
    CPhotoPrintInfo info;
    // Another printer than print to file has no device here; nor has a file in a missing folder.
    ASSERT_TRUE(ChoosePrinter(info, "Office", "gtk", "", 9));
    EXPECT_EQ(info.CreatePrinterDC(), nullptr);
    ASSERT_TRUE(ChoosePdfPrinter(info, folder / "missing/out.pdf"));
    EXPECT_EQ(info.CreatePrinterDC(), nullptr);

    ASSERT_TRUE(ChoosePdfPrinter(info, folder / "out.pdf"));
    std::unique_ptr<CDC> dc = info.CreatePrinterDC();
    ASSERT_NE(dc, nullptr);
    ASSERT_GT(dc->StartDoc(nullptr), 0);
    ASSERT_GT(dc->StartPage(), 0);
    ASSERT_GT(dc->EndPage(), 0);
    ASSERT_GT(dc->EndDoc(), 0);
    // The file appears whole, only when the document is finished.
    EXPECT_FALSE(std::filesystem::exists(folder / "out.pdf"));
    EXPECT_TRUE(info.FinishDocument(std::move(dc), true));
    EXPECT_EQ(PdfPageCount(folder / "out.pdf"), 1);
    EXPECT_FALSE(std::filesystem::exists(folder / "out.pdf.partial"));
}

// A printed file takes the place of the one it replaces as every file the photo editor rewrites
// does: through a link the file it names is replaced and the link stays, the old file's mode
// stays, and no file of the user's is taken for a temporary one.
TEST_F(PrintInfoTest, APrintedFileReplacesTheOldOneInItsPlace) {
    const std::string real = folder / "kept/real.pdf";
    const std::string link = folder / "link.pdf";
    std::filesystem::create_directory(folder / "kept");
    std::ofstream(real) << "old";
    ASSERT_EQ(chmod(real.c_str(), 0640), 0);
    std::filesystem::create_symlink(real, link);
    std::ofstream(link + ".partial") << "a user's file";

    CPhotoPrintInfo info;
    ASSERT_TRUE(ChoosePdfPrinter(info, link));
    std::unique_ptr<CDC> dc = info.CreatePrinterDC();
    ASSERT_NE(dc, nullptr);
    ASSERT_GT(dc->StartDoc(nullptr), 0);
    ASSERT_GT(dc->StartPage(), 0);
    ASSERT_GT(dc->EndPage(), 0);
    ASSERT_GT(dc->EndDoc(), 0);
    EXPECT_TRUE(info.FinishDocument(std::move(dc), true));

    EXPECT_TRUE(std::filesystem::is_symlink(link));
    EXPECT_EQ(PdfPageCount(real), 1);
    struct stat st {};
    ASSERT_EQ(stat(real.c_str(), &st), 0);
    EXPECT_EQ(st.st_mode & 07777, 0640u);
    std::ifstream user(link + ".partial");
    EXPECT_EQ(std::string(std::istreambuf_iterator<char>(user), {}), "a user's file");
    // Nothing else is left beside either file.
    EXPECT_EQ(std::distance(std::filesystem::directory_iterator(folder / "kept"), {}), 1);
    EXPECT_EQ(std::distance(std::filesystem::directory_iterator(folder.path()), {}), 3);
}

}  // namespace
