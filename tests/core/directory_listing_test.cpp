/*
 * Lists and removes a small real folder tree, with links, and compares the outcome with what was
 * built. The fixture makes a fresh tree for each test, with a second folder outside it that is
 * reached through a link. The tests cover filtering and order, the choice of folders to walk into,
 * links that lead back up, the cheaper listing of paths, the listing of one folder, and removal
 * that must not follow links.
 */
#include <gtest/gtest.h>
#include <unistd.h>

#include <algorithm>
#include <filesystem>

#include "core/file.h"
#include "support/temp_dir.h"

namespace fs = std::filesystem;

namespace {

// root/
//   B.txt  a.txt  c.md  .dot.txt
//   sub/  x.txt  deeper/y.txt
//   link -> outside folder (with keep.txt)
struct Listing : ::testing::Test {
    support::temp_dir dir;
    support::temp_dir outside;
    std::string root;
    void SetUp() override {
        root = dir / "root";
        fs::create_directories(root + "/sub/deeper");
        // Each file holds its own relative path as text, so sizes are known: "a.txt" is 5 bytes
        // long.
        for (const char* f : {"B.txt", "a.txt", "c.md", ".dot.txt", "sub/x.txt", "sub/deeper/y.txt"})
            support::temp_dir::write(root + "/" + f, f);
        support::temp_dir::write(outside / "keep.txt", "keep");
        fs::create_directory_symlink(outside.path(), root + "/link");
    }
    // Cuts the root and one slash off each path, so it suits only entries whose paths start with
    // the root.
    std::vector<std::string> relative(const std::vector<file_info>& entries) {
        std::vector<std::string> out;
        for (auto& e : entries) out.push_back(e.path.str().substr(root.size() + 1));
        return out;
    }
    // The pointer leads into the given vector and is good only while that vector is unchanged;
    // null means not listed.
    const file_info* find(const std::vector<file_info>& entries, const std::string& rel) {
        for (auto& e : entries)
            if (e.path == substring(root + "/" + rel)) return &e;
        return nullptr;
    }
};

TEST_F(Listing, FlatWithPatternSortedWithoutCase) {
    std::vector<file_info> out;
    arena text(4096);
    list_directory(root, "*.txt", false, nullptr, nullptr, out, text);
    // Plain byte order would put "B.txt" before "a.txt".
    EXPECT_EQ(relative(out), (std::vector<std::string>{".dot.txt", "a.txt", "B.txt"}));
    EXPECT_EQ(out[0].flags, uint32_t(file_info::hidden));
    EXPECT_EQ(out[1].size, 5);
}

TEST_F(Listing, RecursiveDescendsIntoFoldersThatDoNotMatch) {
    std::vector<file_info> out;
    arena text(4096);
    // The slash at the end of the root must not be doubled in the paths, or the relative names
    // would begin with one.
    list_directory(root + "/", "*.txt", true, nullptr, nullptr, out, text);
    // The pattern picks what is listed, not what is walked: "sub", "deeper" and "link" do not
    // match, yet their files appear. With no descend function, the link to the outside folder is
    // followed too.
    EXPECT_EQ(relative(out), (std::vector<std::string>{".dot.txt", "a.txt", "B.txt", "link/keep.txt",
                                                       "sub/deeper/y.txt", "sub/x.txt"}));
}

TEST_F(Listing, DescendFunctionAndLinkFlags) {
    std::vector<file_info> out;
    arena text(4096);
    std::vector<std::string> asked;
    // The lambda captures nothing and gets its list through the context pointer. It notes each
    // folder offered, then refuses those flagged no_descend, as "link" is.
    auto refuse_links = [](const file_info& e, void* ctx) {
        static_cast<std::vector<std::string>*>(ctx)->push_back(e.path.str());
        return (e.flags & file_info::no_descend) == 0;
    };
    list_directory(root, "", true, refuse_links, &asked, out, text);
    EXPECT_EQ(asked.size(), 3u);  // sub, sub/deeper, link
    // Refusing a folder keeps its contents out, but the folder itself is still listed.
    EXPECT_EQ(find(out, "link/keep.txt"), nullptr);
    ASSERT_NE(find(out, "link"), nullptr);
    EXPECT_EQ(find(out, "link")->flags, uint32_t(file_info::directory | file_info::no_descend));
    ASSERT_NE(find(out, "sub"), nullptr);
    EXPECT_EQ(find(out, "sub")->flags, uint32_t(file_info::directory));
    EXPECT_EQ(find(out, "sub")->size, 0);
}

// Links back up the tree (to the folder itself and to the root) are listed, but never walked
// into, even when the descend function would: the walk ends and each real folder comes once.
TEST_F(Listing, LinksBackUpTheTreeAreListedButNotWalked) {
    // Link targets are relative to the folder holding the link: "." is "sub" itself, and "../.."
    // from "sub/deeper" is the root.
    fs::create_directory_symlink(".", root + "/sub/self");
    fs::create_directory_symlink("../..", root + "/sub/deeper/up");
    std::vector<file_info> out;
    arena text(4096);
    int asked = 0;
    auto always = [](const file_info&, void* ctx) {
        ++*static_cast<int*>(ctx);
        return true;
    };
    list_directory(root, "", true, always, &asked, out, text);
    EXPECT_EQ(relative(out),
              (std::vector<std::string>{".dot.txt", "a.txt", "B.txt", "c.md", "link", "link/keep.txt", "sub",
                                        "sub/deeper", "sub/deeper/up", "sub/deeper/y.txt", "sub/self", "sub/x.txt"}));
    // The links "self" and "up" are not even offered to the function, or the count would be five.
    EXPECT_EQ(asked, 3);  // sub, sub/deeper, link
}

// The listing of paths and kinds walks as the full listing does, links to files and folders
// and links back up the tree included: the same paths with the same flags, and the same folders
// offered to the descend function; only the regular files' sizes and times go unread.
TEST_F(Listing, PathListingGivesThePathsAndKindsOfTheFullListing) {
    fs::create_directory_symlink("../..", root + "/sub/deeper/up");
    fs::create_symlink(root + "/a.txt", root + "/sub/to_a.txt");
    // The target does not exist, so the two listings must also agree on a link that leads nowhere.
    fs::create_symlink(root + "/gone.txt", root + "/sub/dangling.txt");
    std::vector<file_info> full, paths;
    arena text(4096);
    std::vector<std::string> asked_full, asked_paths;
    auto refuse_links = [](const file_info& e, void* ctx) {
        static_cast<std::vector<std::string>*>(ctx)->push_back(e.path.str());
        return (e.flags & file_info::no_descend) == 0;
    };
    list_directory(root, "", true, refuse_links, &asked_full, full, text);
    list_directory_paths(root, refuse_links, &asked_paths, paths, text);
    EXPECT_EQ(relative(paths), relative(full));
    EXPECT_EQ(asked_paths, asked_full);
    // Stops the test here if the counts differ, since the loop uses one index for both lists.
    ASSERT_EQ(paths.size(), full.size());
    for (size_t i = 0; i < paths.size(); ++i) {
        SCOPED_TRACE(paths[i].path.str());
        EXPECT_EQ(paths[i].flags, full[i].flags);
    }
    ASSERT_NE(find(paths, "sub/to_a.txt"), nullptr);
    EXPECT_EQ(find(paths, "sub/to_a.txt")->size, 5);  // a link is looked at, and what it names
    // The size of a regular file was not read, and -1 tells that apart from an empty file's 0.
    EXPECT_EQ(find(paths, "a.txt")->size, -1);
}

TEST_F(Listing, SingleDirectoryGivesNamesAndFolderIdentities) {
    std::vector<file_info> out;
    arena text(4096);
    list_single_directory(root, out, text);
    std::vector<std::string> names;
    for (auto& e : out) names.push_back(e.path.str());
    // Sorted here so that the check does not depend on the order of the listing. This sort goes by
    // bytes, so "B.txt" comes before "a.txt", unlike in the recursive listing.
    std::sort(names.begin(), names.end());
    EXPECT_EQ(names, (std::vector<std::string>{".dot.txt", "B.txt", "a.txt", "c.md", "link", "sub"}));
    for (auto& e : out) {
        SCOPED_TRACE(e.path.str());
        // The link to a folder counts as a directory here and must have an index as well.
        if (e.is_directory()) EXPECT_NE(e.file_index, 0u);
        else EXPECT_EQ(e.file_index, 0u);
    }
    // This switch is shared by the whole process, so it is put back right after the call, before
    // any check, and later tests see the usual setting.
    ignore_inodes = true;
    // Emptied so that the last loop sees only entries from the second listing; the first one's
    // folders have nonzero indexes.
    out.clear();
    list_single_directory(root, out, text);
    ignore_inodes = false;
    for (auto& e : out) EXPECT_EQ(e.file_index, 0u);
}

TEST_F(Listing, MissingFolderListsNothing) {
    std::vector<file_info> out;
    arena text(4096);
    list_directory(root + "/none", "", true, nullptr, nullptr, out, text);
    // Both listings get the same vector, so one check at the end covers them.
    list_single_directory(root + "/none", out, text);
    EXPECT_TRUE(out.empty());
}

TEST_F(Listing, RemoveTreeKeepsWhatLinksPointTo) {
    // The tree now has a link to a file as well as one to a folder, and removal must delete both
    // links without touching their targets.
    support::temp_dir::write(outside / "file.txt", "f");
    fs::create_symlink(outside / "file.txt", root + "/sub/file_link");
    remove_tree(root.c_str());
    EXPECT_FALSE(fs::exists(fs::symlink_status(root)));
    EXPECT_EQ(support::temp_dir::read(outside / "keep.txt"), "keep");
    EXPECT_EQ(support::temp_dir::read(outside / "file.txt"), "f");
}

TEST_F(Listing, RemoveTreeOfALinkRemovesOnlyTheLink) {
    std::string link = root + "/link";
    remove_tree(link.c_str());
    // Looks at the link itself. A check that followed it would also say "gone" for a link left
    // behind whose target had been deleted.
    EXPECT_FALSE(fs::exists(fs::symlink_status(link)));
    EXPECT_EQ(support::temp_dir::read(outside / "keep.txt"), "keep");
}

}  // namespace
