/*
 * Drives the trace log through real files: a test sets the path, logs, then reads the file back
 * and compares its lines. The path is state shared by the whole process, so the fixture resets it
 * after each test. A line begins with a time prefix of 22 characters, which is checked by its
 * shape and then cut off with substr(22) before the rest is compared. The last test stands apart
 * and compares the version text with the one the build defines.
 */
#include "lumidrafts/common/framework_seams.h"
#include "lumidrafts/common/program_version.h"
#include "lumidrafts/common/trace_log.h"

#include "lumidrafts/platform/imaging/imaging_log.h"
#include "support/temp_dir.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <filesystem>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

namespace {

// "[YYYY/MM/DD hh:mm:ss] " at the start of the line.
bool HasTimePrefix(const std::string& line) {
    const std::string shape = "[dddd/dd/dd dd:dd:dd] ";
    // Keeps the loop below from reading past the end of a short line.
    if (line.size() < shape.size()) return false;
    for (size_t i = 0; i < shape.size(); ++i) {
        // A 'd' in the shape accepts any digit, and every other character must match itself. The
        // cast is needed because isdigit is undefined for negative char values.
        if (shape[i] == 'd' ? !std::isdigit(static_cast<unsigned char>(line[i])) : line[i] != shape[i]) return false;
    }
    return true;
}

class TraceLogTest : public ::testing::Test {
protected:
    // Runs before the folder member is destroyed, so the log is not left with a path into a
    // removed folder.
    void TearDown() override { SetTraceLogPath("", u""); }
    std::vector<std::string> Lines() {
        std::istringstream in(support::temp_dir::read(dir / "lumidrafts.log"));
        std::vector<std::string> lines;
        for (std::string line; std::getline(in, line);) lines.push_back(line);
        return lines;
    }
    support::temp_dir dir;
};

TEST_F(TraceLogTest, NothingIsWrittenUntilAPathIsGiven) {
    TraceLog("version check fails.\n");
    // Setting a path must not create the file by itself, so a path that is set and cleared without
    // a line in between leaves nothing behind.
    SetTraceLogPath(dir / "lumidrafts.log", u"");
    SetTraceLogPath("", u"");
    TraceLog("version check fails.\n");
    EXPECT_FALSE(std::filesystem::exists(dir / "lumidrafts.log"));
}

// The imaging layer beneath cannot call the trace log; once the seam is in, its lines land there,
// outside text included as it is.
TEST_F(TraceLogTest, TheImagingLayersLinesReachItOnceTheSeamIsIn) {
    SetTraceLogPath(dir / "lumidrafts.log", u"");
    InstallImagingTraceLog();
    ImagingLog("imaging: %s: only the first %zu page(s) could be read\n", "/photos/cut%n.tif", size_t(2));
    // The sink is separate from the path that TearDown resets, so the test has to take it out
    // itself.
    SetImagingLogSink(nullptr);
    std::vector<std::string> lines = Lines();
    ASSERT_EQ(lines.size(), 1u);
    EXPECT_TRUE(HasTimePrefix(lines[0])) << lines[0];
    EXPECT_EQ(lines[0].substr(22), "imaging: /photos/cut%n.tif: only the first 2 page(s) could be read");
}

TEST_F(TraceLogTest, LinesArriveInCallOrderEachWithItsTimePrefix) {
    SetTraceLogPath(dir / "lumidrafts.log", u"");
    // The last argument holds percent signs that would act as conversions if the finished text
    // were used as a format again.
    TraceLog("ini (%s) loading fails. %s=%s\n", "frames.ini", "count", "%n%s");
    TraceLog("version info not found.\n");
    std::vector<std::string> lines = Lines();
    ASSERT_EQ(lines.size(), 2u);
    for (const std::string& line : lines) EXPECT_TRUE(HasTimePrefix(line)) << line;
    EXPECT_EQ(lines[0].substr(22), "ini (frames.ini) loading fails. count=%n%s");
    EXPECT_EQ(lines[1].substr(22), "version info not found.");
}

TEST_F(TraceLogTest, TheWidePathWinsAndAnUnopenableFileLosesTheLine) {
    SetTraceLogPath(dir / "narrow.log", u"");
    // The wide copy below turns each byte into one UTF-16 unit, which is right as long as the
    // temporary path is ASCII.
    std::string wide = dir / "wide.log";
    SetTraceLogPath(dir / "narrow.log", std::u16string(wide.begin(), wide.end()));
    TraceLog("psb(%s) loading fails. %s\n", "b.psb", "shape");
    EXPECT_FALSE(std::filesystem::exists(dir / "narrow.log"));
    EXPECT_NE(support::temp_dir::read(wide).find("psb(b.psb) loading fails. shape\n"), std::string::npos);
    // The parent folder does not exist, so the file cannot be opened; the line is dropped and no
    // folder is made.
    SetTraceLogPath(dir / "missing/folder/x.log", u"");
    TraceLog("lost\n");
    EXPECT_FALSE(std::filesystem::exists(dir / "missing"));
}

// Lines written at once from several threads each come out whole, none inside another.
TEST_F(TraceLogTest, LinesOfSeveralThreadsNeverMix) {
    SetTraceLogPath(dir / "lumidrafts.log", u"");
    constexpr int kThreads = 6;
    constexpr int kEach = 200;
    std::vector<std::thread> threads;
    for (int t = 0; t < kThreads; ++t)
        threads.emplace_back([t] {
            // Each thread has its own letter and length, from 300 of 'a' to 550 of 'f', so a torn
            // or mixed line shows up as a wrong filler.
            const std::string filler(300 + t * 50, static_cast<char>('a' + t));
            for (int i = 0; i < kEach; ++i) TraceLog("pgt (%d) loading fails. %s %d\n", t, filler.c_str(), i);
        });
    for (std::thread& th : threads) th.join();
    std::vector<std::string> lines = Lines();
    ASSERT_EQ(lines.size(), static_cast<size_t>(kThreads * kEach));
    std::vector<int> next(kThreads, 0);
    for (const std::string& line : lines) {
        ASSERT_TRUE(HasTimePrefix(line)) << line.substr(0, 80);
        std::istringstream fields(line.substr(22));
        std::string pgt, thread, loading, fails, filler;
        int index = -1;
        fields >> pgt >> thread >> loading >> fails >> filler >> index;
        ASSERT_EQ(pgt + " " + loading + " " + fails, "pgt loading fails.") << line.substr(0, 80);
        // The field reads "(0)" to "(5)", so the digit at index 1 is the thread number; the range
        // check after it protects the index into next.
        ASSERT_EQ(thread.size(), 3u) << line.substr(0, 80);
        int t = thread[1] - '0';
        ASSERT_TRUE(t >= 0 && t < kThreads) << line.substr(0, 80);
        EXPECT_EQ(filler, std::string(300 + t * 50, static_cast<char>('a' + t)));
        EXPECT_EQ(index, next[t]++);  // each thread's lines in its own order
        EXPECT_TRUE(fields.eof() || fields.peek() == EOF);
    }
}

TEST(ProgramVersion, TheBuildsVersionAsFourCommaSeparatedParts) {
    // Each 32-bit half carries two 16-bit parts, the upper one first: 0x00030007 gives 3,7 and
    // 0x00000001 gives 0,1.
    EXPECT_EQ(FormatFileVersion(0x00030007, 0x00000001), "3,7,0,1");
    EXPECT_EQ(FormatFileVersion(0xFFFF0000, 0x0001FFFF), "65535,0,1,65535");
    DWORD high = 0, low = 0;
    ASSERT_TRUE(GetModuleFileVersion(high, low));
    std::string expected = LUMIDRAFTS_VERSION_TEXT;
    std::replace(expected.begin(), expected.end(), '.', ',');
    EXPECT_EQ(GetVersionString(), expected);
    EXPECT_EQ(FormatFileVersion(high, low), expected);
}

}  // namespace
