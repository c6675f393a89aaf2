// CPhoObjOptions: the settings new text, rich-text, symbol and balloon objects start from, kept
// in "phoobj.cfg" in the user data folder.
#pragma once

#include "lumidrafts/common/clean_up.h"
#include "lumidrafts/platform/win_types.h"

#include <string>

// The fields are public: the object constructors read them and the object dialogs write them.
// Alignments are 0 left, 1 centre, 2 right; fill types 0 fill, 1 none, 2 hollow.
class CPhoObjOptions : public CCleanUp {
public:
    static constexpr int kCleanUpPriority = 3;
    static constexpr int kMaxEntries = 512;

    // The instance; with create set, one is built, registered for clean-up and loaded from the
    // file when none exists. Without it, the instance or null.
    static CPhoObjOptions* GetInstance(bool create);
    // JoinPath(GetAppDataFolder(), "phoobj.cfg"); empty when there is no data folder.
    static std::string GetConfigPath();
    // The rich-text document new rich-text objects start with.
    static const char* GetDefaultRtf();

    // Reads the file over the current fields; false, changing nothing, when it cannot be read.
    // Keys that are missing or hold an invalid value leave their fields alone.
    bool Load();
    // Writes every file key in order, replacing the file; the write's result.
    bool Save() const;

    ~CPhoObjOptions() override;

    std::string textText = "Text";
    std::string textFaceName = "Tahoma";
    int textFontHeight = 28;
    int textAlign = 0;
    int textStyle = 0;
    bool textVertical = false;
    bool textAntiAlias = true;
    int textAlpha = 255;
    COLORREF textColor = RGB(60, 179, 113);
    bool textOutlineOn = false;
    int textOutlineWidth = 2;
    COLORREF textOutlineColor = RGB(128, 128, 128);
    int textFillType = 0;
    bool textShadowOn = false;
    COLORREF textShadowColor = RGB(0, 0, 0);
    int textShadowX = 3;
    int textShadowY = 3;
    int textShadowAlpha = 128;
    int textShadowBlur = 0;

    int rtfBkColorIndex = 0;
    std::string rtfData;

    // A symbol face installed with the program (the one missing faces fall back to).
    std::string symbolFaceName = "D050000L";
    int symbolChar = 125;
    int symbolAlpha = 255;
    COLORREF symbolColor = RGB(60, 179, 113);
    bool symbolOutlineOn = false;
    int symbolOutlineWidth = 6;
    COLORREF symbolOutlineColor = RGB(128, 128, 128);
    int symbolFillType = 0;

    // Built in only: the balloon text, shape index and orientation never go to the file.
    std::string balloonText = "Balloon";
    std::string balloonFaceName = "Tahoma";
    int balloonFontHeight = 24;
    int balloonAlign = 1;
    int balloonStyle = 0;
    bool balloonVertical = false;
    bool balloonAntiAlias = true;
    int balloonAlpha = 255;
    COLORREF balloonColor = RGB(0, 0, 0);
    int balloonShapeIndex = 0;
    int balloonOrientation = 0;
    bool balloonBackColorOn = false;
    COLORREF balloonBackColor = RGB(0, 255, 0);
    int balloonBackAlpha = 255;

private:
    CPhoObjOptions();
};
