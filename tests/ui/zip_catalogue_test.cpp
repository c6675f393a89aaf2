#include "ui/zip_catalogue.h"

#include <gtest/gtest.h>

#include <ctime>
#include <filesystem>

#include "core/byte_writer.h"
#include "support/temp_dir.h"
#include "ui/name_order.h"
#include "zip_builder.h"

namespace {

std::vector<std::string> names(const std::vector<const zip_entry*>& entries) {
    std::vector<std::string> out;
    for (const zip_entry* e : entries) out.push_back(e->name.str());
    return out;
}

std::string directory_of(const zip_catalogue& z) {
    byte_writer w;
    z.write_directory(w);
    return std::string(reinterpret_cast<const char*>(w.data()), w.size());
}

std::string read(zip_catalogue& z, const std::string& name, uint64_t limit = 1 << 24) {
    inline_buffer out;
    if (!z.read(name, out, limit)) return "<failed>";
    return out.str();
}

class ZipCatalogue : public ::testing::Test {
protected:
    std::string archive(const std::vector<zip_member>& members, const std::string& name = "Pkg.quillet-package") {
        std::string path = dir / name;
        EXPECT_TRUE(write_zip(path, members));
        return path;
    }
    support::temp_dir dir;
};

TEST_F(ZipCatalogue, ListsSortedEntriesWithSizesTimesAndBytes) {
    std::string path = archive({{"b/Second.json", "22"}, {"a.json", "1"}, {"B/third.tmLanguage", "333"}});
    zip_catalogue z(path, compare_package_names, nullptr);
    std::vector<const zip_entry*> all;
    z.find("", all);
    EXPECT_EQ(names(all), (std::vector<std::string>{"a.json", "b/Second.json", "B/third.tmLanguage"}));

    file_info info;
    ASSERT_TRUE(z.stat("b/Second.json", info));
    EXPECT_EQ(info.path, substring("b/Second.json"));
    EXPECT_EQ(info.size, 2);
    std::tm day{};
    day.tm_mday = 4;
    day.tm_mon = 2;
    day.tm_year = 121;
    day.tm_isdst = -1;
    int64_t expected = (int64_t(std::mktime(&day)) + 5 * 3600 + 6 * 60 + 8 + 11644473600LL) * 10000000LL;
    EXPECT_EQ(info.modification_time, expected);
    EXPECT_EQ(info.creation_time, 0);
    EXPECT_EQ(info.flags, 0u);

    EXPECT_EQ(read(z, "B/third.tmLanguage"), "333");
    EXPECT_EQ(read(z, "a.json"), "1");
    EXPECT_EQ(read(z, "missing.json"), "<failed>");
    EXPECT_FALSE(z.stat("missing.json", info));
}

TEST_F(ZipCatalogue, FindMatchesTheLastNameComponentInSubfolders) {
    std::string path = archive({{"Syntax/C.tmLanguage", "c"}, {"Go.tmLanguage", "g"}, {"tmLanguage.txt", "t"}});
    zip_catalogue z(path, compare_package_names, nullptr);
    std::vector<const zip_entry*> found;
    z.find("*.tmLanguage", found);
    EXPECT_EQ(names(found), (std::vector<std::string>{"Go.tmLanguage", "Syntax/C.tmLanguage"}));
}

TEST_F(ZipCatalogue, NamesDifferingInCaseStayApartAndAdjacent) {
    std::string path =
        archive({{"Default.quillet-keymap", "upper"}, {"b.json", "b"}, {"default.quillet-keymap", "lower"}});
    zip_catalogue z(path, compare_package_names, nullptr);
    std::vector<const zip_entry*> all;
    z.find("", all);
    EXPECT_EQ(names(all), (std::vector<std::string>{"b.json", "Default.quillet-keymap", "default.quillet-keymap"}));
    EXPECT_EQ(read(z, "Default.quillet-keymap"), "upper");
    EXPECT_EQ(read(z, "default.quillet-keymap"), "lower");
    EXPECT_EQ(z.find_entry("DEFAULT.quillet-keymap"), nullptr);
}

TEST_F(ZipCatalogue, EntriesThatCouldLeaveThePackageAreLeftOut) {
    std::string path = archive({{"ok/fine.json", "1"},
                                {"../escape.json", "2"},
                                {"a/../../escape.json", "3"},
                                {"/absolute.json", "4"},
                                {"back\\slash.json", "5"},
                                {"C:drive.json", "6"},
                                {"a//empty.json", "7"},
                                {"./dot.json", "8"},
                                {"folder/", ""},
                                {"two..dots.json", "9"}});
    zip_catalogue z(path, compare_package_names, nullptr);
    std::vector<const zip_entry*> all;
    z.find("", all);
    EXPECT_EQ(names(all), (std::vector<std::string>{"ok/fine.json", "two..dots.json"}));
}

TEST_F(ZipCatalogue, AnEntryWhoseChecksumDoesNotMatchFailsItsRead) {
    std::string path = archive({{"good.json", "good"}, {"bad.json", "damaged bytes", true}});
    zip_catalogue z(path, compare_package_names, nullptr);
    EXPECT_EQ(read(z, "bad.json"), "<failed>");
    char* block = reinterpret_cast<char*>(1);
    uint64_t size = 9;
    EXPECT_FALSE(z.read_to_block("bad.json", block, size, 1 << 24));
    EXPECT_EQ(block, nullptr);
    EXPECT_EQ(size, 0u);
    EXPECT_EQ(read(z, "good.json"), "good");
}

TEST_F(ZipCatalogue, ReadToBlockGivesTheBytes) {
    std::string path = archive({{"a.json", "abc"}, {"empty.json", ""}});
    zip_catalogue z(path, compare_package_names, nullptr);
    for (auto [name, bytes] : {std::pair<const char*, const char*>{"a.json", "abc"}, {"empty.json", ""}}) {
        char* block = nullptr;
        uint64_t size = 99;
        ASSERT_TRUE(z.read_to_block(name, block, size, 100)) << name;
        EXPECT_EQ(std::string(block, size), bytes);
        delete[] block;
    }
}

TEST_F(ZipCatalogue, AFileThatIsNotAnArchiveHasNoEntries) {
    std::string path = dir / "junk.quillet-package";
    support::temp_dir::write(path, "this is not a zip file");
    zip_catalogue z(path, compare_package_names, nullptr);
    EXPECT_TRUE(z.entries().empty());
    EXPECT_EQ(read(z, "a.json"), "<failed>");
    zip_catalogue missing(dir / "missing.quillet-package", compare_package_names, nullptr);
    EXPECT_TRUE(missing.entries().empty());
}

TEST_F(ZipCatalogue, TheCachedDirectoryHasTheDocumentedLayout) {
    std::string path = archive({{"b/c", "xyz"}, {"a", "1"}});
    zip_catalogue z(path, compare_package_names, nullptr);
    std::string d = directory_of(z);
    ASSERT_EQ(d.size(), 72u);
    EXPECT_EQ(d.substr(0, 9), std::string("\x02\0\0\0\x01\0\0\0a", 9));
    const zip_entry& a = z.entries()[0];
    byte_writer w;
    w.write_u32(a.crc);
    w.write_u64(1);
    w.write_u64(uint64_t(a.modification_time));
    w.write_u32(a.directory_position);
    w.write_u32(a.entry_number);
    EXPECT_EQ(d.substr(9, 28), std::string(reinterpret_cast<const char*>(w.data()), w.size()));
    EXPECT_EQ(d.substr(37, 7), std::string("\x03\0\0\0b/c", 7));
}

TEST_F(ZipCatalogue, ACatalogueFromItsCachedDirectoryOpensTheArchiveAtTheFirstReadOnly) {
    std::string path = archive({{"a.json", "aaa"}, {"b.json", "bbb"}});
    std::string cached = directory_of(zip_catalogue(path, compare_package_names, nullptr));

    zip_catalogue z(path, compare_package_names, &cached);
    EXPECT_EQ(directory_of(z), cached);
    EXPECT_EQ(read(z, "a.json"), "aaa");
    // The handle opened by the first read keeps serving after the file is gone.
    std::filesystem::remove(path);
    EXPECT_EQ(read(z, "b.json"), "bbb");
}

TEST_F(ZipCatalogue, AnEntryAboveTheLimitFailsWithoutOpeningTheArchive) {
    std::string big(20 << 20, 'x');
    std::string path = archive({{"big.bin", big}, {"small.json", "s"}});
    std::string cached = directory_of(zip_catalogue(path, compare_package_names, nullptr));
    zip_catalogue z(path, compare_package_names, &cached);
    EXPECT_EQ(read(z, "big.bin", 16 << 20), "<failed>");
    std::filesystem::remove(path);
    // Had the refused read opened the archive, this one would still find it.
    EXPECT_EQ(read(z, "small.json"), "<failed>");
}

TEST_F(ZipCatalogue, ACachedDirectoryOutOfStepWithTheArchiveFailsItsReads) {
    std::string path = archive({{"a.json", "aaa"}, {"b.json", "bbb"}});
    std::string cached = directory_of(zip_catalogue(path, compare_package_names, nullptr));
    archive({{"b.json", "other"}, {"a.json", "changed"}});
    zip_catalogue z(path, compare_package_names, &cached);
    EXPECT_EQ(read(z, "a.json"), "<failed>");
    EXPECT_EQ(read(z, "b.json"), "<failed>");
}

TEST_F(ZipCatalogue, ATruncatedCachedDirectoryGivesWhatItHolds) {
    std::string path = archive({{"a.json", "aaa"}, {"b.json", "bbb"}});
    std::string cached = directory_of(zip_catalogue(path, compare_package_names, nullptr));
    // The second entry keeps its name and checksum; its other fields are cut off.
    std::string cut = cached.substr(0, 4 + 38 + 4 + 6 + 4);
    cut[0] = '\xFF';  // the count claims far more entries than follow
    zip_catalogue z(path, compare_package_names, &cut);
    ASSERT_EQ(z.entries().size(), 2u);
    EXPECT_EQ(z.entries()[1].name, substring("b.json"));
    EXPECT_EQ(z.entries()[1].size, 0u);
    EXPECT_EQ(read(z, "a.json"), "aaa");
    EXPECT_EQ(read(z, "b.json"), "<failed>");
}

}  // namespace
