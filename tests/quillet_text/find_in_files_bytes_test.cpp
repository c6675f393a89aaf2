// The byte scans of the search give what a byte at a time gives, on each vector unit: at every place
// of a vector and its tail, in texts long enough for the counters to be summed more than once.
#include <gtest/gtest.h>

#include <cctype>

#include <string>
#include <string_view>
#include <vector>

#include "quillet_text/find_in_files_bytes.h"

namespace {

// Each scan on one vector unit while it lives, then on the widest again.
struct scans_on {
    explicit scans_on(vector_unit unit) { EXPECT_EQ(use_byte_scan_vector_unit(unit), unit); }
    ~scans_on() { use_byte_scan_vector_unit(vector_unit::avx512); }
};

// Every unit the scans have that the processor has too (AVX-512 would give AVX2 again).
std::vector<vector_unit> units() {
    std::vector<vector_unit> all = available_vector_units();
    std::erase(all, vector_unit::avx512);
    return all;
}

const uint8_t* bytes_of(const std::string& s) { return reinterpret_cast<const uint8_t*>(s.data()); }

TEST(FindInFilesBytes, ControlCharactersMarkBinaryAtEveryPlace) {
    for (vector_unit unit : units()) {
        SCOPED_TRACE(vector_unit_name(unit));
        const scans_on on(unit);
        for (size_t size : {size_t(1), size_t(15), size_t(31), size_t(33), size_t(70), size_t(4200)}) {
            // Text controls, bytes above ASCII and the space never mark it.
            std::string text(size, 'x');
            for (size_t k = 0; k < size; ++k) text[k] = "a\t\n\r\f\x03\xC3\xA9 ~\x7F"[k % 11];
            EXPECT_FALSE(bytes_look_binary(bytes_of(text), size)) << size;
            for (size_t at : {size_t(0), size / 2, size - 1}) {
                for (char c : {'\0', '\x01', '\x0B', '\x0E', '\x1B', '\x1F'}) {
                    std::string bytes = text;
                    bytes[at] = c;
                    EXPECT_TRUE(bytes_look_binary(bytes_of(bytes), size)) << size << " at " << at << " " << int(c);
                }
            }
        }
        EXPECT_FALSE(bytes_look_binary(nullptr, 0));
    }
}

TEST(FindInFilesBytes, LineEndsAreCountedInAnyDensity) {
    std::vector<std::string> texts = {"", "\n", "no line end", std::string(100, '\n'), "a\nb\r\nc\n\n"};
    // All line ends: every byte counter of the wide scan fills to its limit before it is summed.
    texts.push_back(std::string(255 * 32 * 3 + 7, '\n'));
    std::string mixed;
    for (int i = 0; i < 5000; ++i) mixed += i % 7 == 0 ? "\n" : i % 3 ? "line of text\n" : "\xC3\xA9\n\n";
    texts.push_back(mixed);
    for (vector_unit unit : units()) {
        SCOPED_TRACE(vector_unit_name(unit));
        const scans_on on(unit);
        for (const std::string& t : texts) {
            for (size_t skip : {size_t(0), size_t(1), size_t(5)}) {
                if (skip > t.size()) continue;
                size_t expected = 0;
                for (size_t k = skip; k < t.size(); ++k) expected += t[k] == '\n';
                EXPECT_EQ(count_line_ends(bytes_of(t) + skip, t.size() - skip), expected)
                    << t.size() << " from " << skip;
            }
        }
    }
}

TEST(FindInFilesBytes, RunsAreFoundWhereTheyFirstStand) {
    // The run's first and last bytes are common here, and it stands at the vector bounds and ends.
    std::string hay;
    for (int i = 0; i < 300; ++i) hay += "report_error(" + std::to_string(i % 13) + ") ";
    const std::string runs[] = {"r", "re", "report_error(9", "report_error(12)", "(1", ") r", "zz", "or(8) report"};
    for (vector_unit unit : units()) {
        SCOPED_TRACE(vector_unit_name(unit));
        const scans_on on(unit);
        for (const std::string& run : runs) {
            for (size_t from = 0; from < 80; ++from) {
                for (size_t cut : {size_t(0), size_t(3), size_t(40)}) {
                    const std::string_view h = std::string_view(hay).substr(from, hay.size() - from - cut);
                    const size_t expected = h.find(run);
                    const uint8_t* found = find_byte_run(bytes_of(hay) + from, h.size(), byte_run(run));
                    if (expected == std::string_view::npos) EXPECT_EQ(found, nullptr) << run << " from " << from;
                    else EXPECT_EQ(found, bytes_of(hay) + from + expected) << run << " from " << from;
                }
            }
        }
        const std::string short_hay = "abc";
        EXPECT_EQ(find_byte_run(bytes_of(short_hay), 3, byte_run("abcd")), nullptr);
    }
}

// A place holds the run ignoring case when each of its bytes is ASCII and folds to the run's.
size_t find_ignoring_case(std::string_view hay, std::string_view run) {
    for (size_t at = 0; at + run.size() <= hay.size(); ++at) {
        size_t k = 0;
        while (k < run.size() && static_cast<unsigned char>(hay[at + k]) < 0x80 &&
               std::tolower(static_cast<unsigned char>(hay[at + k])) ==
                   std::tolower(static_cast<unsigned char>(run[k])))
            ++k;
        if (k == run.size()) return at;
    }
    return std::string_view::npos;
}

TEST(FindInFilesBytes, RunsIgnoringCaseAreFoundWhereTheyFirstStandInEitherCase) {
    // Letters of both cases, the bytes that differ from a letter by 0x20 alone ("@", "[", "`",
    // "{", and those above ASCII whose low bits are a letter's), at the vector bounds and ends.
    std::string hay;
    const char* pieces[] = {"NullPtr ", "nullptr", "@[`{", "\xC3\x8E\xEE", "nULLpTR(", "n\xF5llptr ", "ptr->nul ", "X"};
    for (int i = 0; i < 400; ++i) hay += pieces[(i * 7 + i / 3) % 8];
    const std::string runs[] = {"n",    "N",        "@",        "nullptr", "NULLPTR", "null`", "nulL{",
                                "ptr(", "r->nul x", "@[`{nULL", "zz",      "`",       "{n"};
    for (vector_unit unit : units()) {
        SCOPED_TRACE(vector_unit_name(unit));
        const scans_on on(unit);
        for (const std::string& run : runs) {
            for (size_t from = 0; from < 70; ++from) {
                for (size_t cut : {size_t(0), size_t(1), size_t(5), size_t(37)}) {
                    const std::string_view h = std::string_view(hay).substr(from, hay.size() - from - cut);
                    const size_t expected = find_ignoring_case(h, run);
                    const uint8_t* found = find_byte_run(bytes_of(hay) + from, h.size(), byte_run(run, true));
                    if (expected == std::string_view::npos) EXPECT_EQ(found, nullptr) << run << " from " << from;
                    else EXPECT_EQ(found, bytes_of(hay) + from + expected) << run << " from " << from;
                }
            }
        }
        // The same letters above ASCII never stand for them.
        const std::string above = "\xCE\xF5\xCC\xCC";
        EXPECT_EQ(find_byte_run(bytes_of(above), above.size(), byte_run("null", true)), nullptr);
    }
}

}  // namespace
