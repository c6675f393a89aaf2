// The byte scans of the search give what a byte at a time gives, at both widths: at every place
// of a vector and its tail, in texts long enough for the counters to be summed more than once.
#include <gtest/gtest.h>

#include <string>
#include <string_view>
#include <vector>

#include "quillet_text/find_in_files_bytes.h"

namespace {

struct scans {
    const char* name;
    bool (*look_binary)(const uint8_t*, size_t);
    size_t (*line_ends)(const uint8_t*, size_t);
    const uint8_t* (*find_run)(const uint8_t*, size_t, const byte_run&);
};

const scans widths[] = {
    {"as the processor allows", bytes_look_binary, count_line_ends, find_byte_run},
    {"sixteen bytes", narrow_byte_scans::bytes_look_binary, narrow_byte_scans::count_line_ends,
     narrow_byte_scans::find_byte_run},
};

const uint8_t* bytes_of(const std::string& s) { return reinterpret_cast<const uint8_t*>(s.data()); }

TEST(FindInFilesBytes, ControlCharactersMarkBinaryAtEveryPlace) {
    for (const scans& w : widths) {
        SCOPED_TRACE(w.name);
        for (size_t size : {size_t(1), size_t(15), size_t(31), size_t(33), size_t(70), size_t(4200)}) {
            // Text controls, bytes above ASCII and the space never mark it.
            std::string text(size, 'x');
            for (size_t k = 0; k < size; ++k) text[k] = "a\t\n\r\f\x03\xC3\xA9 ~\x7F"[k % 11];
            EXPECT_FALSE(w.look_binary(bytes_of(text), size)) << size;
            for (size_t at : {size_t(0), size / 2, size - 1}) {
                for (char c : {'\0', '\x01', '\x0B', '\x0E', '\x1B', '\x1F'}) {
                    std::string bytes = text;
                    bytes[at] = c;
                    EXPECT_TRUE(w.look_binary(bytes_of(bytes), size)) << size << " at " << at << " " << int(c);
                }
            }
        }
        EXPECT_FALSE(w.look_binary(nullptr, 0));
    }
}

TEST(FindInFilesBytes, LineEndsAreCountedInAnyDensity) {
    std::vector<std::string> texts = {"", "\n", "no line end", std::string(100, '\n'), "a\nb\r\nc\n\n"};
    // All line ends: every byte counter of the wide scan fills to its limit before it is summed.
    texts.push_back(std::string(255 * 32 * 3 + 7, '\n'));
    std::string mixed;
    for (int i = 0; i < 5000; ++i) mixed += i % 7 == 0 ? "\n" : i % 3 ? "line of text\n" : "\xC3\xA9\n\n";
    texts.push_back(mixed);
    for (const scans& w : widths) {
        SCOPED_TRACE(w.name);
        for (const std::string& t : texts) {
            for (size_t skip : {size_t(0), size_t(1), size_t(5)}) {
                if (skip > t.size()) continue;
                size_t expected = 0;
                for (size_t k = skip; k < t.size(); ++k) expected += t[k] == '\n';
                EXPECT_EQ(w.line_ends(bytes_of(t) + skip, t.size() - skip), expected) << t.size() << " from " << skip;
            }
        }
    }
}

TEST(FindInFilesBytes, RunsAreFoundWhereTheyFirstStand) {
    // The run's first and last bytes are common here, and it stands at the vector bounds and ends.
    std::string hay;
    for (int i = 0; i < 300; ++i) hay += "report_error(" + std::to_string(i % 13) + ") ";
    const std::string runs[] = {"r", "re", "report_error(9", "report_error(12)", "(1", ") r", "zz", "or(8) report"};
    for (const scans& w : widths) {
        SCOPED_TRACE(w.name);
        for (const std::string& run : runs) {
            for (size_t from = 0; from < 80; ++from) {
                for (size_t cut : {size_t(0), size_t(3), size_t(40)}) {
                    const std::string_view h = std::string_view(hay).substr(from, hay.size() - from - cut);
                    const size_t expected = h.find(run);
                    const uint8_t* found = w.find_run(bytes_of(hay) + from, h.size(), byte_run(run));
                    if (expected == std::string_view::npos) EXPECT_EQ(found, nullptr) << run << " from " << from;
                    else EXPECT_EQ(found, bytes_of(hay) + from + expected) << run << " from " << from;
                }
            }
        }
        const std::string short_hay = "abc";
        EXPECT_EQ(w.find_run(bytes_of(short_hay), 3, byte_run("abcd")), nullptr);
    }
}

}  // namespace
