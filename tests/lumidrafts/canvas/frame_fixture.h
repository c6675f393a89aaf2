// The canvas tests' frame folder: a temporary folder that is the frame folder, the cache folder
// and the trace log's home, with helpers that write definition files and frame images.
#pragma once

#include "lumidrafts/canvas/photo_frame.h"
#include "lumidrafts/common/clean_up.h"
#include "lumidrafts/common/trace_log.h"
#include "lumidrafts/effects/bitmap_ex.h"
#include "support/temp_dir.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <string>

class FrameFolderTest : public ::testing::Test {
protected:
    void SetUp() override {
        std::filesystem::create_directory(dir / "frame");
        std::filesystem::create_directory(dir / "cache");
        setenv(kFrameFolderEnv, Folder().c_str(), 1);
        setenv("XDG_CACHE_HOME", (dir / "cache").c_str(), 1);
        SetTraceLogPath(dir / "trace.log", u"");
        SetCurrentLanguageCode("en");
    }
    void TearDown() override {
        CCleanUp::DeleteAll();
        SetTraceLogPath("", u"");
        unsetenv(kFrameFolderEnv);
        unsetenv("XDG_CACHE_HOME");
        SetCurrentLanguageCode("");
    }

    std::string Folder() const { return dir / "frame"; }
    std::string PathOf(const std::string& name) const { return Folder() + "/" + name; }
    void WriteFile(const std::string& name, const std::string& text) const {
        support::temp_dir::write(PathOf(name), text);
    }
    // A PNG frame image of the size, its colour given.
    bool WriteImage(const std::string& name, int width, int height, Gdiplus::ARGB colour = 0xFF8040C0) const {
        BitmapEx image;
        return image.CreateAndFill(width, height, colour) && image.Save(PathOf(name), false, 90, nullptr);
    }
    // A whole-image ".lmi" frame with its image.
    void WriteResizeFrame(const std::string& name, const std::string& title, const std::string& image = "") {
        const std::string file = image.empty() ? name + ".png" : image;
        WriteFile(name + ".lmi",
                  "version = 1.0\ntitle = " + title + "\nframe_file = " + file + "\nframe_type = opaque_resize\n");
        if (image.empty()) WriteImage(file, 60, 40);
    }
    std::string TraceText() const { return support::temp_dir::read(dir / "trace.log"); }

    support::temp_dir dir;
};
