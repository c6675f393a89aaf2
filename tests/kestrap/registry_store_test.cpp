#include "kestrap/registry_store.h"
#include "launcher_harness.h"

#include "support/child_run.h"

#include <gtest/gtest.h>

#include <sys/stat.h>
#include <unistd.h>

namespace {

namespace fs = std::filesystem;
using kestrap::Hive;
using kestrap::HiveValue;
using kestrap::RegistryKey;
using kestrap_test::readFile;
using kestrap_test::writeFile;

TEST(HiveText, RoundTripKeepsKeysValuesAndTypes) {
    const std::string text = "[SOFTWARE\\A]\nOne=dword:1\nText=sz:back\\\\slash\\nnew line  \n\n"
                             "[SOFTWARE\\B]\nMax=dword:4294967295\n";
    std::optional<Hive> hive = kestrap::parseHive(text);
    ASSERT_TRUE(hive);
    ASSERT_EQ(hive->keys.size(), 2u);
    const kestrap::HiveKey* a = hive->findKey("software\\a");
    ASSERT_NE(a, nullptr);
    ASSERT_EQ(a->values.size(), 2u);
    EXPECT_EQ(a->values[1].type, HiveValue::Type::sz);
    EXPECT_EQ(a->values[1].text, "back\\slash\nnew line  ");
    EXPECT_EQ(hive->findKey("SOFTWARE\\B")->values[0].dword, 4294967295u);
    EXPECT_EQ(kestrap::formatHive(*hive), text);
}

TEST(HiveText, CommentsBlanksAndRepeats) {
    std::optional<Hive> hive =
        kestrap::parseHive("# machine hive\r\n\r\n  [K]  \r\n V = dword:7\r\nv=dword:8\r\n[k]\r\nW=sz:\r\n");
    ASSERT_TRUE(hive);
    ASSERT_EQ(hive->keys.size(), 1u);
    ASSERT_EQ(hive->keys[0].values.size(), 2u);
    EXPECT_EQ(hive->keys[0].values[0].dword, 8u);
    EXPECT_EQ(hive->keys[0].values[1].text, "");
}

TEST(HiveText, MalformedTextIsRefused) {
    for (const char* text :
         {"Name=dword:1\n", "[K]\nName\n", "[K]\nName=dword\n", "[K]\nName=qword:1\n", "[K]\nName=dword:-1\n",
          "[K]\nName=dword:4294967296\n", "[K]\nName=dword:12x\n", "[K]\nName=dword:\n", "[K]\nName=sz:bad\\escape\n",
          "[K]\nName=sz:end\\\n", "[]\n", "[K\n", "[K]\n=dword:1\n"}) {
        EXPECT_FALSE(kestrap::parseHive(text)) << text;
    }
}

class RegistryKeyTest : public testing::Test {
protected:
    fs::path hiveFile() const { return kestrap::hiveFileIn(folder_.path()); }
    support::temp_dir folder_;
};

TEST_F(RegistryKeyTest, OpensOnlyAnExistingKeyOfAWellFormedHive) {
    EXPECT_FALSE(RegistryKey::open(folder_.path(), "K")) << "no hive file";
    EXPECT_FALSE(fs::exists(hiveFile())) << "opening creates nothing";
    writeFile(hiveFile(), "[K]\n");
    EXPECT_TRUE(RegistryKey::open(folder_.path(), "K"));
    EXPECT_TRUE(RegistryKey::open(folder_.path(), "k"));
    EXPECT_FALSE(RegistryKey::open(folder_.path(), "K\\Sub"));
    writeFile(hiveFile(), "[K]\nbroken\n");
    EXPECT_FALSE(RegistryKey::open(folder_.path(), "K"));
}

TEST_F(RegistryKeyTest, SetKeepsEverythingElseAndLeavesNoTemporaryFile) {
    writeFile(hiveFile(), "[Other]\nA=sz:x\n\n[K]\nB=dword:2\nName=sz:was text\n");
    ::chmod(hiveFile().c_str(), 0640);
    std::optional<RegistryKey> key = RegistryKey::open(folder_.path(), "K");
    ASSERT_TRUE(key);
    EXPECT_FALSE(key->queryDword("Name")) << "a text is not a number";
    EXPECT_EQ(key->queryDword("b"), 2u);

    ASSERT_TRUE(key->setDword("NAME", 20250231));
    EXPECT_EQ(key->queryDword("Name"), 20250231u);
    EXPECT_EQ(readFile(hiveFile()), "[Other]\nA=sz:x\n\n[K]\nB=dword:2\nName=dword:20250231\n");
    struct stat info {};
    ASSERT_EQ(::stat(hiveFile().c_str(), &info), 0);
    EXPECT_EQ(info.st_mode & 0777, 0640u);
    EXPECT_EQ(std::distance(fs::directory_iterator(folder_.path()), fs::directory_iterator()), 1);
}

TEST_F(RegistryKeyTest, SetStartsFromTheHiveAsItIsNow) {
    writeFile(hiveFile(), "[K]\n");
    std::optional<RegistryKey> key = RegistryKey::open(folder_.path(), "K");
    ASSERT_TRUE(key);
    writeFile(hiveFile(), "[K]\nAdded=dword:1\n");
    ASSERT_TRUE(key->setDword("V", 9));
    EXPECT_EQ(readFile(hiveFile()), "[K]\nAdded=dword:1\nV=dword:9\n");

    writeFile(hiveFile(), "[Elsewhere]\n");
    EXPECT_FALSE(key->setDword("V", 10)) << "the key is gone: nothing is created";
    EXPECT_EQ(readFile(hiveFile()), "[Elsewhere]\n");
}

TEST_F(RegistryKeyTest, NamesTheFormatCannotCarryAreRefused) {
    writeFile(hiveFile(), "[K]\n");
    std::optional<RegistryKey> key = RegistryKey::open(folder_.path(), "K");
    ASSERT_TRUE(key);
    for (const char* name : {"", "a=b", " lead", "new\nline", "[x", "#x"}) EXPECT_FALSE(key->setDword(name, 1)) << name;
    EXPECT_EQ(readFile(hiveFile()), "[K]\n");
}

TEST_F(RegistryKeyTest, SymlinkedHiveIsWrittenAtItsTarget) {
    const fs::path real = fs::path(folder_.path()) / "real";
    fs::create_directory(real);
    const fs::path target = real / "stored.hive";
    writeFile(target, "[K]\nA=dword:1\n");
    ::chmod(target.c_str(), 0604);
    fs::create_symlink("real/stored.hive", hiveFile());
    std::optional<RegistryKey> key = RegistryKey::open(folder_.path(), "K");
    ASSERT_TRUE(key);
    ASSERT_TRUE(key->setDword("B", 2));
    EXPECT_TRUE(fs::is_symlink(hiveFile()));
    EXPECT_EQ(fs::read_symlink(hiveFile()), "real/stored.hive");
    EXPECT_EQ(readFile(target), "[K]\nA=dword:1\nB=dword:2\n");
    struct stat info {};
    ASSERT_EQ(::stat(target.c_str(), &info), 0);
    EXPECT_EQ(info.st_mode & 0777, 0604u);
    EXPECT_EQ(std::distance(fs::directory_iterator(real), fs::directory_iterator()), 1);
}

// A hive with no write bit is read-only for everyone, the superuser included.
TEST_F(RegistryKeyTest, HiveWithoutWriteBitIsLeftUnwritten) {
    writeFile(hiveFile(), "[K]\nA=dword:1\n");
    std::optional<RegistryKey> key = RegistryKey::open(folder_.path(), "K");
    ASSERT_TRUE(key);
    ::chmod(hiveFile().c_str(), 0444);
    EXPECT_FALSE(key->setDword("A", 5)) << "made read-only after opening";
    EXPECT_FALSE(RegistryKey::open(folder_.path(), "K"));
    EXPECT_EQ(readFile(hiveFile()), "[K]\nA=dword:1\n");
    EXPECT_EQ(std::distance(fs::directory_iterator(folder_.path()), fs::directory_iterator()), 1);
    ::chmod(hiveFile().c_str(), 0644);
}

TEST_F(RegistryKeyTest, ReadOnlyHiveFolderCannotBeOpenedForSetting) {
    if (support::run_test_unprivileged()) return;  // access rights do not bind the superuser
    writeFile(hiveFile(), "[K]\n");
    ::chmod(folder_.path().c_str(), 0500);
    EXPECT_FALSE(RegistryKey::open(folder_.path(), "K"));
    ::chmod(folder_.path().c_str(), 0700);
}

}  // namespace
