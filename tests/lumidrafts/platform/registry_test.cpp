/*
 * Runs the registry calls and the CRegistry wrapper against a store file in a temporary
 * configuration folder, then checks both what they return and what lands on disk. The fixture
 * redirects XDG_CONFIG_HOME before the test body runs, so the file starts out absent and the first
 * successful write makes it. Most tests write through one handle or wrapper, close it and read
 * back through another, so that the values have to come from the store. The later tests put
 * damaged text in the file, take away write access to its folder, or call the parser and formatter
 * directly.
 */
#include "lumidrafts/platform/registry.h"
#include "lumidrafts/platform/registry_store.h"

#include "support/child_run.h"
#include "support/temp_dir.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <optional>
#include <string>

namespace {

namespace fs = std::filesystem;

// Points the store at a fresh configuration folder and puts the old one back after.
class RegistryTest : public ::testing::Test {
protected:
    void SetUp() override {
        const char* old = std::getenv("XDG_CONFIG_HOME");
        // Copied into a string because the pointer from getenv may no longer be valid after
        // setenv. When the variable is not set, saved_ stays empty, and TearDown then unsets it
        // instead of leaving an empty value behind.
        if (old != nullptr) saved_ = old;
        setenv("XDG_CONFIG_HOME", dir_.path().c_str(), 1);
    }
    void TearDown() override {
        if (saved_) setenv("XDG_CONFIG_HOME", saved_->c_str(), 1);
        else unsetenv("XDG_CONFIG_HOME");
    }
    std::string StoreFile() const { return dir_.path() + "/Lumidrafts/registry"; }

    // Makes the key if needed, sets one text value and closes the handle whether or not the set
    // worked. A null or empty name addresses the key's unnamed value.
    static bool WriteText(HKEY root, const char* subKey, const char* name, const std::string& text) {
        HKEY key = nullptr;
        if (RegCreateKeyEx(root, subKey, 0, nullptr, REG_OPTION_NON_VOLATILE, KEY_SET_VALUE, nullptr, &key, nullptr) !=
            ERROR_SUCCESS)
            return false;
        // The size counts the terminating zero, so "2" is stored as two bytes.
        LONG set = RegSetValueEx(key, name, 0, REG_SZ, reinterpret_cast<const BYTE*>(text.c_str()),
                                 static_cast<DWORD>(text.size() + 1));
        RegCloseKey(key);
        return set == ERROR_SUCCESS;
    }

    // GoogleTest builds a new fixture object for each test, so no test sees the store file of
    // another.
    support::temp_dir dir_;
    std::optional<std::string> saved_;
};

TEST_F(RegistryTest, TextWrittenThroughCreateReadsBackThroughOpenAndWrapper) {
    EXPECT_EQ(afx::registry::StoreFilePath(), StoreFile());
    ASSERT_TRUE(WriteText(HKEY_CLASSES_ROOT, ".jpg", "", "Lumidrafts.jpg"));
    ASSERT_TRUE(WriteText(HKEY_CLASSES_ROOT, ".jpg\\shell\\open\\command", nullptr, "\"/opt/p\" \"%1\""));
    ASSERT_TRUE(fs::exists(StoreFile()));

    HKEY key = nullptr;
    // The path differs in case from the one written, so finding the key shows that lookup ignores
    // case. The value was set under a null name and is read below under both "" and null, which
    // must mean the same value.
    ASSERT_EQ(RegOpenKeyEx(HKEY_CLASSES_ROOT, ".JPG\\Shell\\open\\command", 0, KEY_QUERY_VALUE, &key), ERROR_SUCCESS);
    DWORD type = 0, size = 0;
    // With no data buffer the call succeeds and reports only type and size: 8 characters for the
    // quoted path, a space, 4 for the quoted %1 and the zero make 14.
    ASSERT_EQ(RegQueryValueEx(key, "", nullptr, &type, nullptr, &size), ERROR_SUCCESS);
    EXPECT_EQ(type, DWORD{REG_SZ});
    EXPECT_EQ(size, 14u);  // the text and its terminating zero
    char small[4];
    DWORD smallSize = sizeof small;
    // Four bytes cannot hold 14, so the call fails, yet smallSize is raised to the size needed and
    // a caller can allocate that much and ask again.
    EXPECT_EQ(RegQueryValueEx(key, nullptr, nullptr, nullptr, reinterpret_cast<BYTE*>(small), &smallSize),
              ERROR_MORE_DATA);
    EXPECT_EQ(smallSize, 14u);
    char text[260];
    DWORD textSize = sizeof text;
    ASSERT_EQ(RegQueryValueEx(key, nullptr, nullptr, nullptr, reinterpret_cast<BYTE*>(text), &textSize), ERROR_SUCCESS);
    EXPECT_STREQ(text, "\"/opt/p\" \"%1\"");
    EXPECT_EQ(RegCloseKey(key), ERROR_SUCCESS);

    // The intermediate keys were made; the wrapper lists the values of a key.
    CRegistry reg;
    // Nothing was ever set on this key itself, which exists only as a step on the way to the
    // command key. It therefore opens, lists no values and still finds its subkey by relative
    // path.
    ASSERT_TRUE(reg.Open(".jpg\\shell", HKEY_CLASSES_ROOT, KEY_QUERY_VALUE));
    EXPECT_EQ(reg.Count(), 0u);
    EXPECT_TRUE(reg.SubKeyExists("open\\command"));
    ASSERT_TRUE(reg.Open(".jpg", HKEY_CLASSES_ROOT, KEY_QUERY_VALUE));
    ASSERT_EQ(reg.Count(), 1u);
    EXPECT_TRUE(reg[""].Exists());
    EXPECT_TRUE(reg[""].IsString());
    EXPECT_EQ(std::string(reg[""]), "Lumidrafts.jpg");
    EXPECT_FALSE(reg["ProgID"].Exists());
    EXPECT_EQ(reg.Count(), 1u);  // looking a missing name up adds nothing to the list
}

TEST_F(RegistryTest, OpeningNeverCreatesAndMissingThingsAreReportedAsMissing) {
    HKEY key = nullptr;
    EXPECT_EQ(RegOpenKeyEx(HKEY_CURRENT_USER, "Control Panel\\Desktop", 0, KEY_QUERY_VALUE, &key),
              ERROR_FILE_NOT_FOUND);
    // A failed open must leave no handle behind, and neither it nor the wrapper's open may bring
    // the store file into being.
    EXPECT_EQ(key, nullptr);
    CRegistry reg;
    EXPECT_FALSE(reg.Open("Control Panel\\Desktop", HKEY_CURRENT_USER, KEY_QUERY_VALUE));
    EXPECT_FALSE(fs::exists(StoreFile()));

    ASSERT_TRUE(WriteText(HKEY_CURRENT_USER, "Control Panel\\Desktop", "WallpaperStyle", "2"));
    ASSERT_EQ(RegOpenKeyEx(HKEY_CURRENT_USER, "Control Panel\\Desktop", 0, KEY_QUERY_VALUE, &key), ERROR_SUCCESS);
    DWORD size = 0;
    // The key is there now and only the value is missing, which gives the same code as a missing
    // key. The next query finds the value written above although its name is in lower case.
    EXPECT_EQ(RegQueryValueEx(key, "TileWallpaper", nullptr, nullptr, nullptr, &size), ERROR_FILE_NOT_FOUND);
    EXPECT_EQ(RegQueryValueEx(key, "wallpaperstyle", nullptr, nullptr, nullptr, &size), ERROR_SUCCESS);
    RegCloseKey(key);
}

TEST_F(RegistryTest, HandlesAreCheckedForLifeAndAccess) {
    ASSERT_TRUE(WriteText(HKEY_LOCAL_MACHINE, "SOFTWARE\\Test", "Name", "x"));
    HKEY readOnly = nullptr;
    // Each handle carries the rights it was opened with: this one may query but neither set nor
    // delete, and writeOnly below is the reverse.
    ASSERT_EQ(RegOpenKeyEx(HKEY_LOCAL_MACHINE, "SOFTWARE\\Test", 0, KEY_QUERY_VALUE, &readOnly), ERROR_SUCCESS);
    const BYTE one[] = {'1', 0};
    EXPECT_EQ(RegSetValueEx(readOnly, "Name", 0, REG_SZ, one, 2), ERROR_ACCESS_DENIED);
    EXPECT_EQ(RegDeleteValue(readOnly, "Name"), ERROR_ACCESS_DENIED);

    HKEY writeOnly = nullptr;
    ASSERT_EQ(RegOpenKeyEx(HKEY_LOCAL_MACHINE, "SOFTWARE\\Test", 0, KEY_SET_VALUE, &writeOnly), ERROR_SUCCESS);
    DWORD size = 0;
    EXPECT_EQ(RegQueryValueEx(writeOnly, "Name", nullptr, nullptr, nullptr, &size), ERROR_ACCESS_DENIED);
    // A key opened without the right to make subkeys makes none.
    HKEY sub = nullptr;
    EXPECT_EQ(RegCreateKeyEx(writeOnly, "Deeper", 0, nullptr, 0, KEY_ALL_ACCESS, nullptr, &sub, nullptr),
              ERROR_ACCESS_DENIED);

    ASSERT_EQ(RegCloseKey(readOnly), ERROR_SUCCESS);
    // The variable still holds the old handle value after the close. The store has to recognise it
    // as dead for a second close, a query and, further on, a null handle alike.
    EXPECT_EQ(RegCloseKey(readOnly), ERROR_INVALID_HANDLE);
    EXPECT_EQ(RegQueryValueEx(readOnly, "Name", nullptr, nullptr, nullptr, &size), ERROR_INVALID_HANDLE);
    EXPECT_EQ(RegSetValueEx(nullptr, "Name", 0, REG_SZ, one, 2), ERROR_INVALID_HANDLE);
    RegCloseKey(writeOnly);

    // Names that the store cannot hold in one line are refused.
    HKEY bad = nullptr;
    // In order: an empty part between two separators, a leading separator, a control character and
    // a trailing separator.
    for (const char* name : {"a\\\\b", "\\lead", "tab\there", "trail\\"})
        EXPECT_EQ(RegCreateKeyEx(HKEY_CURRENT_USER, name, 0, nullptr, 0, KEY_ALL_ACCESS, nullptr, &bad, nullptr),
                  ERROR_INVALID_PARAMETER)
            << name;
}

TEST_F(RegistryTest, NumbersAndBytesKeepTheirTypesAcrossTheFile) {
    HKEY key = nullptr;
    DWORD disposition = 0;
    ASSERT_EQ(RegCreateKeyEx(HKEY_LOCAL_MACHINE, "SOFTWARE\\Types", 0, nullptr, 0, KEY_ALL_ACCESS, nullptr, &key,
                             &disposition),
              ERROR_SUCCESS);
    EXPECT_EQ(disposition, DWORD{REG_CREATED_NEW_KEY});
    // The bytes are kept as a counted string, so zeros inside a value and a missing final zero
    // both take part in the comparison.
    struct Case {
        const char* name;
        DWORD type;
        std::string bytes;
    };
    // Literals with zeros inside are given an explicit length, since a plain conversion would stop
    // at the first zero. The text cases add their terminator by hand so that "NoZero" can go
    // without one.
    const Case cases[] = {
        {"Until", REG_DWORD, std::string("\x53\x4f\x35\x01", 4)},
        {"Big", REG_QWORD, std::string("\x01\x02\x03\x04\x05\x06\x07\x08", 8)},
        {"Blob", REG_BINARY, std::string("\x00\xff\n\"\\", 5)},
        {"Empty", REG_BINARY, std::string()},
        {"NoZero", REG_SZ, std::string("abc")},  // text without its zero stays as it was set
        {"Quoted \"name\"=", REG_SZ, std::string("line\nbreak\t\"q\" \\ \x01 \xc3\xa9") + '\0'},
        {"Expand", REG_EXPAND_SZ, std::string("%HOME%/x") + '\0'},
        {"Multi", REG_MULTI_SZ, std::string("a\0b\0\0", 5)},
        {"ShortNumber", REG_DWORD, std::string("\x01\x02", 2)},
    };
    for (const Case& c : cases)
        ASSERT_EQ(RegSetValueEx(key, c.name, 0, c.type, reinterpret_cast<const BYTE*>(c.bytes.data()),
                                static_cast<DWORD>(c.bytes.size())),
                  ERROR_SUCCESS)
            << c.name;
    RegCloseKey(key);

    std::string file = support::temp_dir::read(StoreFile());
    // The bytes 53 4f 35 01 are read with the lowest first, giving 0x01354f53, which is 20270931
    // and is written to the file in decimal.
    EXPECT_NE(file.find("\"Until\"=dword:20270931"), std::string::npos) << file;

    ASSERT_EQ(RegOpenKeyEx(HKEY_LOCAL_MACHINE, "software\\types", 0, KEY_READ, &key), ERROR_SUCCESS);
    for (const Case& c : cases) {
        BYTE buffer[64] = {};
        // Set anew in each round, because the query replaces the buffer's capacity with the length
        // of the value.
        DWORD type = 0, size = sizeof buffer;
        ASSERT_EQ(RegQueryValueEx(key, c.name, nullptr, &type, buffer, &size), ERROR_SUCCESS) << c.name;
        EXPECT_EQ(type, c.type) << c.name;
        EXPECT_EQ(std::string(reinterpret_cast<char*>(buffer), size), c.bytes) << c.name;
    }
    RegCloseKey(key);

    CRegistry reg;
    ASSERT_TRUE(reg.Open("SOFTWARE\\Types", HKEY_LOCAL_MACHINE));
    EXPECT_EQ(reg.Count(), std::size(cases));
    EXPECT_TRUE(reg["until"].IsDWORD());
    EXPECT_EQ(DWORD(reg["Until"]), 20270931u);
    // The type alone is not enough for the wrapper: this value is marked REG_DWORD but holds two
    // bytes, so it does not count as a number.
    EXPECT_FALSE(reg["ShortNumber"].IsDWORD());
    EXPECT_EQ(reg["Blob"].GetString(), "");  // bytes are not text
    EXPECT_EQ(reg["NoZero"].GetString(), "abc");
}

TEST_F(RegistryTest, WrapperWritesThroughItsEntriesAndDeletes) {
    {
        // CREG_CREATE lets Open make the missing key. The inner scope ends this wrapper before the
        // next one opens the key, so the values read below cannot come from its entries.
        CRegistry reg(CREG_CREATE);
        ASSERT_TRUE(reg.Open("SOFTWARE\\Wrapper", HKEY_CURRENT_USER));
        reg["Name"] = "first";
        reg["Count"] = DWORD{7};
        EXPECT_TRUE(reg["Name"].Exists());
    }
    CRegistry reg;
    ASSERT_TRUE(reg.Open("SOFTWARE\\Wrapper", HKEY_CURRENT_USER));
    EXPECT_EQ(reg["Name"].GetString(), "first");
    EXPECT_EQ(reg["Count"].GetDWORD(), 7u);
    EXPECT_TRUE(reg["Name"].Delete());
    EXPECT_FALSE(reg["Name"].Exists());
    // Refresh lists the key's values again. Only "Count" is left, which shows that the deletion
    // reached the store and not just the entry.
    ASSERT_TRUE(reg.Refresh());
    EXPECT_EQ(reg.Count(), 1u);

    // A key opened to read only writes nothing and keeps its entry as it was.
    CRegistry readOnly;
    ASSERT_TRUE(readOnly.Open("SOFTWARE\\Wrapper", HKEY_CURRENT_USER, KEY_QUERY_VALUE));
    // An assignment has no result to check, so the refusal shows only in the entry still reading
    // 7. SetString reports the same refusal as false.
    readOnly["Count"] = DWORD{8};
    EXPECT_EQ(readOnly["Count"].GetDWORD(), 7u);
    EXPECT_FALSE(readOnly["Count"].SetString("x"));

    HKEY key = nullptr;
    ASSERT_EQ(RegOpenKeyEx(HKEY_CURRENT_USER, "SOFTWARE", 0, KEY_ALL_ACCESS, &key), ERROR_SUCCESS);
    // The key goes while reg and readOnly still have it open, and a second deletion finds nothing.
    EXPECT_EQ(RegDeleteKey(key, "Wrapper"), ERROR_SUCCESS);
    EXPECT_EQ(RegDeleteKey(key, "Wrapper"), ERROR_FILE_NOT_FOUND);
    RegCloseKey(key);
    // The entries of a key deleted under them no longer write.
    EXPECT_FALSE(reg["Count"].SetDWORD(9));
}

TEST_F(RegistryTest, DamagedFilesReadAsEmptyAndAreKeptAsideOnTheNextWrite) {
    // Each text breaks one rule of the format: an unclosed string, a value before any key, a
    // number beyond 32 bits, half a byte in hex, an unknown escape, an empty key part and zeros
    // after the last line.
    const std::string damaged[] = {
        "[HKEY_CURRENT_USER\\A]\n\"v\"=sz:\"unterminated\n",
        "\"v\"=dword:1\n",  // a value outside any key
        "[HKEY_CURRENT_USER\\A]\n\"v\"=dword:99999999999\n",
        "[HKEY_CURRENT_USER\\A]\n\"v\"=hex(3):0\n",
        "[HKEY_CURRENT_USER\\A]\n\"v\"=sz:\"\\q\"\n",
        "[HKEY_CURRENT_USER\\\\A]\n",
        std::string("[HKEY_CURRENT_USER\\A]\n\"v\"=sz:\"a\"\n") + std::string(3, '\0'),
    };
    fs::create_directories(dir_.path() + "/Lumidrafts");
    for (const std::string& text : damaged) {
        support::temp_dir::write(StoreFile(), text);
        bool wasDamaged = false;
        // Damage makes the whole store read as empty, even where a sound key precedes the fault,
        // as in the last text. Reading alone must not replace the file.
        EXPECT_TRUE(afx::registry::LoadStore(&wasDamaged).keys.empty()) << text;
        EXPECT_TRUE(wasDamaged) << text;
        CRegistry reg;
        EXPECT_FALSE(reg.Open("A", HKEY_CURRENT_USER, KEY_QUERY_VALUE)) << text;
    }
    ASSERT_TRUE(WriteText(HKEY_CURRENT_USER, "B", "v", "new"));
    // The loop overwrote the file each time, so the last text is the one this write finds and sets
    // aside.
    EXPECT_EQ(support::temp_dir::read(StoreFile() + ".damaged"), damaged[std::size(damaged) - 1]);
    CRegistry reg;
    ASSERT_TRUE(reg.Open("B", HKEY_CURRENT_USER, KEY_QUERY_VALUE));
    EXPECT_EQ(reg["v"].GetString(), "new");
    // No temporary file is left behind.
    size_t files = 0;
    for (const auto& entry : fs::directory_iterator(dir_.path() + "/Lumidrafts")) files += entry.is_regular_file();
    // The two files are the new store and the damaged copy.
    EXPECT_EQ(files, 2u);
}

TEST_F(RegistryTest, AFailedRewriteLeavesTheOldFileWhole) {
    if (support::run_test_unprivileged()) return;  // access rights do not bind the superuser
    ASSERT_TRUE(WriteText(HKEY_CURRENT_USER, "Keep", "v", "old"));
    std::string before = support::temp_dir::read(StoreFile());
    // A folder where the temporary file cannot be made.
    fs::permissions(dir_.path() + "/Lumidrafts", fs::perms::owner_read | fs::perms::owner_exec);
    bool refused = !WriteText(HKEY_CURRENT_USER, "Keep", "v", "new");
    // Given back before the checks, so that the folder can be used and removed whatever they find.
    fs::permissions(dir_.path() + "/Lumidrafts", fs::perms::owner_all);
    EXPECT_TRUE(refused);
    EXPECT_EQ(support::temp_dir::read(StoreFile()), before);
}

TEST(RegistryStoreText, FormatParsesBackToTheSameText) {
    afx::registry::Store store;
    afx::registry::Key& key = store.MakeKey("HKEY_CLASSES_ROOT\\Lumidrafts.jpg\\DefaultIcon");
    key.values.push_back({"", 1, {'a', 0}});
    // The brackets in the name must not be mistaken for the start or end of a key line.
    key.values.push_back({"]odd[", 3, {0, 1, 2}});
    ASSERT_EQ(store.keys.size(), 3u);  // the keys above it are made
    std::string text = afx::registry::FormatStore(store);
    std::optional<afx::registry::Store> again = afx::registry::ParseStore(text);
    ASSERT_TRUE(again);
    // Compares the formatted texts, so whatever the parser lost or changed would show up as a
    // difference in the second one.
    EXPECT_EQ(afx::registry::FormatStore(*again), text);
    EXPECT_TRUE(again->HasSubKeys("hkey_classes_root\\lumidrafts.JPG"));
    EXPECT_FALSE(again->HasSubKeys("HKEY_CLASSES_ROOT\\Lumidrafts.jpg\\DefaultIcon"));
}

}  // namespace
