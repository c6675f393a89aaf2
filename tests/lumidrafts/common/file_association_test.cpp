/*
 * Checks how picture extensions are tied to the program in a registry-like store kept in a file
 * below XDG_CONFIG_HOME, and how the four boxes of a dialog drive this. The fixture points that
 * variable at a temporary folder, so a test starts with an empty store and the user's settings
 * stay out of it. One test records the calls made to the desktop; the last two use the system's
 * desktop object in a child process and look for its mimeapps.list.
 */
#include "lumidrafts/common/file_association.h"

#include "support/child_run.h"
#include "support/temp_dir.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

namespace {

// Points the registry store (and the desktop's per-user files) at a fresh folder.
class FileAssociationTest : public ::testing::Test {
protected:
    void SetUp() override {
        // Kept as an optional because an unset variable differs from an empty one: TearDown has to
        // unset it again when there was no value before.
        if (const char* old = std::getenv("XDG_CONFIG_HOME")) saved_ = old;
        setenv("XDG_CONFIG_HOME", dir_.path().c_str(), 1);
    }
    void TearDown() override {
        if (saved_) setenv("XDG_CONFIG_HOME", saved_->c_str(), 1);
        else unsetenv("XDG_CONFIG_HOME");
    }
    static std::string Read(HKEY root, const std::string& key, const char* name = "") {
        std::string text = "<none>";
        ReadRegistryString(key, name, root, text);
        return text;
    }

    support::temp_dir dir_;
    std::optional<std::string> saved_;
};

// Records the calls and leaves the real desktop alone, so that a test can check the MIME types,
// their order and the number of notices.
class RecordingDesktop : public AssociationDesktop {
public:
    void SetDefaultFor(const char* mimeType) override { defaults.push_back(mimeType); }
    void NotifyChanged() override { ++notices; }
    std::vector<std::string> defaults;
    int notices = 0;
};

TEST_F(FileAssociationTest, RegisterWritesTheExtensionAndProgIdKeys) {
    FileTypeAssociation a;
    a.Register("png", "/opt/Lumidrafts/Lumidrafts", kProgIdPrefix, 2);
    // Program and placeholder are quoted separately, so a path with spaces remains one argument.
    EXPECT_EQ(a.m_openCommand, "\"/opt/Lumidrafts/Lumidrafts\" \"%1\"");
    EXPECT_EQ(a.m_progId, "Lumidrafts.png");
    // The last argument of Register ends up as the number behind the comma.
    EXPECT_EQ(a.m_defaultIcon, "/opt/Lumidrafts/Lumidrafts,2");
    struct Case {
        HKEY root;
        std::string key;
        const char* name;
        std::string value;
    };
    const Case cases[] = {
        {HKEY_CLASSES_ROOT, ".png", "", "Lumidrafts.png"},
        {HKEY_CLASSES_ROOT, ".png\\shell\\open\\command", "", a.m_openCommand},
        {HKEY_CURRENT_USER, "SoftWare\\Microsoft\\Windows\\CurrentVersion\\Explorer\\FileExts\\.png", "ProgID",
         "Lumidrafts.png"},
        {HKEY_CLASSES_ROOT, "Lumidrafts.png", "", ""},  // the description, never filled
        {HKEY_CLASSES_ROOT, "Lumidrafts.png\\DefaultIcon", "", "/opt/Lumidrafts/Lumidrafts,2"},
        {HKEY_CLASSES_ROOT, "Lumidrafts.png\\shell\\open\\command", "", a.m_openCommand},
    };
    for (const Case& c : cases) EXPECT_EQ(Read(c.root, c.key, c.name), c.value) << c.key;
    EXPECT_TRUE(IsFileTypeAssociated("png", kProgIdPrefix));
}

TEST_F(FileAssociationTest, EmptyRecordsAndRefusedWritesWriteNothing) {
    FileTypeAssociation empty;
    EXPECT_FALSE(empty.WriteExtensionKeys());
    EXPECT_FALSE(empty.WriteProgIdKeys());
    EXPECT_FALSE(WriteRegistryString(nullptr, ".jpg", "", "x"));
    EXPECT_FALSE(WriteRegistryString(HKEY_CLASSES_ROOT, "", "", "x"));
    EXPECT_FALSE(WriteRegistryString(HKEY_CLASSES_ROOT, ".jpg", nullptr, "x"));
    // The fixture's folder starts empty, so a missing store file shows that none of the five
    // refused calls above wrote to it.
    EXPECT_FALSE(std::filesystem::exists(dir_ / "Lumidrafts/registry"));
    std::string untouched = "kept";
    EXPECT_FALSE(ReadRegistryString(".jpg", "", HKEY_CLASSES_ROOT, untouched));
    EXPECT_EQ(untouched, "kept");
}

TEST_F(FileAssociationTest, OnlyTheExactProgIdCountsAsAssociated) {
    struct Case {
        const char* value;
        bool associated;
    };
    // The second case differs only in its capital letter, so the comparison has to respect case.
    const Case cases[] = {{"Lumidrafts.gif", true}, {"lumidrafts.gif", false}, {"Other.gif", false}, {"", false}};
    for (const Case& c : cases) {
        ASSERT_TRUE(WriteRegistryString(HKEY_CLASSES_ROOT, ".gif", "", c.value));
        EXPECT_EQ(IsFileTypeAssociated("gif", kProgIdPrefix), c.associated) << c.value;
    }
    // A key without its unnamed value does not count.
    ASSERT_TRUE(WriteRegistryString(HKEY_CLASSES_ROOT, ".bmp", "Other", "Lumidrafts.bmp"));
    EXPECT_FALSE(IsFileTypeAssociated("bmp", kProgIdPrefix));
}

TEST_F(FileAssociationTest, TheDialogChecksAndDisablesAssociatedBoxesAndOkWritesCheckedOnesAgain) {
    // jpg is ours but jpe and jpeg are not; gif names another program.
    ASSERT_TRUE(WriteRegistryString(HKEY_CLASSES_ROOT, ".jpg", "", "Lumidrafts.jpg"));
    ASSERT_TRUE(WriteRegistryString(HKEY_CLASSES_ROOT, ".gif", "", "Other.gif"));
    // The boxes stand for JPEG, PNG, GIF and BMP, in this order.
    std::array<AssociationBoxState, 4> states = AssociationBoxStatesAtStart();
    // The jpg key is enough to tick the JPEG box, though jpe and jpeg have no keys yet. A box that
    // is ticked at the start is also disabled, so the user can't untick it.
    EXPECT_TRUE(states[0].checked && !states[0].enabled);
    for (size_t i = 1; i < 4; ++i) EXPECT_TRUE(!states[i].checked && states[i].enabled) << i;

    RecordingDesktop desktop;
    // Ticks JPEG and GIF. The JPEG box stands for three extensions, so four get written, including
    // jpg, which was associated already, and gif, which is taken over from the other program.
    EXPECT_TRUE(WriteCheckedAssociations({true, false, true, false}, "/opt/L/Lumidrafts", desktop));
    for (const char* ext : {"jpg", "jpe", "jpeg", "gif"}) EXPECT_TRUE(IsFileTypeAssociated(ext, kProgIdPrefix)) << ext;
    // The icon number is one more than the position of the box: JPEG at 0 gives 1, and GIF at 2
    // gives 3.
    EXPECT_EQ(Read(HKEY_CLASSES_ROOT, "Lumidrafts.jpeg\\DefaultIcon"), "/opt/L/Lumidrafts,1");
    EXPECT_EQ(Read(HKEY_CLASSES_ROOT, "Lumidrafts.gif\\DefaultIcon"), "/opt/L/Lumidrafts,3");
    EXPECT_EQ(
        Read(HKEY_CURRENT_USER, "SoftWare\\Microsoft\\Windows\\CurrentVersion\\Explorer\\FileExts\\.gif", "ProgID"),
        "Lumidrafts.gif");
    EXPECT_FALSE(IsFileTypeAssociated("png", kProgIdPrefix));
    // One MIME type for each ticked box, not for each extension: jpg, jpe and jpeg share
    // image/jpeg.
    EXPECT_EQ(desktop.defaults, (std::vector<std::string>{"image/jpeg", "image/gif"}));
    // A single notice covers all four extensions.
    EXPECT_EQ(desktop.notices, 1);

    // Nothing checked: nothing written, no notice; unchecking removes nothing.
    RecordingDesktop idle;
    const std::string before = support::temp_dir::read(dir_ / "Lumidrafts/registry");
    // The result tells whether a box was ticked and written, so a caller can't take false as a
    // sign of a failed write.
    EXPECT_FALSE(WriteCheckedAssociations({false, false, false, false}, "/opt/L/Lumidrafts", idle));
    EXPECT_EQ(support::temp_dir::read(dir_ / "Lumidrafts/registry"), before);
    EXPECT_TRUE(idle.defaults.empty());
    EXPECT_EQ(idle.notices, 0);
}

// Points the desktop's per-user and system folders into the temporary folder, with the
// program's desktop entry installed or not (its program must exist for the desktop to take it).
void UseDesktopHome(const support::temp_dir& home, bool withEntry) {
    // The system folders are redirected along with the user's, because entries or defaults
    // installed on the machine could change the outcome. The fixture puts back only
    // XDG_CONFIG_HOME; the other three variables stay changed until the process ends, so call this
    // only from a test that runs in a child process.
    setenv("XDG_CONFIG_HOME", (home / "config").c_str(), 1);
    setenv("XDG_DATA_HOME", (home / "data").c_str(), 1);
    setenv("XDG_DATA_DIRS", (home / "sysdata").c_str(), 1);
    setenv("XDG_CONFIG_DIRS", (home / "sysconfig").c_str(), 1);
    std::filesystem::create_directories(home / "config");
    std::filesystem::create_directories(home / "data/applications");
    if (withEntry)
        support::temp_dir::write(home / "data/applications/lumidrafts.desktop",
                                 "[Desktop Entry]\nType=Application\nName=Lumidrafts\nExec=true %f\n"
                                 "MimeType=image/jpeg;image/png;image/gif;image/bmp;\n");
}

// The desktop's default applications file names the program only when its desktop entry is
// installed. Each in a fresh process: the desktop libraries keep what they first read of the
// environment and of the entry folders.
TEST_F(FileAssociationTest, TheDesktopDefaultIsSetForTheCheckedKindsWithAnInstalledEntry) {
    // Where this gives true the test ends at once, and the checks below are left to the child
    // process.
    if (support::run_test_in_child()) return;
    support::temp_dir home;
    UseDesktopHome(home, true);
    EXPECT_TRUE(WriteCheckedAssociations({false, true, false, true}, "/opt/L/Lumidrafts", SystemAssociationDesktop()));
    EXPECT_TRUE(IsFileTypeAssociated("png", kProgIdPrefix));
    const std::string list = support::temp_dir::read(home / "config/mimeapps.list");
    EXPECT_NE(list.find("image/png=lumidrafts.desktop"), std::string::npos) << list;
    EXPECT_NE(list.find("image/bmp=lumidrafts.desktop"), std::string::npos) << list;
    // The installed entry lists image/jpeg among its types, but the JPEG box wasn't ticked, so no
    // default may be set for it.
    EXPECT_EQ(list.find("image/jpeg"), std::string::npos) << list;
}

TEST_F(FileAssociationTest, WithoutAnInstalledEntryOnlyTheRegistryStoreIsWritten) {
    if (support::run_test_in_child()) return;
    support::temp_dir home;
    UseDesktopHome(home, false);
    // Still true without a desktop entry: the result speaks for the registry store and doesn't
    // tell whether the desktop took the default.
    EXPECT_TRUE(WriteCheckedAssociations({false, true, false, false}, "/opt/L/Lumidrafts", SystemAssociationDesktop()));
    EXPECT_TRUE(IsFileTypeAssociated("png", kProgIdPrefix));
    EXPECT_FALSE(std::filesystem::exists(home / "config/mimeapps.list"));
}

}  // namespace
