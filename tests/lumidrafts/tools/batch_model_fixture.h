// The batch model tests' folders: a temporary user data folder, frame folder (the dialogs'
// one-colour frames), scratch folder and cache, and small pictures written into them.
#pragma once

#include "lumidrafts/canvas/photo_frame.h"
#include "lumidrafts/common/clean_up.h"
#include "lumidrafts/common/shell_folders.h"
#include "lumidrafts/common/trace_log.h"
#include "lumidrafts/effects/bitmap_ex.h"
#include "support/temp_dir.h"
#include "tests/lumidrafts/dialogs/frame_folder_fixture.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <string>

class BatchModelTest : public ::testing::Test {
protected:
    void SetUp() override {
        for (const char* sub : {"data", "cache", "scratch"}) std::filesystem::create_directory(dir / sub);
        ASSERT_TRUE(WriteFrameFolder(dir / "frame"));
        setenv(kDataFolderEnv, (dir / "data").c_str(), 1);
        setenv(kFrameFolderEnv, (dir / "frame").c_str(), 1);
        setenv("LUMIDRAFTS_SCRATCH_DIR", (dir / "scratch").c_str(), 1);
        setenv("XDG_CACHE_HOME", (dir / "cache").c_str(), 1);
        SetTraceLogPath(dir / "trace.log", u"");
        SetCurrentLanguageCode("en");
    }
    void TearDown() override {
        CCleanUp::DeleteAll();
        SetTraceLogPath("", u"");
        for (const char* name : {kDataFolderEnv, kFrameFolderEnv, "LUMIDRAFTS_SCRATCH_DIR", "XDG_CACHE_HOME"})
            unsetenv(name);
        SetCurrentLanguageCode("");
    }

    // A PNG of one colour; its path.
    std::string WritePicture(const std::string& name, int width, int height, Gdiplus::ARGB colour = 0xFF3080C0) {
        BitmapEx image;
        const std::string path = dir / name;
        EXPECT_TRUE(image.CreateAndFill(width, height, colour) && image.Save(path, false, 90, nullptr)) << name;
        return path;
    }

    support::temp_dir dir;
};
