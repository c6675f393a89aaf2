/*
 * Checks the program's first start: the default files copied into a new data folder, and the tab
 * chosen from the command line. The folder tests build a small factory folder in a scratch place,
 * run the copy and compare the resulting tree and texts. The existence of the data folder decides
 * whether anything is copied, so the fixture leaves it unmade. The start tab tests need no files
 * and only parse arguments.
 */
#include "lumidrafts/lumidrafts_app.h"

#include "lumidrafts/lumidrafts_dlg.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <unistd.h>
#include <vector>

namespace {

namespace fs = std::filesystem;

// Makes the parent folders first, since an ofstream creates only the file itself. An existing file
// is overwritten.
void Write(const fs::path& path, const std::string& text) {
    fs::create_directories(path.parent_path());
    std::ofstream(path, std::ios::binary) << text;
}

// A file that cannot be opened reads as empty text, so tests of absence use fs::exists instead.
std::string Read(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}

// Every file under the folder, relative to it, sorted.
std::vector<std::string> Tree(const fs::path& root) {
    std::vector<std::string> names;
    // Iterating over a missing folder would throw; here it counts as an empty tree.
    if (!fs::exists(root)) return names;
    // Folders end in a slash, so an empty folder shows up in the list and cannot pass for a file.
    for (const auto& entry : fs::recursive_directory_iterator(root))
        names.push_back(fs::relative(entry.path(), root).string() + (entry.is_directory() ? "/" : ""));
    // The iterator gives no fixed order, and the tests compare whole lists.
    std::sort(names.begin(), names.end());
    return names;
}

class FirstRunTest : public ::testing::Test {
protected:
    void SetUp() override {
        // The process number keeps test programs running at the same time apart.
        root = fs::temp_directory_path() / ("lumidrafts-first-run-" + std::to_string(getpid()));
        fs::remove_all(root);
        factory = root / "share";
        // Neither this folder nor its parent is made here, so the copy has to create both levels.
        data = root / "config" / "Lumidrafts";
    }
    void TearDown() override { fs::remove_all(root); }
    // The factory folder as the program ships it, with or without its tone-curve presets.
    void WriteFactory(bool curves) {
        // Each text holds its file's name, so contents copied to the wrong name are noticed.
        for (const char* name : {"batchset1.cfg", "favorite.lst", "intro.jpg", "phoobj.cfg", "lumidrafts.cfg"})
            Write(factory / name, std::string("factory ") + name);
        // In the factory this file lies in the frame folder, but it is copied to the top of the
        // data folder.
        Write(factory / "frame" / "framefavorite.lst", "factory frames");
        Write(factory / "batch" / "web.cfg", "batch web");
        // Only .cfg files are taken from the batch folder, so this one must not appear in the
        // copy.
        Write(factory / "batch" / "notes.txt", "not a batch setting");
        fs::create_directories(factory / "batch" / "nested.cfg");  // a folder is never copied
        Write(factory / "brightness" / "bright.brightness", "brightness");
        if (curves) Write(factory / "curve" / "soft.curves", "curve");
    }
    fs::path root, factory, data;
};

TEST_F(FirstRunTest, CopiesTheDefaultFilesAndFoldersIntoANewDataFolder) {
    WriteFactory(true);
    EXPECT_TRUE(CopyFirstRunFiles(factory.string(), data.string()));
    const std::vector<std::string> expected = {
        "batch/",         "batch/web.cfg",     "batchset1.cfg", "brightness/",       "brightness/bright.brightness",
        "curve/",         "curve/soft.curves", "favorite.lst",  "framefavorite.lst", "intro.jpg",
        "lumidrafts.cfg", "phoobj.cfg",
    };
    // The whole tree is compared, so a file too many fails as well as one too few.
    EXPECT_EQ(Tree(data), expected);
    EXPECT_EQ(Read(data / "framefavorite.lst"), "factory frames");
    EXPECT_EQ(Read(data / "lumidrafts.cfg"), "factory lumidrafts.cfg");
    // No copy is left half-made or beside its target.
    for (const std::string& name : Tree(data)) EXPECT_EQ(name.find(".XXXXXX"), std::string::npos) << name;
}

TEST_F(FirstRunTest, AFactoryFolderWithoutCurvesMakesNoEmptyCurveFolder) {
    WriteFactory(false);
    EXPECT_TRUE(CopyFirstRunFiles(factory.string(), data.string()));
    EXPECT_TRUE(fs::exists(data / "batch" / "web.cfg"));
    EXPECT_TRUE(fs::exists(data / "brightness" / "bright.brightness"));
    // The folder itself must be absent, not merely empty.
    EXPECT_FALSE(fs::exists(data / "curve"));
}

TEST_F(FirstRunTest, AMissingDefaultFileIsSkippedAndTheOthersStillCopied) {
    WriteFactory(true);
    fs::remove(factory / "intro.jpg");
    fs::remove(factory / "frame" / "framefavorite.lst");
    // Missing defaults do not turn the result into a failure.
    EXPECT_TRUE(CopyFirstRunFiles(factory.string(), data.string()));
    EXPECT_FALSE(fs::exists(data / "intro.jpg"));
    EXPECT_FALSE(fs::exists(data / "framefavorite.lst"));
    EXPECT_TRUE(fs::exists(data / "phoobj.cfg"));
    EXPECT_TRUE(fs::exists(data / "lumidrafts.cfg"));
}

TEST_F(FirstRunTest, AnExistingDataFolderGetsNothingEvenWhenAFileWasDeleted) {
    WriteFactory(true);
    ASSERT_TRUE(CopyFirstRunFiles(factory.string(), data.string()));
    fs::remove(data / "phoobj.cfg");
    Write(data / "lumidrafts.cfg", "the user's own");
    // The second call finds the data folder and returns false, so the deleted file stays away and
    // the edited one keeps its text.
    EXPECT_FALSE(CopyFirstRunFiles(factory.string(), data.string()));
    EXPECT_FALSE(fs::exists(data / "phoobj.cfg"));
    EXPECT_EQ(Read(data / "lumidrafts.cfg"), "the user's own");
}

TEST_F(FirstRunTest, ACopyNeverReplacesAnExistingFile) {
    Write(factory / "a.cfg", "new");
    Write(data / "a.cfg", "old");
    EXPECT_FALSE(CopyFileIfAbsent((factory / "a.cfg").string(), (data / "a.cfg").string()));
    EXPECT_EQ(Read(data / "a.cfg"), "old");
    // A missing source fails without leaving an empty target behind.
    EXPECT_FALSE(CopyFileIfAbsent((factory / "missing.cfg").string(), (data / "b.cfg").string()));
    EXPECT_FALSE(fs::exists(data / "b.cfg"));
    // The old file is alone, so neither refused copy left a partial file.
    EXPECT_EQ(Tree(data), std::vector<std::string>{"a.cfg"});
}

TEST_F(FirstRunTest, ADataFolderThatCannotBeMadeCopiesNothing) {
    WriteFactory(true);
    // A plain file at the parent's place keeps the data folder from being created.
    Write(root / "config", "a file where the configuration folder belongs");
    EXPECT_FALSE(CopyFirstRunFiles(factory.string(), data.string()));
    EXPECT_FALSE(fs::is_directory(data));
}

TEST(StartTabTest, TheCommandLineChoosesTheStartTab) {
    // A leading slash alone does not make a switch, since full paths start with one too. Switches
    // work before or after the file and in either case, and the first of several files is taken.
    const struct {
        std::vector<const char*> args;
        const char* tab;
        const char* file;
    } cases[] = {
        {{"photo.jpg"}, "single", "photo.jpg"},
        {{"/home/u/photo.jpg"}, "single", "/home/u/photo.jpg"},
        {{"/p", "photo.jpg"}, "print", "photo.jpg"},
        {{"photo.jpg", "/p"}, "print", "photo.jpg"},
        {{"/p"}, "print", ""},
        {{}, "intro", ""},
        {{"/foreground"}, "intro", ""},
        {{"/FOREGROUND", "a.png", "b.png"}, "single", "a.png"},
    };
    for (const auto& c : cases) {
        // The first entry is the program's name, which parsing does not take for a file.
        std::vector<char*> argv = {const_cast<char*>("Lumidrafts")};
        for (const char* a : c.args) argv.push_back(const_cast<char*>(a));
        CWinApp app("start-tab-test");
        app.SetCommandLine(static_cast<int>(argv.size()), argv.data());
        CCommandLineInfo info;
        app.ParseCommandLine(info);
        EXPECT_EQ(StartTabFor(info), c.tab) << app.GetRawCommandLine();
        EXPECT_EQ(info.m_strFileName, c.file) << app.GetRawCommandLine();
    }
}

}  // namespace
