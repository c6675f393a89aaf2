#include "lumidrafts/common/clean_up.h"
#include "lumidrafts/common/langs.h"
#include "lumidrafts/common/options.h"
#include "lumidrafts/common/path_util.h"
#include "lumidrafts/common/shell_folders.h"
#include "lumidrafts/common/string_util.h"

#include "support/temp_dir.h"
#include "support/test_data.h"

#include <gtest/gtest.h>

#include <cstdlib>

namespace {

class Settings : public ::testing::Test {
protected:
    void SetUp() override {
        CCleanUp::DeleteAll();
        setenv(kDataFolderEnv, dir.path().c_str(), 1);
    }
    void TearDown() override {
        CCleanUp::DeleteAll();
        unsetenv(kDataFolderEnv);
    }
    std::string cfg() const { return dir / "lumidrafts.cfg"; }
    std::string Golden() const {
        std::string text =
            support::temp_dir::read(support::test_data_dir() + "/lumidrafts_common/default_settings.cfg");
        return ReplaceAll(text, "@PICTURES@", GetSpecialFolderPath(CSIDL_MYPICTURES));
    }
    support::temp_dir dir;
};

}  // namespace

TEST_F(Settings, NoFileGivesDefaultsAndSavesGoldenFile) {
    COptions* o = COptions::GetInstance(true);
    ASSERT_NE(o, nullptr);
    EXPECT_EQ(COptions::GetInstance(false), o);
    EXPECT_EQ(COptions::Create(), nullptr);
    EXPECT_EQ(o->viewerThumbSize, 90);
    EXPECT_EQ(o->outlineColor, RGB(57, 136, 83));
    EXPECT_EQ(o->marginColor, RGB(139, 0, 0));
    EXPECT_EQ(o->renameRule, 8);
    EXPECT_EQ(o->captureTo, 1);
    EXPECT_FLOAT_EQ(o->sharpenRadius, 1.5f);
    // A folder a user can make: "output" in the pictures folder.
    const std::string output = JoinPath(GetSpecialFolderPath(CSIDL_MYPICTURES), "output");
    EXPECT_EQ(o->batchFolderLoc, output);
    EXPECT_EQ(o->splitterFolderLoc, output);
    EXPECT_EQ(o->viewerPath, GetSpecialFolderPath(CSIDL_MYPICTURES));
    ASSERT_TRUE(o->SaveConfig());
    std::string saved = support::temp_dir::read(cfg());
    EXPECT_EQ(saved, Golden());
    EXPECT_EQ(std::count(saved.begin(), saved.end(), '\n'), 238);
    EXPECT_EQ(saved.find("rename.rule"), std::string::npos);
}

TEST_F(Settings, LoadThenSaveLeavesFileUnchanged) {
    std::string changed = ReplaceAll(Golden(), "jpeg.quality = 95", "jpeg.quality = 80");
    changed = ReplaceAll(changed, "batch.namePrefix = \n", "batch.namePrefix = \" pre\\tfix\n");
    changed = ReplaceAll(changed, "rename.dateType = now", "rename.rule = date-no\nrename.dateType = now");
    support::temp_dir::write(cfg(), changed);
    COptions* o = COptions::GetInstance(true);
    EXPECT_EQ(o->jpegQuality, 80);
    EXPECT_EQ(o->batchNamePrefix, " pre\tfix");
    EXPECT_EQ(o->renameRule, 7);
    ASSERT_TRUE(o->SaveConfig());
    EXPECT_EQ(support::temp_dir::read(cfg()), changed);
}

TEST_F(Settings, TheOldRootOutputFolderReadsAsTheNewDefaultAndOtherFoldersStay) {
    const std::string output = JoinPath(GetSpecialFolderPath(CSIDL_MYPICTURES), "output");
    const struct {
        const char* batch;
        const char* splitter;
        std::string batchRead, splitterRead;
    } cases[] = {
        {"/output/", "/output/", output, output},
        {"/srv/photos", "/output/", "/srv/photos", output},
        {"/output/", "/home/someone/tiles", output, "/home/someone/tiles"},
        {"/output/more", "/output", "/output/more", "/output"},
    };
    for (const auto& c : cases) {
        CCleanUp::DeleteAll();
        std::string stored =
            ReplaceAll(Golden(), "batch.folderLoc = " + output, std::string("batch.folderLoc = ") + c.batch);
        stored =
            ReplaceAll(stored, "splitter.folderLoc = " + output, std::string("splitter.folderLoc = ") + c.splitter);
        support::temp_dir::write(cfg(), stored);
        COptions* o = COptions::GetInstance(true);
        ASSERT_NE(o, nullptr);
        EXPECT_EQ(o->batchFolderLoc, c.batchRead) << c.batch;
        EXPECT_EQ(o->splitterFolderLoc, c.splitterRead) << c.splitter;
    }
}

TEST_F(Settings, ValuesReadAsTheirTypesGive) {
    support::temp_dir::write(
        cfg(), "viewer.thumbSize = abc\nviewer.expandOn = yes\nsingle.expandOn = off\nprint.expandOn = off\n"
               "bloom.blendIdx = 7\nbloom.blendOpacity = 33\nbatch.extType = png\nfullScreen.stretchType = Flood\n"
               "capture.rect = 1 2 3 4\nexpand.color = 300 0 1\nsharpen.depth = 2.25\nunknown.key = 5\n"
               "print.gamma = 1.5 2\njoin.bgColor = 1 2\nupdate.blockTime = 5000604800\n");
    COptions* o = COptions::GetInstance(true);
    EXPECT_EQ(o->viewerThumbSize, 0);
    EXPECT_TRUE(o->viewerExpandOn);
    EXPECT_FALSE(o->singleExpandOn);
    EXPECT_FALSE(o->printExpandOn);
    EXPECT_EQ(o->bloomBlendIdx, 7);
    EXPECT_EQ(o->bloomBlendOpacity, 33);
    EXPECT_EQ(o->batchExtType, 2);
    EXPECT_EQ(o->fullScreenStretchType, 3);
    EXPECT_EQ(o->captureRect, (RECT{1, 2, 3, 4}));
    EXPECT_EQ(o->expandColor, RGB(44, 0, 1));
    EXPECT_FLOAT_EQ(o->sharpenDepth, 2.25f);
    EXPECT_FLOAT_EQ(o->printGamma, 1.5f);
    EXPECT_EQ(o->joinBgColor, RGB(0, 0, 0));
    EXPECT_EQ(o->updateBlockTime, 5'000'604'800);  // past the 32-bit range of seconds
    ASSERT_TRUE(o->SaveConfig());
    std::string saved = support::temp_dir::read(cfg());
    EXPECT_NE(saved.find("update.blockTime = 5000604800\n"), std::string::npos);
    EXPECT_EQ(saved.find("unknown.key"), std::string::npos);
    EXPECT_NE(saved.find("batch.extType = png\n"), std::string::npos);
    EXPECT_NE(saved.find("print.expandOn = off\n"), std::string::npos);
}

TEST_F(Settings, DamagedFileIsIgnoredButKeptAside) {
    std::string big;
    for (int i = 0; i < 513; ++i) big += "k" + std::to_string(i) + " = 1\n";
    big = "jpeg.quality = 10\n" + big;
    support::temp_dir::write(cfg(), big);
    COptions* o = COptions::GetInstance(true);
    EXPECT_EQ(o->jpegQuality, 95);
    EXPECT_EQ(support::temp_dir::read(cfg() + ".bad"), big);
    EXPECT_FALSE(o->LoadConfig());
    ASSERT_TRUE(o->SaveConfig());
    EXPECT_EQ(support::temp_dir::read(cfg() + ".bad"), big);
    EXPECT_EQ(support::temp_dir::read(cfg()), Golden());

    std::string longLine = "jpeg.quality = 10\nversion.name = " + std::string(1100, 'v') + "\n";
    support::temp_dir::write(cfg(), longLine);
    CCleanUp::DeleteAll();
    EXPECT_EQ(COptions::GetInstance(true)->jpegQuality, 95);
    EXPECT_EQ(support::temp_dir::read(cfg() + ".bad"), longLine);
}

TEST_F(Settings, TabFoldersAndThumbSizes) {
    COptions* o = COptions::GetInstance(true);
    o->SetFolderPath("anigif", "/photos/ani");
    o->SetFolderPath("ani", "/ignored");
    EXPECT_EQ(o->aniPath, "/photos/ani");
    EXPECT_EQ(o->GetFolderPath("anigif"), "/photos/ani");
    EXPECT_EQ(o->GetFolderPath("nosuchtab"), GetSpecialFolderPath(CSIDL_MYPICTURES));
    o->SetFolderPath("clipart", "/art");
    EXPECT_EQ(o->clipartPath, "/art");
    o->dialogThumbSize = 120;
    EXPECT_EQ(o->GetThumbSize("dialog"), 90);
    o->SetThumbSize("compose", 64);
    EXPECT_EQ(o->composeThumbSize, 64);
    EXPECT_EQ(o->GetThumbSize("compose"), 64);
    o->SetThumbSize("dialog", 10);
    EXPECT_EQ(o->dialogThumbSize, 120);
}

TEST_F(Settings, ServiceAddresses) {
    COptions* o = COptions::GetInstance(true);
    o->versionName = "3.7.1";
    o->languageLang = "en";
    std::string update = GetUpdateServiceUrl() + "update.php?app=lumidrafts&version=3.7.1";
    EXPECT_EQ(o->GetUpdateUrl(""), update);
    EXPECT_EQ(o->GetUpdateUrl("q=1"), update + "&q=1");
    std::string site = CLangs::GetHomePageUrl();
    ASSERT_EQ(site.back(), '/');
    EXPECT_EQ(o->GetIntroPhotoUrl(4), site + "link/image.php?topic=intro&count=4");
    EXPECT_EQ(o->GetHelpUrl("intro"), site + "link/help.php?app=lumidrafts&version=3.7.1&topic=intro");
    EXPECT_EQ(o->GetWhoLink(), site + "link/link.php?app=lumidrafts&version=3.7.1&topic=who&lang=en");
    EXPECT_EQ(o->GetHalvistraIosLink(),
              site + "link/link.php?app=lumidrafts&version=3.7.1&topic=halvistra.ios&lang=en");
}
