// A page folder in a temporary folder (templates, decoration images, photos) with the trace log
// read back, for the page layout tests.
#pragma once

#include "lumidrafts/common/clean_up.h"
#include "lumidrafts/common/trace_log.h"
#include "lumidrafts/tools/page_template.h"
#include "tests/support/png_file.h"
#include "tests/support/temp_dir.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <string>

class PageFolderTest : public ::testing::Test {
protected:
    void SetUp() override {
        CCleanUp::DeleteAll();
        ::setenv(kPageFolderEnv, m_dir.path().c_str(), 1);
        // No frame folder: the frame list stays empty.
        ::setenv("LUMIDRAFTS_FRAME_DIR", (m_dir / "no-frames").c_str(), 1);
        SetTraceLogPath(TracePath(), std::u16string());
    }
    void TearDown() override {
        CCleanUp::DeleteAll();
        SetTraceLogPath(std::string(), std::u16string());
        ::unsetenv(kPageFolderEnv);
        ::unsetenv("LUMIDRAFTS_FRAME_DIR");
    }

    std::string TracePath() const { return m_dir / "trace.log"; }
    // The trace lines without their time stamps.
    std::string TraceText() const {
        std::string text = support::temp_dir::read(TracePath()), out;
        size_t start = 0;
        while (start < text.size()) {
            size_t end = text.find('\n', start);
            if (end == std::string::npos) end = text.size();
            std::string line = text.substr(start, end - start);
            const size_t stamp = line.find("] ");
            out += (stamp == std::string::npos ? line : line.substr(stamp + 2)) + "\n";
            start = end + 1;
        }
        return out;
    }
    std::string Write(const std::string& name, const std::string& text) const {
        const std::string path = m_dir / name;
        support::temp_dir::write(path, text);
        return path;
    }
    // A photo of one colour.
    std::string WritePhoto(const std::string& name, int width, int height, uint32_t argb) const {
        return Write(name, support::png_of(width, height, [&](int, int) { return argb; }));
    }
    // A template file of the given element lines.
    std::string WriteTemplate(const std::string& name, const std::string& title, int width, int height,
                              const std::string& lines, const std::string& extra = std::string()) const {
        return Write(name, "version = 1.0\ntitle = " + title + "\npage_type = blank\npage_size = " +
                               std::to_string(width) + " " + std::to_string(height) + "\n" + extra + lines);
    }

    support::temp_dir m_dir;
};
