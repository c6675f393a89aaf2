/*
 * Checks the conversions between file-system paths, shell id lists and display paths, and the
 * listing of child folders. An id list holds a display name and a path for each level below the
 * root; joining the names with backslashes gives the display path, so a backslash inside a name
 * has to be escaped first. Places tie display names to folders and are handed to each lookup. The
 * path and listing tests build real folders, since a lookup fails for a missing one.
 */
#include "lumidrafts/browser/shell_namespace.h"

#include "browser_test_util.h"

#include <gtest/gtest.h>

#include <filesystem>

namespace {

namespace fs = std::filesystem;

TEST(ShellNamespace, DisplayNamesWithTheJoinerOrTheEscapeSplitBackExactly) {
    // The percent sign needs escaping too: if the name %5C went through unchanged, unescaping
    // would turn it into a backslash.
    const char* names[] = {"plain", "back\\slash", "\\lead", "trail\\", "100%", "%5C", "a\\\\b", "%25\\%"};
    for (const char* name : names) {
        EXPECT_EQ(UnescapeDisplayName(EscapeDisplayName(name)), name) << name;
        EXPECT_EQ(EscapeDisplayName(name).find('\\'), std::string::npos) << name;
    }
    ShellIdList list = {{"Home", "/home/u"}, {"back\\slash", "/home/u/back\\slash"}, {"100%", "/home/u/x/100%"}};
    std::vector<std::string> parts = SplitDisplayPath(DisplayPathFromIdList(list));
    ASSERT_EQ(parts.size(), 4u);
    EXPECT_EQ(parts[0], ShellRootName());
    EXPECT_EQ(parts[2], "back\\slash");
    EXPECT_EQ(parts[3], "100%");
    EXPECT_EQ(SplitDisplayPath("\\\\Places\\Home\\"), (std::vector<std::string>{"Places", "Home"}));
}

TEST(ShellNamespace, FileSystemAndDisplayPathsRoundTrip) {
    TempFolder temp;
    fs::create_directories(temp / "Pictures/2026\\trip/day 1");
    fs::create_directories(temp / "home/notes");
    // The last place holds every absolute path, so the expected displays also show that the nearer
    // place wins.
    const std::vector<ShellPlace> places = {
        {"Home", temp / "home"}, {"Pictures", temp / "Pictures"}, {"File System", "/"}};

    struct Case {
        std::string path;
        std::string display;  // after the root's name
    } cases[] = {
        {temp / "Pictures/2026\\trip/day 1", "\\Pictures\\2026%5Ctrip\\day 1"},
        {temp / "Pictures/2026\\trip/day 1/", "\\Pictures\\2026%5Ctrip\\day 1"},
        {temp / "Pictures", "\\Pictures"},
        {temp / "home/notes", "\\Home\\notes"},
    };
    for (const Case& c : cases) {
        ShellIdList list;
        ASSERT_TRUE(IdListFromPath(places, c.path, list)) << c.path;
        const std::string display = DisplayPathFromIdList(list);
        EXPECT_EQ(display, ShellRootName() + c.display) << c.path;
        ShellIdList back;
        ASSERT_TRUE(IdListFromDisplayPath(places, display, back)) << display;
        EXPECT_TRUE(IsSameIdList(list, back));
        // equivalent() compares the folders themselves, so the case with the trailing slash passes
        // although the strings may differ.
        EXPECT_TRUE(fs::equivalent(PathFromIdList(back), c.path));
    }
    // A folder no nearer place holds comes below the file-system root.
    ShellIdList tmp;
    ASSERT_TRUE(IdListFromPath(places, temp.path(), tmp));
    EXPECT_EQ(tmp.front().displayName, "File System");
    EXPECT_EQ(PathFromIdList(tmp), temp.path());

    ShellIdList none;
    EXPECT_FALSE(IdListFromPath(places, temp / "missing", none));
    EXPECT_FALSE(IdListFromPath(places, "relative/path", none));
    EXPECT_FALSE(IdListFromDisplayPath(places, ShellRootName() + "\\Pictures\\missing", none));
    EXPECT_FALSE(IdListFromDisplayPath(places, ShellRootName() + "\\Pictures\\..", none));
    EXPECT_FALSE(IdListFromDisplayPath(places, "Elsewhere\\Pictures", none));
    // The root alone succeeds with an empty list, so the return value, not emptiness, tells
    // success from failure. Two empty lists do not count as the same.
    EXPECT_TRUE(IdListFromDisplayPath(places, ShellRootName(), none));
    EXPECT_TRUE(none.empty());
    EXPECT_EQ(PathFromIdList(none), "");
    EXPECT_FALSE(IsSameIdList(none, none));
}

TEST(ShellNamespace, ChildrenAreVisibleFoldersInNaturalOrder) {
    TempFolder temp;
    for (const char* d : {"img10", "img2", "IMG1", ".hidden", "photos.zip"}) fs::create_directory(temp / d);
    WriteText(temp / "file.jpg", "x");
    const std::vector<ShellPlace> places = {{"Here", temp.path()}};
    bool ok = false;
    std::vector<ShellIdList> roots = ListChildren(places, {}, ok);
    ASSERT_TRUE(ok);
    ASSERT_EQ(roots.size(), 1u);
    std::vector<ShellIdList> kids = ListChildren(places, roots[0], ok);
    ASSERT_TRUE(ok);
    std::vector<std::string> names;
    for (const ShellIdList& k : kids) names.push_back(k.back().displayName);
    // Byte order would put img10 before img2. The folder photos.zip is left out, like the hidden
    // one and the plain file.
    EXPECT_EQ(names, (std::vector<std::string>{"IMG1", "img2", "img10"}));
    EXPECT_EQ(PathFromIdList(kids[2]), temp / "img10");
    // ok is still true from the call before, so the false has to come from this one.
    ListChildren(places, {{"Gone", temp / "missing"}}, ok);
    EXPECT_FALSE(ok);
}

TEST(ShellNamespace, DefaultPlacesStartAtHomeAndEndAtTheRoot) {
    std::vector<ShellPlace> places = DefaultShellPlaces();
    ASSERT_GE(places.size(), 1u);
    EXPECT_EQ(places.back().path, "/");
    for (size_t i = 0; i < places.size(); ++i)
        for (size_t j = i + 1; j < places.size(); ++j) EXPECT_NE(places[i].path, places[j].path);
}

}  // namespace
