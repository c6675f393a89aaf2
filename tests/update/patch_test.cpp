#include "update/patch.h"

#include <gtest/gtest.h>

#include "support/temp_dir.h"
#include "update/digest.h"
#include "update_fixtures.h"

using namespace update_fixtures;

namespace {

std::string run_bspatch(const std::string& old, int64_t new_length, const std::string& patch, int* result = nullptr) {
    std::string out(static_cast<size_t>(new_length), '\0');
    patch_stream s(patch.data(), patch.size());
    int r = bspatch(old.data(), static_cast<int64_t>(old.size()), out.data(), new_length, s);
    if (result) *result = r;
    return out;
}

TEST(Bspatch, Blocks) {
    std::string copy_only;
    append_block(copy_only, 0, 5, 0, "", "hello");
    int r = -2;
    EXPECT_EQ(run_bspatch("", 5, copy_only, &r), "hello");
    EXPECT_EQ(r, 0);

    std::string diff;  // "abc" + {1,1,1} = "bcd", then seek back over the old data and add again
    append_block(diff, 3, 0, -3, std::string("\x01\x01\x01", 3), "");
    append_block(diff, 2, 1, 0, std::string("\0\0", 2), "!");
    EXPECT_EQ(run_bspatch("abc", 6, diff, &r), "bcdab!");
    EXPECT_EQ(r, 0);

    std::string outside;  // an old position past the old data adds nothing
    append_block(outside, 0, 0, 10, "", "");
    append_block(outside, 2, 0, 0, "xy", "");
    EXPECT_EQ(run_bspatch("abc", 2, outside, &r), "xy");
    EXPECT_EQ(r, 0);
}

TEST(Bspatch, MalformedBlocksFail) {
    struct {
        const char* what;
        std::string patch;
        int64_t new_length;
    } cases[] = {
        {"negative add",
         [] {
             std::string p;
             append_block(p, -1, 2, 0, "", "ab");
             return p;
         }(),
         2},
        {"copy past len",
         [] {
             std::string p;
             append_block(p, 0, 6, 0, "", "abcdef");
             return p;
         }(),
         5},
        {"add past len",
         [] {
             std::string p;
             append_block(p, 6, 0, 0, "abcdef", "");
             return p;
         }(),
         5},
        {"short control", std::string(20, '\0'), 1},
        {"short extra",
         [] {
             std::string p;
             append_block(p, 0, 4, 0, "", "ab");
             return p;
         }(),
         4},
        {"huge seek",
         [] {
             std::string p;
             append_block(p, 0, 1, INT64_MAX, "", "a");
             append_block(p, 0, 1, INT64_MAX, "", "b");
             return p;
         }(),
         3},
    };
    for (const auto& c : cases) {
        int r = 0;
        run_bspatch("abc", c.new_length, c.patch, &r);
        EXPECT_EQ(r, -1) << c.what;
    }
    int r = -2;
    run_bspatch("", 0, "", &r);
    EXPECT_EQ(r, 0) << "an empty result reads nothing";
}

TEST(Bspatch, NegativeZeroReadsAsZero) {
    std::string p;
    append_integer(p, 0, true);  // add 0, last byte 0x80
    append_integer(p, 3);
    append_integer(p, 0, true);
    p += "abc";
    ASSERT_EQ(static_cast<unsigned char>(p[7]), 0x80);
    int r = -2;
    EXPECT_EQ(run_bspatch("", 3, p, &r), "abc");
    EXPECT_EQ(r, 0);
}

struct PatchBuild : ::testing::Test {
    std::string unchanged = "same bytes", old_text = "old text", new_text = "new text, longer", added = "brand new";
    std::vector<manifest_file> files{file_of("keep", unchanged, 4), file_of("sub/changed", new_text),
                                     file_of("added", added)};
    pack_archive installed, patch;
    void SetUp() override {
        pack_add(installed, "keep", unchanged.data(), unchanged.size(), 0);
        pack_add(installed, "sub/changed", old_text.data(), old_text.size(), 0);
        std::string p = make_patch(old_text, new_text);
        pack_add(patch, "sub/changed", p.data(), p.size(), 0);
        p = make_patch("", added);
        pack_add(patch, "added", p.data(), p.size(), 0);
        std::string bogus = "not a patch";  // would fail if used: the installed copy wins
        pack_add(patch, "keep", bogus.data(), bogus.size(), 0);
    }
};

TEST_F(PatchBuild, PatchRebuildsChangedAndNewFilesAndTakesOverUnchangedOnes) {
    pack_archive out;
    ASSERT_TRUE(patch_pak(files, installed, patch, out));
    EXPECT_TRUE(verify_pack_against_manifest(files, out));
    pack_entry e;
    ASSERT_TRUE(pack_find(out, "keep", e));
    EXPECT_EQ(e.flags, 4u);
    ASSERT_TRUE(pack_find(out, "sub/changed", e));
    EXPECT_EQ(std::string(e.data, e.length), new_text);
}

TEST_F(PatchBuild, SameLengthDifferentDigestIsPatchedAgainstTheInstalledBytes) {
    std::string other = "abcdefgh";
    std::string target = "abcdefgX";
    pack_archive inst, p, out;
    pack_add(inst, "f", other.data(), other.size(), 0);
    std::string d = make_patch(other, target);
    pack_add(p, "f", d.data(), d.size(), 0);
    ASSERT_TRUE(patch_pak({file_of("f", target)}, inst, p, out));
    pack_entry e;
    ASSERT_TRUE(pack_find(out, "f", e));
    EXPECT_EQ(std::string(e.data, e.length), target);
}

TEST_F(PatchBuild, PatchFailures) {
    pack_archive out;
    auto missing = files;
    missing.push_back(file_of("nowhere", "x"));
    EXPECT_FALSE(patch_pak(missing, installed, patch, out));
    EXPECT_TRUE(out.empty());

    auto wrong = files;
    wrong[2].sha = sha256_hex(std::string("something else"));
    EXPECT_FALSE(patch_pak(wrong, installed, patch, out));

    EXPECT_TRUE(patch_pak({}, installed, patch, out));
    EXPECT_TRUE(out.empty());
}

TEST_F(PatchBuild, VerifyComparesEveryMember) {
    pack_archive out;
    ASSERT_TRUE(patch_pak(files, installed, patch, out));
    struct {
        const char* what;
        void (*change)(manifest_file&);
    } cases[] = {
        {"len", [](manifest_file& f) { f.len += 1; }},
        {"flags", [](manifest_file& f) { f.flags ^= 1; }},
        {"sha", [](manifest_file& f) { f.sha[0] = f.sha[0] == '0' ? '1' : '0'; }},
        {"upper-case sha",
         [](manifest_file& f) {
             for (char& c : f.sha) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
         }},
        {"name", [](manifest_file& f) { f.name += "x"; }},
    };
    for (const auto& c : cases) {
        auto changed = files;
        c.change(changed[1]);
        EXPECT_FALSE(verify_pack_against_manifest(changed, out)) << c.what;
    }
}

TEST_F(PatchBuild, WriteCreatesSubfoldersAndRefusesBadTargets) {
    support::temp_dir dir;
    pack_archive out;
    ASSERT_TRUE(patch_pak(files, installed, patch, out));
    EXPECT_FALSE(write_pack_files(files, out, "relative/Update"));
    ASSERT_TRUE(write_pack_files(files, out, dir / "Update"));
    EXPECT_EQ(support::temp_dir::read(dir / "Update/sub/changed"), new_text);
    EXPECT_EQ(support::temp_dir::read(dir / "Update/added"), added);

    pack_archive evil;
    pack_add(evil, "../escaped", "x", 1, 0);
    EXPECT_FALSE(write_pack_files({file_of("../escaped", "x")}, evil, dir / "Update"));
    EXPECT_FALSE(std::filesystem::exists(dir / "escaped"));
}

}  // namespace
