// What the print tests share: settings over a data folder of the test's own, message boxes
// answered and recorded, a printer that prints to a PDF file of the test, photos made in memory
// by the pool's decoder, and the text of a printed PDF page.
#pragma once

#include "lumidrafts/common/clean_up.h"
#include "lumidrafts/common/options.h"
#include "lumidrafts/common/shell_folders.h"
#include "lumidrafts/effects/bitmap_ex.h"
#include "lumidrafts/effects/photo_pool.h"
#include "lumidrafts/platform/dialog.h"
#include "lumidrafts/platform/file_dialog.h"
#include "lumidrafts/platform/print_dialog.h"
#include "lumidrafts/tools/photo_print_info.h"
#include "support/temp_dir.h"

#include <gtest/gtest.h>

#include <array>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <string>
#include <vector>

// Fresh settings over a data folder of its own and recorded message boxes, while it lives.
class PrintSettings {
public:
    PrintSettings() {
        CCleanUp::DeleteAll();
        setenv(kDataFolderEnv, data.path().c_str(), 1);
        options = COptions::GetInstance(true);
        AfxSetMessageBoxTestHook([this](const std::string& text, UINT) {
            messages.push_back(text);
            return IDOK;
        });
    }
    ~PrintSettings() {
        AfxSetDialogTestHook(nullptr);
        AfxSetMessageBoxTestHook(nullptr);
        CCleanUp::DeleteAll();
        unsetenv(kDataFolderEnv);
    }
    PrintSettings(const PrintSettings&) = delete;
    PrintSettings& operator=(const PrintSettings&) = delete;

    support::temp_dir data;
    COptions* options = nullptr;
    std::vector<std::string> messages;
};

class PrintFixture : public ::testing::Test {
protected:
    void SetUp() override {
        settings = std::make_unique<PrintSettings>();
        options = settings->options;
        ASSERT_NE(options, nullptr);
    }
    void TearDown() override { settings.reset(); }

public:
    // The printer as the print setup dialog hands it back; false when the setup was refused.
    static bool ChoosePrinter(CPhotoPrintInfo& info, const std::string& device, const std::string& driver,
                              const std::string& port, short paperCode, short widthTenths = 0, short lengthTenths = 0,
                              short orientation = DMORIENT_PORTRAIT) {
        DEVMODE mode;
        mode.dmPaperSize = paperCode;
        mode.dmPaperWidth = widthTenths;
        mode.dmPaperLength = lengthTenths;
        mode.dmOrientation = orientation;
        AfxSetDialogTestHook([&](CDialog& dialog) {
            static_cast<CPrintDialog&>(dialog).SetChosenPrinter(device, driver, port, mode);
            return IDOK;
        });
        const bool chosen = info.PrintSetup(nullptr);
        // A document started on the file printer asks for its file: the user takes the printer's.
        const std::string file = port;
        AfxSetDialogTestHook([file](CDialog& dialog) { return AnswerPrintFile(dialog, file); });
        return chosen;
    }
    // The file question of a started document answered with the path (Cancel when empty); any
    // other dialog is cancelled.
    static int AnswerPrintFile(CDialog& dialog, const std::string& path) {
        auto* chooser = dynamic_cast<CFileDialog*>(&dialog);
        if (chooser == nullptr || path.empty()) return IDCANCEL;
        chooser->SetChosenFiles({path});
        return IDOK;
    }
    // An A4 print-to-file printer writing the PDF at the path.
    static bool ChoosePdfPrinter(CPhotoPrintInfo& info, const std::string& path) {
        return ChoosePrinter(info, "Print to File", "file", path, 9);
    }

    // A pool whose "files" are made in memory: "<name>.png" one 40 x 30 frame, "<name>.gif" three
    // frames, "noise-<n>.png" an n x n picture of noise, names starting "bad" none.
    static std::unique_ptr<CPhotoPool> MemoryPool() {
        return std::make_unique<CPhotoPool>([](const std::string& path, std::vector<Gdiplus::Bitmap*>& frames) {
            const std::string name = path.substr(path.find_last_of('/') + 1);
            if (name.rfind("bad", 0) == 0) return false;
            if (name.rfind("noise-", 0) == 0) {
                const int n = std::atoi(name.c_str() + 6);
                auto* bitmap = new Gdiplus::Bitmap(n, n, Gdiplus::PixelFormat32bppARGB);
                uint32_t state = 12345;
                for (int y = 0; y < n; ++y)
                    for (int x = 0; x < n; ++x) {
                        state = state * 1103515245u + 12345u;
                        bitmap->SetPixel(x, y, Gdiplus::Color(0xFF000000u | (state >> 8)));
                    }
                frames.push_back(bitmap);
                return true;
            }
            const int count = name.size() > 4 && name.compare(name.size() - 4, 4, ".gif") == 0 ? 3 : 1;
            for (int i = 0; i < count; ++i) {
                auto* bitmap = new Gdiplus::Bitmap(40, 30, Gdiplus::PixelFormat32bppARGB);
                for (int y = 0; y < 30; ++y)
                    for (int x = 0; x < 40; ++x) bitmap->SetPixel(x, y, Gdiplus::Color(255, 40 * i, 90, 200));
                frames.push_back(bitmap);
            }
            return true;
        });
    }

    // The text pdftotext reads on one page (counted from 1) of a PDF; empty when it reads nothing.
    static std::string PdfPageText(const std::string& pdf, int page) {
        const std::string command =
            "pdftotext -q -f " + std::to_string(page) + " -l " + std::to_string(page) + " '" + pdf + "' - 2>/dev/null";
        std::string text;
        if (FILE* pipe = popen(command.c_str(), "r")) {
            std::array<char, 512> chunk;
            size_t n;
            while ((n = fread(chunk.data(), 1, chunk.size(), pipe)) > 0) text.append(chunk.data(), n);
            pclose(pipe);
        }
        return text;
    }
    // The number of pages pdfinfo reads in a PDF; 0 when it reads none.
    static int PdfPageCount(const std::string& pdf) {
        int pages = 0;
        if (FILE* pipe = popen(("pdfinfo '" + pdf + "' 2>/dev/null").c_str(), "r")) {
            char line[512];
            while (fgets(line, sizeof line, pipe) != nullptr)
                if (std::sscanf(line, "Pages: %d", &pages) == 1) break;
            pclose(pipe);
        }
        return pages;
    }

protected:
    const std::vector<std::string>& Messages() const { return settings->messages; }
    void ClearMessages() { settings->messages.clear(); }

    std::unique_ptr<PrintSettings> settings;
    support::temp_dir folder;
    COptions* options = nullptr;
};
