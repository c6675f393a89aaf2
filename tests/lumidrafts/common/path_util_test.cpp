#include "lumidrafts/common/path_util.h"

#include <gtest/gtest.h>

TEST(JoinPath, Table) {
    struct Case {
        const char* folder;
        const char* name;
        const char* want;
    } cases[] = {
        {"/a/", "b.jpg", "/a/b.jpg"},
        {"/a", "b.jpg", "/a/b.jpg"},
        {"", "b.jpg", "b.jpg"},
        {"/a", "", "/a"},
        {"/", "x", "/x"},
        {"", "", ""},
    };
    for (const Case& c : cases) EXPECT_EQ(JoinPath(c.folder, c.name), c.want) << c.folder << " + " << c.name;
    EXPECT_EQ(JoinPathW(u"/a", u"b"), u"/a/b");
    EXPECT_EQ(JoinPathW(u"/a/", u"b"), u"/a/b");
}

TEST(PathPieces, Table) {
    struct Case {
        const char* path;
        const char* folder;
        const char* name;
        const char* title;
        const char* ext;
    } cases[] = {
        {"/p/photo.final.JPG", "/p/", "photo.final.JPG", "photo.final", "JPG"},
        {"/p/README", "/p/", "README", "README", ""},
        {"/p/v1.2/README", "/p/v1.2/", "README", "README", ""},
        {"name.png", "", "name.png", "name", "png"},
        {"/p/dir/", "/p/dir/", "", "", ""},
        {"", "", "", "", ""},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(GetFileFolder(c.path), c.folder) << c.path;
        EXPECT_EQ(GetFileName(c.path), c.name) << c.path;
        EXPECT_EQ(GetFileTitle(c.path), c.title) << c.path;
        EXPECT_EQ(GetFileExt(c.path), c.ext) << c.path;
        EXPECT_EQ(GetFileExtWithDot(c.path), *c.ext ? std::string(".") + c.ext : "") << c.path;
    }
    EXPECT_TRUE(HasFileExt("/p/a.JPG", "jpg"));
    EXPECT_FALSE(HasFileExt("/p/a.jpg.bak", "jpg"));
}

TEST(IsPathInFolder, Table) {
    struct Case {
        const char* folder;
        const char* path;
        bool want;
    } cases[] = {
        {"/Photos", "/Photos2/x.jpg", false}, {"/Photos", "/Photos/x.jpg", true},
        {"/Photos/", "/Photos/x.jpg", true},  {"/Photos", "/Photos", true},
        {"/Photos", "/photos/x.jpg", false},  {"", "/x", false},
        {"/Photos/deep", "/Photos", false},   {"/", "/anything", true},
    };
    for (const Case& c : cases) EXPECT_EQ(IsPathInFolder(c.folder, c.path), c.want) << c.folder << " ~ " << c.path;
}

TEST(IsNameInsideFolder, Table) {
    struct Case {
        const char* name;
        bool want;
    } cases[] = {
        {"b.png", true},       {"sub/b.png", true}, {"..b.png", true},   {"a../b", true},     {"", false},
        {"/etc/b.png", false}, {"..", false},       {"../b.png", false}, {"sub/../b", false}, {"sub/..", false},
    };
    for (const Case& c : cases) EXPECT_EQ(IsNameInsideFolder(c.name), c.want) << c.name;
}

TEST(IsSameFolder, TrailingSlashOnly) {
    EXPECT_TRUE(IsSameFolder("/a/b", "/a/b/"));
    EXPECT_TRUE(IsSameFolder("", ""));
    EXPECT_FALSE(IsSameFolder("/a/b", "/a/B"));
    EXPECT_FALSE(IsSameFolder("/a/b", "/a/b//"));
}

TEST(FileNames, ValidityAndExtensions) {
    EXPECT_TRUE(IsValidFileName("holiday 2024.jpg"));
    for (char bad : std::string("\\/:*?\"<>|")) EXPECT_FALSE(IsValidFileName(std::string("a") + bad)) << bad;
    EXPECT_EQ(GetInvalidFileNameChars(), "\\ / : * ? \" < > |");
    struct Case {
        const char* ext;
        bool jpeg, savable;
    } cases[] = {
        {"jpg", true, true},  {"JPEG", true, true}, {"png", false, true},  {"Tiff", false, true}, {"tif", false, true},
        {"bmp", false, true}, {"gif", false, true}, {"jpe", false, false}, {"", false, false},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(IsJpegExt(c.ext), c.jpeg) << c.ext;
        EXPECT_EQ(IsSavableImageExt(c.ext), c.savable) << c.ext;
    }
    EXPECT_TRUE(IsJpegFile("/x/IMG_1.JPG"));
    EXPECT_FALSE(IsJpegFile("/x.jpg/IMG_1"));
}
