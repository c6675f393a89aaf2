/*
 * Tests the saved settings for new text, rich text, symbol and balloon objects: their defaults,
 * the keys and order of the file, and how bad values or an unusable file are met. The options are
 * one shared instance that reads "phoobj.cfg" from the data folder, which the fixture points at a
 * temporary one. CCleanUp::DeleteAll drops that instance, so a test calls it before it needs the
 * file read afresh.
 */
#include "lumidrafts/canvas/pho_obj_options.h"

#include "lumidrafts/common/clean_up.h"
#include "lumidrafts/common/key_value_file.h"
#include "lumidrafts/common/shell_folders.h"

#include "support/temp_dir.h"

#include <gtest/gtest.h>

#include <cstdlib>

namespace {

class ObjOptions : public ::testing::Test {
protected:
    void SetUp() override {
        // Drops an instance left by an earlier test, which would still hold that test's values.
        CCleanUp::DeleteAll();
        setenv(kDataFolderEnv, dir.path().c_str(), 1);
    }
    void TearDown() override {
        CCleanUp::DeleteAll();
        unsetenv(kDataFolderEnv);
    }
    std::string cfg() const { return dir / "phoobj.cfg"; }
    // The file is written before the instance is made, since its values are read then. No older
    // instance may be alive at this point.
    CPhoObjOptions* LoadText(const std::string& text) {
        support::temp_dir::write(cfg(), text);
        return CPhoObjOptions::GetInstance(true);
    }
    support::temp_dir dir;
};

// The order is part of the check, and the first test picks values by position: 3 is text.align, 20
// is rtf.data and 31 is balloon.align. There is no "balloon.text", as that text is not saved.
const char* const kFileKeys[] = {
    "text.text",          "text.faceName",    "text.fontHeight",  "text.align",        "text.style",
    "text.vertOn",        "text.antiAliasOn", "text.transAlpha",  "text.color",        "text.outOn",
    "text.outW",          "text.outColor",    "text.fillType",    "text.shadowOn",     "text.shadowColor",
    "text.shadowX",       "text.shadowY",     "text.shadowAlpha", "text.shadowBlur",   "rtf.bkColorIndex",
    "rtf.data",           "symbol.faceName",  "symbol.char",      "symbol.transAlpha", "symbol.color",
    "symbol.outOn",       "symbol.outW",      "symbol.outColor",  "symbol.fillType",   "balloon.faceName",
    "balloon.fontHeight", "balloon.align",    "balloon.style",    "balloon.vertOn",    "balloon.antiAliasOn",
    "balloon.transAlpha", "balloon.color",    "balloon.BColorOn", "balloon.BColor",    "balloon.BTransAlpha",
};

}  // namespace

TEST_F(ObjOptions, NoFileGivesDefaultsAndSaveWritesTheFortyKeysInOrder) {
    CPhoObjOptions* o = CPhoObjOptions::GetInstance(true);
    ASSERT_NE(o, nullptr);
    EXPECT_EQ(CPhoObjOptions::GetInstance(false), o);
    EXPECT_EQ(o->textText, "Text");
    EXPECT_EQ(o->textFaceName, "Tahoma");
    EXPECT_EQ(o->textFontHeight, 28);
    EXPECT_EQ(o->textColor, RGB(60, 179, 113));
    EXPECT_EQ(o->symbolFaceName, "D050000L");
    EXPECT_EQ(o->symbolChar, 125);
    EXPECT_EQ(o->symbolOutlineWidth, 6);
    EXPECT_EQ(o->balloonText, "Balloon");
    EXPECT_EQ(o->balloonAlign, 1);
    EXPECT_EQ(o->balloonBackColor, RGB(0, 255, 0));
    EXPECT_EQ(o->rtfData, CPhoObjOptions::GetDefaultRtf());
    EXPECT_NE(o->rtfData.find("\\ansicpg1252"), std::string::npos);
    EXPECT_NE(o->rtfData.find("Tahoma;"), std::string::npos);
    EXPECT_NE(o->rtfData.find("\\red255\\green192\\blue203;"), std::string::npos);

    ASSERT_TRUE(o->Save());
    StringVector k, v;
    ASSERT_TRUE(ReadKeyValueFileUnquotedLong(cfg(), k, v, 512));
    EXPECT_EQ(k, StringVector(std::begin(kFileKeys), std::end(kFileKeys)));
    EXPECT_EQ(v[3], "left");
    EXPECT_EQ(v[5], "off");
    EXPECT_EQ(v[8], "60 179 113");
    EXPECT_EQ(v[20], CPhoObjOptions::GetDefaultRtf());
    EXPECT_EQ(v[31], "center");
    std::string text = support::temp_dir::read(cfg());
    // The keys spell "balloon" in lower case, so the capitalised word could only come from the
    // default balloon text.
    EXPECT_EQ(text.find("Balloon"), std::string::npos);

    CCleanUp::DeleteAll();
    // With the instance deleted, asking without creating gives null.
    EXPECT_EQ(CPhoObjOptions::GetInstance(false), nullptr);
}

// Each case loads a file of one line. Words are matched exactly, so "Center" and "yes" change
// nothing; a colour needs three numbers, so "1 2" is dropped; and "balloon.text" is ignored even
// with a good value.
TEST_F(ObjOptions, InvalidValuesLeaveTheirFieldsAlone) {
    struct Case {
        const char* line;
        bool (*check)(const CPhoObjOptions&);
    } cases[] = {
        {"text.color = 255 0 0", [](const CPhoObjOptions& o) { return o.textColor == RGB(255, 0, 0); }},
        {"text.align = Center", [](const CPhoObjOptions& o) { return o.textAlign == 0; }},
        {"text.align = right", [](const CPhoObjOptions& o) { return o.textAlign == 2; }},
        {"text.vertOn = yes", [](const CPhoObjOptions& o) { return !o.textVertical; }},
        {"text.vertOn = on", [](const CPhoObjOptions& o) { return o.textVertical; }},
        {"text.outColor = 1 2", [](const CPhoObjOptions& o) { return o.textOutlineColor == RGB(128, 128, 128); }},
        {"symbol.fillType = hollow", [](const CPhoObjOptions& o) { return o.symbolFillType == 2; }},
        {"symbol.fillType = solid", [](const CPhoObjOptions& o) { return o.symbolFillType == 0; }},
        {"balloon.text = Hello", [](const CPhoObjOptions& o) { return o.balloonText == "Balloon"; }},
        {"balloon.BColor = 1 2 3", [](const CPhoObjOptions& o) { return o.balloonBackColor == RGB(1, 2, 3); }},
    };
    for (const Case& c : cases) {
        CPhoObjOptions* o = LoadText(std::string(c.line) + "\n");
        ASSERT_NE(o, nullptr);
        EXPECT_TRUE(c.check(*o)) << c.line;
        // Everything the line does not name keeps its default.
        EXPECT_EQ(o->textFontHeight, 28) << c.line;
        EXPECT_EQ(o->symbolChar, 125) << c.line;
        // Without this the next case would meet the instance of this one.
        CCleanUp::DeleteAll();
    }
}

TEST_F(ObjOptions, LongRichTextAndTheKeysAfterItReadBackWhole) {
    CPhoObjOptions* o = CPhoObjOptions::GetInstance(true);
    // 7 characters in front, 4988 in the middle and 5 at the end make 5000.
    std::string rtf = "{\\rtf1 " + std::string(4988, 'x') + "\\par}";
    ASSERT_EQ(rtf.size(), 5000u);
    o->rtfData = rtf;
    // The balloon keys come after rtf.data in the file, so they would be lost or garbled if the
    // long value were cut or ran over into the next line.
    o->balloonFaceName = "DejaVu Sans";
    o->balloonColor = RGB(10, 20, 30);
    o->balloonBackAlpha = 77;
    // The file holds one key per line, so the line break has to be stored in another form and
    // restored on reading.
    o->textText = "two\nlines";
    ASSERT_TRUE(o->Save());
    // Forces the next GetInstance to read the file instead of returning the values just set.
    CCleanUp::DeleteAll();

    CPhoObjOptions* back = CPhoObjOptions::GetInstance(true);
    EXPECT_EQ(back->rtfData, rtf);
    EXPECT_EQ(back->balloonFaceName, "DejaVu Sans");
    EXPECT_EQ(back->balloonColor, RGB(10, 20, 30));
    EXPECT_EQ(back->balloonBackAlpha, 77);
    EXPECT_EQ(back->textText, "two\nlines");
}

TEST_F(ObjOptions, UnwritableOrMissingFileKeepsDefaults) {
    // A folder in the file's place makes both reading and writing fail, whatever rights the user
    // running the test has.
    ASSERT_TRUE(std::filesystem::create_directory(cfg()));
    CPhoObjOptions* o = CPhoObjOptions::GetInstance(true);
    EXPECT_FALSE(o->Load());
    EXPECT_EQ(o->textFaceName, "Tahoma");
    EXPECT_FALSE(o->Save());
    // The failed save must leave what stood at the path as it was.
    EXPECT_TRUE(std::filesystem::is_directory(cfg()));
}
