#include "lumidrafts/tools/photo_print_ctrl.h"

#include "print_test_util.h"

#include <algorithm>
#include <filesystem>
#include <fstream>

namespace {

class PrintJobTest : public PrintFixture {
protected:
    void SetUp() override {
        PrintFixture::SetUp();
        pool = MemoryPool();
        ctrl = std::make_unique<CPhotoPrintCtrl>();
        ctrl->SetPhotoPool(pool.get());
        // One photo a page, its name printed under it as the page's marker.
        ctrl->SetMode(CPhotoPrintCtrl::kModeThumbnail);
        ctrl->SetGrid(1, 1);
        ctrl->SetTitleSize(24);
    }
    void TearDown() override {
        ctrl.reset();
        pool.reset();
        PrintFixture::TearDown();
    }
    void Lay(CPhotoPrintInfo& info) {
        ctrl->SetPrinterMetrics(info.m_printableWidthMm, info.m_printableHeightMm, info.m_printableWidthPx,
                                info.m_printableHeightPx);
    }

    std::unique_ptr<CPhotoPool> pool;
    std::unique_ptr<CPhotoPrintCtrl> ctrl;
};

TEST_F(PrintJobTest, PagesTwoToThreeInTwoCopiesComeOutPageByPage) {
    CPhotoPrintInfo info;
    const std::string pdf = folder / "job.pdf";
    ASSERT_TRUE(ChoosePdfPrinter(info, pdf));
    Lay(info);
    ASSERT_EQ(ctrl->AddFiles({"/p/markerone.png", "/p/markertwo.png", "/p/markerthree.png", "/p/markerfour.png"}), 4);
    ASSERT_EQ(ctrl->GetPageCount(), 4);
    // A file of that name is replaced.
    std::ofstream(pdf) << "old";

    EXPECT_TRUE(ctrl->Print(info, 1, 2, 2));
    EXPECT_TRUE(Messages().empty());
    ASSERT_EQ(PdfPageCount(pdf), 4);
    const char* expected[] = {"markertwo", "markertwo", "markerthree", "markerthree"};
    for (int page = 1; page <= 4; ++page) {
        const std::string text = PdfPageText(pdf, page);
        EXPECT_NE(text.find(expected[page - 1]), std::string::npos) << "page " << page << ": " << text;
        for (const char* other : {"markerone", "markerfour", page <= 2 ? "markerthree" : "markertwo"})
            EXPECT_EQ(text.find(other), std::string::npos) << "page " << page << ": " << text;
    }
    EXPECT_FALSE(std::filesystem::exists(pdf + ".partial"));
}

// A photo larger than its cell goes into the PDF at the job's resolution: the embedded picture is
// no larger than the cell's printer pixels, so the file holds what the paper shows.
TEST_F(PrintJobTest, APhotoIsEmbeddedAtTheJobsResolution) {
    CPhotoPrintInfo info;
    const std::string pdf = folder / "job.pdf";
    ASSERT_TRUE(ChoosePdfPrinter(info, pdf));
    Lay(info);
    ctrl->SetGrid(3, 3);
    ctrl->SetTitleSize(0);
    ASSERT_EQ(ctrl->AddFiles({"/p/noise-1800.png"}), 1);
    const CPhotoPrintCtrl::CCell& cell = ctrl->GetCell(0);
    ASSERT_LT(cell.right - cell.left, 1800);
    ASSERT_TRUE(ctrl->Print(info, 0, 0, 1));
    // pdfimages lists each picture: page, number, type, width, height, ...
    int pictures = 0;
    if (FILE* pipe = popen(("pdfimages -list '" + pdf + "' 2>/dev/null").c_str(), "r")) {
        char line[512];
        while (fgets(line, sizeof line, pipe) != nullptr) {
            int page = 0, number = 0, width = 0, height = 0;
            char type[32] = {};
            if (std::sscanf(line, "%d %d %31s %d %d", &page, &number, type, &width, &height) != 5) continue;
            if (std::string(type) != "image") continue;
            ++pictures;
            // The picture may lie turned on the page: its sides against the cell's, a pixel of
            // each edge the cell cuts kept.
            const int cellWidth = cell.right - cell.left, cellHeight = cell.bottom - cell.top;
            EXPECT_LE(std::max(width, height), std::max(cellWidth, cellHeight) + 2) << line;
            EXPECT_LE(std::min(width, height), std::min(cellWidth, cellHeight) + 2) << line;
            EXPECT_GT(std::min(width, height), std::min(cellWidth, cellHeight) / 2) << line;
        }
        pclose(pipe);
    }
    EXPECT_EQ(pictures, 1);
}

TEST_F(PrintJobTest, NoReachablePrinterIsReportedAndStartsNoDocument) {
    CPhotoPrintInfo info;
    ASSERT_TRUE(ChoosePrinter(info, "Office", "gtk", "", 9));
    Lay(info);
    ASSERT_EQ(ctrl->AddFiles({"/p/a.png"}), 1);
    EXPECT_FALSE(ctrl->Print(info, 0, 0, 1));
    EXPECT_EQ(Messages(), std::vector<std::string>{"Failed to access printer"});

    ClearMessages();
    ASSERT_TRUE(ChoosePdfPrinter(info, folder / "gone/job.pdf"));
    EXPECT_FALSE(ctrl->Print(info, 0, 0, 1));
    EXPECT_EQ(Messages(), std::vector<std::string>{"Failed to access printer"});
    EXPECT_TRUE(std::filesystem::is_empty(folder.path()));
}

TEST_F(PrintJobTest, APageOrDocumentTheDeviceCannotTakeIsReported) {
    const std::string failed = "Printing on Print to File did not finish.";
    CPhotoPrintInfo info;
    // A full device refuses the first page of noise it is given.
    ASSERT_TRUE(ChoosePdfPrinter(info, "/dev/full"));
    Lay(info);
    ASSERT_EQ(ctrl->AddFiles({"/p/noise-600.png", "/p/noise-601.png", "/p/noise-602.png"}), 3);
    EXPECT_FALSE(ctrl->Print(info, 0, 2, 1));
    EXPECT_EQ(Messages(), std::vector<std::string>{failed});

    // A document that cannot take the place of its file leaves nothing behind.
    ClearMessages();
    const std::string folderInTheWay = folder / "job.pdf";
    std::filesystem::create_directory(folderInTheWay);
    ASSERT_TRUE(ChoosePdfPrinter(info, folderInTheWay));
    EXPECT_FALSE(ctrl->Print(info, 0, 0, 1));
    EXPECT_EQ(Messages(), std::vector<std::string>{failed});
    EXPECT_FALSE(std::filesystem::exists(folderInTheWay + ".partial"));
    EXPECT_TRUE(std::filesystem::is_directory(folderInTheWay));
}

// The file printer asks for the file when the job starts: in the folder of the printer's file, on
// a name there that does not exist yet, confirming before it replaces one. Cancel abandons the
// job: nothing written, no message.
TEST_F(PrintJobTest, TheFilePrinterAsksForAFreshFileAndCancelWritesNothing) {
    CPhotoPrintInfo info;
    const std::string pdf = folder / "job.pdf";
    ASSERT_TRUE(ChoosePdfPrinter(info, pdf));
    Lay(info);
    ASSERT_EQ(ctrl->AddFiles({"/p/markerone.png", "/p/markertwo.png"}), 2);
    std::ofstream(pdf) << "a user's document";
    struct Asked {
        std::string folder, name;
        bool confirms = false, save = false;
    };
    std::vector<Asked> asked;
    std::string answer;
    AfxSetDialogTestHook([&](CDialog& dialog) -> int {
        auto* chooser = dynamic_cast<CFileDialog*>(&dialog);
        if (chooser == nullptr) return IDCANCEL;
        asked.push_back({chooser->m_ofn.lpstrInitialDir != nullptr ? chooser->m_ofn.lpstrInitialDir : "",
                         chooser->GetInitialFileName(), (chooser->m_ofn.Flags & OFN_OVERWRITEPROMPT) != 0,
                         !chooser->IsOpenDialog()});
        return AnswerPrintFile(dialog, answer);
    });

    // Cancelled: the job is abandoned without a word.
    EXPECT_FALSE(ctrl->Print(info, 0, 1, 1));
    EXPECT_TRUE(Messages().empty());
    ASSERT_EQ(asked.size(), 1u);
    EXPECT_EQ(asked[0].folder, folder.path());
    EXPECT_EQ(asked[0].name, "job-2.pdf");
    EXPECT_TRUE(asked[0].confirms);
    EXPECT_TRUE(asked[0].save);
    const auto listing = [&] {
        std::vector<std::string> names;
        for (const auto& entry : std::filesystem::directory_iterator(folder.path()))
            names.push_back(entry.path().filename().string());
        std::sort(names.begin(), names.end());
        return names;
    };
    EXPECT_EQ(listing(), std::vector<std::string>{"job.pdf"});

    // The name proposed: the user's document stays as it was.
    answer = folder / "job-2.pdf";
    EXPECT_TRUE(ctrl->Print(info, 0, 1, 1));
    EXPECT_TRUE(Messages().empty());
    EXPECT_EQ(PdfPageCount(folder / "job-2.pdf"), 2);
    EXPECT_EQ(support::temp_dir::read(pdf), "a user's document");
    ASSERT_EQ(asked.size(), 2u);
    EXPECT_EQ(asked[1].name, "job-2.pdf");
    // With that taken too, the next free name.
    answer.clear();
    EXPECT_FALSE(ctrl->Print(info, 0, 0, 1));
    ASSERT_EQ(asked.size(), 3u);
    EXPECT_EQ(asked[2].name, "job-3.pdf");
    EXPECT_EQ(listing(), (std::vector<std::string>{"job-2.pdf", "job.pdf"}));
}

}  // namespace
