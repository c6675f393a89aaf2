// The table of every settings-file key, its type, field and default, expanded with an X macro.
#pragma once

#include "lumidrafts/platform/win_types.h"

#include <string>

// Every key of the settings file, in the order in which it is written and read, with its type,
// the name of the settings field that holds it, its default and, for stored names, its name list.
// X(kind, field type, field, key, default, names, name count)
//
// Defaults that depend on the machine (the folders of the tabs, photoAdd.msDefaultOn) are set
// when the settings object is built. rename.rule starts outside its list, so it is not written
// until a rule is chosen.

extern const char* const kPerspectiveNames[2];
extern const char* const kStretchNames[5];
extern const char* const kOutputTypeNames[5];
extern const char* const kOutputFolderNames[2];
extern const char* const kNameTypeNames[2];
extern const char* const kRuleNames[8];
extern const char* const kDateSourceNames[3];
extern const char* const kSeparatorNames[5];
extern const char* const kFormatNames[6];
extern const char* const kCanvasNames[4];
extern const char* const kCaptureTargetNames[2];

// What older settings files hold as the chosen output folder of the batch editor and the splitter
// when none was chosen: a folder at the file system's root that a user cannot make. It is read as
// today's default, the folder "output" in the pictures folder (set when the settings are built).
extern const char* const kOldFixedOutputFolder;

constexpr int kOptionKeyCount = 239;

#define LUMIDRAFTS_OPTION_KEYS(X) \
    X(String, std::string, versionName, "version.name", "", nullptr, 0) \
    X(String, std::string, languageLang, "language.lang", "", nullptr, 0) \
    X(String, std::string, viewerPath, "viewer.path", "", nullptr, 0) \
    X(String, std::string, singlePath, "single.path", "", nullptr, 0) \
    X(String, std::string, batchPath, "batch.path", "", nullptr, 0) \
    X(String, std::string, pagePath, "page.path", "", nullptr, 0) \
    X(String, std::string, joinPath, "join.path", "", nullptr, 0) \
    X(String, std::string, composePath, "compose.path", "", nullptr, 0) \
    X(String, std::string, aniPath, "ani.path", "", nullptr, 0) \
    X(String, std::string, printPath, "print.path", "", nullptr, 0) \
    X(String, std::string, inwhaPath, "inwha.path", "", nullptr, 0) \
    X(String, std::string, splitterPath, "splitter.path", "", nullptr, 0) \
    X(String, std::string, renamePath, "rename.path", "", nullptr, 0) \
    X(String, std::string, rawPath, "raw.path", "", nullptr, 0) \
    X(String, std::string, clipartPath, "clipart.path", "", nullptr, 0) \
    X(Int, int, viewerThumbSize, "viewer.thumbSize", 90, nullptr, 0) \
    X(Int, int, singleThumbSize, "single.thumbSize", 46, nullptr, 0) \
    X(Int, int, batchThumbSize, "batch.thumbSize", 46, nullptr, 0) \
    X(Int, int, pageThumbSize, "page.thumbSize", 46, nullptr, 0) \
    X(Int, int, joinThumbSize, "join.thumbSize", 46, nullptr, 0) \
    X(Int, int, composeThumbSize, "compose.thumbSize", 46, nullptr, 0) \
    X(Int, int, aniThumbSize, "ani.thumbSize", 46, nullptr, 0) \
    X(Int, int, printThumbSize, "print.thumbSize", 46, nullptr, 0) \
    X(Int, int, inwhaThumbSize, "inwha.thumbSize", 46, nullptr, 0) \
    X(Int, int, dialogThumbSize, "dialog.thumbSize", 90, nullptr, 0) \
    X(Int, int, viewerLeft, "viewer.left", 252, nullptr, 0) \
    X(Int, int, viewerBottom, "viewer.bottom", 200, nullptr, 0) \
    X(Switch, bool, viewerExpandOn, "viewer.expandOn", true, nullptr, 0) \
    X(Int, int, singleLeft, "single.left", 193, nullptr, 0) \
    X(Int, int, singleTop, "single.top", 280, nullptr, 0) \
    X(Switch, bool, singleExpandOn, "single.expandOn", true, nullptr, 0) \
    X(Int, int, batchLeft, "batch.left", 193, nullptr, 0) \
    X(Int, int, batchTop, "batch.top", 280, nullptr, 0) \
    X(Switch, bool, batchExpandOn, "batch.expandOn", true, nullptr, 0) \
    X(Int, int, pageLeft, "page.left", 193, nullptr, 0) \
    X(Int, int, pageTop, "page.top", 280, nullptr, 0) \
    X(Switch, bool, pageExpandOn, "page.expandOn", true, nullptr, 0) \
    X(Int, int, joinLeft, "join.left", 193, nullptr, 0) \
    X(Int, int, joinTop, "join.top", 280, nullptr, 0) \
    X(Switch, bool, joinExpandOn, "join.expandOn", true, nullptr, 0) \
    X(Int, int, aniLeft, "ani.left", 193, nullptr, 0) \
    X(Int, int, aniTop, "ani.top", 280, nullptr, 0) \
    X(Switch, bool, aniExpandOn, "ani.expandOn", true, nullptr, 0) \
    X(Int, int, printLeft, "print.left", 193, nullptr, 0) \
    X(Int, int, printTop, "print.top", 280, nullptr, 0) \
    X(Switch, bool, printExpandOn, "print.expandOn", true, nullptr, 0) \
    X(Int, int, inwhaLeft, "inwha.left", 193, nullptr, 0) \
    X(Int, int, inwhaTop, "inwha.top", 280, nullptr, 0) \
    X(Switch, bool, inwhaExpandOn, "inwha.expandOn", true, nullptr, 0) \
    X(Int64, int64_t, updateBlockTime, "update.blockTime", 0, nullptr, 0) \
    X(Int, int, jpegQuality, "jpeg.quality", 95, nullptr, 0) \
    X(Colour, COLORREF, expandColor, "expand.color", RGB(255, 255, 255), nullptr, 0) \
    X(Real, float, sharpenRadius, "sharpen.radius", 1.5f, nullptr, 0) \
    X(Real, float, sharpenDepth, "sharpen.depth", 0.7f, nullptr, 0) \
    X(Real, float, gaussianBlurRadius, "gaussianBlur.radius", 1.0f, nullptr, 0) \
    X(Real, float, smartBlurRadius, "smartBlur.radius", 4.0f, nullptr, 0) \
    X(Int, int, bloomBlendIdx, "bloom.blendIdx", 0, nullptr, 0) \
    X(Int, int, bloomBlendOpacity, "bloom.blendOpacity", 50, nullptr, 0) \
    X(Real, float, bloomBlurRadius, "bloom.blurRadius", 6.0f, nullptr, 0) \
    X(Int, int, bloomContrast, "bloom.contrast", 50, nullptr, 0) \
    X(Switch, bool, resizeMultiOn, "resize.multiOn", false, nullptr, 0) \
    X(Switch, bool, photoAddMsDefaultOn, "photoAdd.msDefaultOn", true, nullptr, 0) \
    X(Switch, bool, thumbCacheOn, "thumb.cacheOn", true, nullptr, 0) \
    X(Int, int, gradientFilterType, "gradient.filterType", 0, nullptr, 0) \
    X(Switch, bool, blendGrayMaskOn, "blend.GrayMaskOn", false, nullptr, 0) \
    X(Int, int, tiltShiftType, "tiltShift.type", 2, nullptr, 0) \
    X(Real, float, reflectionSize, "reflection.size", 0.5f, nullptr, 0) \
    X(Real, float, reflectionSlope, "reflection.slope", 1.2f, nullptr, 0) \
    X(Real, float, reflectionPerspective, "reflection.perspective", 0.0f, nullptr, 0) \
    X(Colour, COLORREF, reflectionColor, "reflection.color", RGB(255, 255, 255), nullptr, 0) \
    X(Name, int, perspectiveType, "perspective.type", 0, kPerspectiveNames, 2) \
    X(Real, float, perspectiveSize, "perspective.size", 0.5f, nullptr, 0) \
    X(Colour, COLORREF, perspectiveColor, "perspective.color", RGB(255, 255, 255), nullptr, 0) \
    X(Int, int, filmlikeIdx, "filmlike.idx", 16, nullptr, 0) \
    X(Switch, bool, winMaximized, "win.maximized", true, nullptr, 0) \
    X(Int, int, winX, "win.x", 0, nullptr, 0) \
    X(Int, int, winY, "win.y", 0, nullptr, 0) \
    X(Int, int, winWidth, "win.width", 0, nullptr, 0) \
    X(Int, int, winHeight, "win.height", 0, nullptr, 0) \
    X(Switch, bool, introPhotoOn, "intro.photoOn", true, nullptr, 0) \
    X(Int, int, introPhotoCount, "intro.photoCount", 0, nullptr, 0) \
    X(String, std::string, introPhotoUrl, "intro.photoUrl", "", nullptr, 0) \
    X(Switch, bool, introCircularMenuOn, "intro.circularMenuOn", true, nullptr, 0) \
    X(Name, int, fullScreenStretchType, "fullScreen.stretchType", 3, kStretchNames, 5) \
    X(Name, int, slideShowStretchType, "slideShow.stretchType", 1, kStretchNames, 5) \
    X(Int, int, slideShowDuration, "slideShow.duration", 3000, nullptr, 0) \
    X(Int, int, slideShowChangeType, "slideShow.changeType", 0, nullptr, 0) \
    X(Colour, COLORREF, slideShowBgColor, "slideShow.bgColor", RGB(0, 0, 0), nullptr, 0) \
    X(Switch, bool, slideShowNameOn, "slideShow.nameOn", true, nullptr, 0) \
    X(Switch, bool, slideShowExifOn, "slideShow.exifOn", true, nullptr, 0) \
    X(String, std::string, slideShowBgmPathname, "slideShow.bgmPathname", "", nullptr, 0) \
    X(Switch, bool, slideShowBgmAutoPlayOn, "slideShow.bgmAutoPlayOn", false, nullptr, 0) \
    X(Int, int, removeColorCastHue, "removeColorCast.hue", 0, nullptr, 0) \
    X(Int, int, removeColorCastBlend, "removeColorCast.blend", 50, nullptr, 0) \
    X(Int, int, fadeStyleHue, "fadeStyle.hue", 175, nullptr, 0) \
    X(Int, int, fadeStyleBlend, "fadeStyle.blend", 50, nullptr, 0) \
    X(Int, int, colorizeHue, "colorize.hue", 0, nullptr, 0) \
    X(Int, int, colorizeSat, "colorize.sat", 128, nullptr, 0) \
    X(Int, int, colorizeBlend, "colorize.blend", 50, nullptr, 0) \
    X(Int, int, singleBkgIndex, "single.bkgIndex", -1, nullptr, 0) \
    X(Int, int, joinBkgIndex, "join.bkgIndex", -1, nullptr, 0) \
    X(Int, int, pageBkgIndex, "page.bkgIndex", -1, nullptr, 0) \
    X(Int, int, batchBkgIndex, "batch.bkgIndex", -1, nullptr, 0) \
    X(Int, int, aniBkgIndex, "ani.bkgIndex", -1, nullptr, 0) \
    X(Int, int, printBkgIndex, "print.bkgIndex", -1, nullptr, 0) \
    X(Switch, bool, viewerFullScreenOn, "viewer.fullScreenOn", true, nullptr, 0) \
    X(Int, int, batchJpegQuality, "batch.jpegQuality", 95, nullptr, 0) \
    X(String, std::string, batchSetFname, "batch.setFname", "", nullptr, 0) \
    X(Name, int, batchExtType, "batch.extType", 0, kOutputTypeNames, 5) \
    X(Name, int, batchFolderType, "batch.folderType", 0, kOutputFolderNames, 2) \
    X(String, std::string, batchFolderLoc, "batch.folderLoc", "", nullptr, 0) \
    X(Name, int, batchNameType, "batch.nameType", 0, kNameTypeNames, 2) \
    X(String, std::string, batchNamePrefix, "batch.namePrefix", "", nullptr, 0) \
    X(String, std::string, batchNamePostfix, "batch.namePostfix", "", nullptr, 0) \
    X(Name, int, batchNameRule, "batch.nameRule", 0, kRuleNames, 8) \
    X(Name, int, batchDateType, "batch.dateType", 0, kDateSourceNames, 3) \
    X(Name, int, batchSepType, "batch.sepType", 1, kSeparatorNames, 5) \
    X(Name, int, batchDateFormat, "batch.dateFormat", 5, kFormatNames, 6) \
    X(Name, int, batchTimeFormat, "batch.timeFormat", 5, kFormatNames, 6) \
    X(Int, int, batchStartNo, "batch.startNo", 1, nullptr, 0) \
    X(Int, int, batchNoWidth, "batch.noWidth", 3, nullptr, 0) \
    X(Switch, bool, batchExifOn, "batch.exifOn", true, nullptr, 0) \
    X(Switch, bool, batchFmtimeOn, "batch.fmtimeOn", false, nullptr, 0) \
    X(Switch, bool, batchDpiOn, "batch.dpiOn", false, nullptr, 0) \
    X(Int, int, batchDpi, "batch.dpi", 72, nullptr, 0) \
    X(Switch, bool, batchZoomFitOn, "batch.zoomFitOn", false, nullptr, 0) \
    X(String, std::string, renamePrefix, "rename.prefix", "", nullptr, 0) \
    X(String, std::string, renamePostfix, "rename.postfix", "", nullptr, 0) \
    X(Name, int, renameRule, "rename.rule", 8, kRuleNames, 8) \
    X(Name, int, renameDateType, "rename.dateType", 0, kDateSourceNames, 3) \
    X(Name, int, renameSepType, "rename.sepType", 1, kSeparatorNames, 5) \
    X(Name, int, renameDateFormat, "rename.dateFormat", 5, kFormatNames, 6) \
    X(Name, int, renameTimeFormat, "rename.timeFormat", 5, kFormatNames, 6) \
    X(Int, int, renameNoWidth, "rename.noWidth", 3, nullptr, 0) \
    X(Switch, bool, rawQualityOn, "raw.qualityOn", false, nullptr, 0) \
    X(Switch, bool, rawHalfsizeOn, "raw.halfsizeOn", false, nullptr, 0) \
    X(Switch, bool, rawAutoWBOn, "raw.autoWBOn", true, nullptr, 0) \
    X(Switch, bool, rawCameraWBOn, "raw.cameraWBOn", false, nullptr, 0) \
    X(Switch, bool, saveBackupOn, "save.backupOn", true, nullptr, 0) \
    X(Switch, bool, saveExifOn, "save.exifOn", true, nullptr, 0) \
    X(Switch, bool, saveFmtimeOn, "save.fmtimeOn", false, nullptr, 0) \
    X(Switch, bool, saveJpegQualityOn, "save.jpegQualityOn", true, nullptr, 0) \
    X(Colour, COLORREF, cropColor, "crop.color", RGB(255, 255, 255), nullptr, 0) \
    X(Colour, COLORREF, brushColor, "brush.color", RGB(0, 0, 0), nullptr, 0) \
    X(Colour, COLORREF, lineColor, "line.color", RGB(0, 0, 0), nullptr, 0) \
    X(Int, int, lineWidth, "line.width", 2, nullptr, 0) \
    X(Int, int, lineAlpha, "line.alpha", 255, nullptr, 0) \
    X(Int, int, lineType, "line.type", 0, nullptr, 0) \
    X(Int, int, lineCap, "line.cap", 3, nullptr, 0) \
    X(Switch, bool, objectFillOn, "object.fillOn", true, nullptr, 0) \
    X(Switch, bool, objectOutlineOn, "object.outlineOn", true, nullptr, 0) \
    X(Colour, COLORREF, objectOutColor, "object.outColor", RGB(255, 255, 255), nullptr, 0) \
    X(Int, int, objectAngleCount, "object.angleCount", 5, nullptr, 0) \
    X(Colour, COLORREF, marginColor, "margin.color", RGB(139, 0, 0), nullptr, 0) \
    X(Switch, bool, marginSameOn, "margin.sameOn", true, nullptr, 0) \
    X(Int, int, marginMargin, "margin.margin", 10, nullptr, 0) \
    X(Int, int, marginTop, "margin.top", 10, nullptr, 0) \
    X(Int, int, marginBottom, "margin.bottom", 40, nullptr, 0) \
    X(Int, int, marginLeft, "margin.left", 10, nullptr, 0) \
    X(Int, int, marginRight, "margin.right", 10, nullptr, 0) \
    X(Colour, COLORREF, roundColor, "round.color", RGB(255, 255, 255), nullptr, 0) \
    X(Int, int, roundRadius, "round.radius", 32, nullptr, 0) \
    X(Switch, bool, roundSameOn, "round.sameOn", true, nullptr, 0) \
    X(Int, int, roundMargin, "round.margin", 0, nullptr, 0) \
    X(Int, int, roundTop, "round.top", 10, nullptr, 0) \
    X(Int, int, roundBottom, "round.bottom", 40, nullptr, 0) \
    X(Int, int, roundLeft, "round.left", 10, nullptr, 0) \
    X(Int, int, roundRight, "round.right", 10, nullptr, 0) \
    X(Int, int, roundLineWidth, "round.lineWidth", 0, nullptr, 0) \
    X(Colour, COLORREF, roundLineColor, "round.lineColor", RGB(50, 205, 50), nullptr, 0) \
    X(Colour, COLORREF, thresholdColor, "threshold.color", RGB(0, 0, 0), nullptr, 0) \
    X(Int, int, lensFlareCnt, "lensFlare.cnt", 10, nullptr, 0) \
    X(Int, int, lensFlareRadius, "lensFlare.radius", 50, nullptr, 0) \
    X(Int, int, lensFlareWidth, "lensFlare.width", 20, nullptr, 0) \
    X(Int, int, lensFlareAlpha, "lensFlare.alpha", 255, nullptr, 0) \
    X(Colour, COLORREF, lensFlareColor, "lensFlare.color", RGB(255, 255, 255), nullptr, 0) \
    X(Switch, bool, lensFlareNegativeOn, "lensFlare.negativeOn", false, nullptr, 0) \
    X(Int, int, outlineWidth, "outline.width", 1, nullptr, 0) \
    X(Int, int, outlineRadius, "outline.radius", 18, nullptr, 0) \
    X(Int, int, outlinePos, "outline.pos", 8, nullptr, 0) \
    X(Int, int, outlineAlpha, "outline.alpha", 255, nullptr, 0) \
    X(Colour, COLORREF, outlineColor, "outline.color", RGB(57, 136, 83), nullptr, 0) \
    X(Int, int, outlineType, "outline.type", 2, nullptr, 0) \
    X(Int, int, filterWindowColumn, "filterWindow.column", 4, nullptr, 0) \
    X(Int, int, filterWindowRow, "filterWindow.row", 4, nullptr, 0) \
    X(Int, int, filterWindowGap, "filterWindow.gap", 8, nullptr, 0) \
    X(Int, int, filterWindowRadius, "filterWindow.radius", 16, nullptr, 0) \
    X(Colour, COLORREF, filterWindowColor, "filterWindow.color", RGB(255, 255, 255), nullptr, 0) \
    X(Int, int, filterWindowType, "filterWindow.type", 0, nullptr, 0) \
    X(Int, int, linearGradientType, "linearGradient.type", 2, nullptr, 0) \
    X(Real, float, linearGradientLength, "linearGradient.length", 0.3f, nullptr, 0) \
    X(Colour, COLORREF, linearGradientColor, "linearGradient.color", RGB(255, 255, 255), nullptr, 0) \
    X(Int, int, blanknewWidth, "blanknew.width", 640, nullptr, 0) \
    X(Int, int, blanknewHeight, "blanknew.height", 480, nullptr, 0) \
    X(Colour, COLORREF, blanknewColor, "blanknew.color", RGB(255, 255, 255), nullptr, 0) \
    X(Int, int, joinType, "join.type", 0, nullptr, 0) \
    X(Int, int, joinPicWidth, "join.picWidth", 200, nullptr, 0) \
    X(Int, int, joinPicHeight, "join.picHeight", 200, nullptr, 0) \
    X(Int, int, joinMargin, "join.margin", 0, nullptr, 0) \
    X(Int, int, joinInter, "join.inter", 0, nullptr, 0) \
    X(Int, int, joinRound, "join.round", 0, nullptr, 0) \
    X(Colour, COLORREF, joinBgColor, "join.bgColor", RGB(0, 0, 0), nullptr, 0) \
    X(Int, int, joinTitleHeight, "join.titleHeight", 0, nullptr, 0) \
    X(Colour, COLORREF, joinTitleColor, "join.titleColor", RGB(128, 128, 128), nullptr, 0) \
    X(String, std::string, pageFname, "page.fname", "", nullptr, 0) \
    X(Colour, COLORREF, pageBgColor, "page.bgColor", RGB(255, 255, 255), nullptr, 0) \
    X(Int, int, pageInner, "page.inner", 4, nullptr, 0) \
    X(Int, int, pageRound, "page.round", 0, nullptr, 0) \
    X(Name, int, aniCanvasType, "ani.canvasType", 0, kCanvasNames, 4) \
    X(Int, int, aniCanvasWidth, "ani.canvasWidth", 128, nullptr, 0) \
    X(Int, int, aniCanvasHeight, "ani.canvasHeight", 96, nullptr, 0) \
    X(Int, int, aniDelay, "ani.delay", 50, nullptr, 0) \
    X(Name, int, aniStretchType, "ani.stretchType", 2, kStretchNames, 5) \
    X(Int, int, aniAlignType, "ani.alignType", 4, nullptr, 0) \
    X(Switch, bool, aniBgColorOn, "ani.bgColorOn", false, nullptr, 0) \
    X(Colour, COLORREF, aniBgColor, "ani.bgColor", RGB(255, 255, 255), nullptr, 0) \
    X(Int, int, printMode, "print.mode", 0, nullptr, 0) \
    X(Int, int, printPicWmm, "print.picWmm", 25, nullptr, 0) \
    X(Int, int, printPicHmm, "print.picHmm", 30, nullptr, 0) \
    X(Int, int, printInterMm, "print.interMm", 1, nullptr, 0) \
    X(Int, int, printRowCnt, "print.rowCnt", 2, nullptr, 0) \
    X(Int, int, printColCnt, "print.colCnt", 1, nullptr, 0) \
    X(Switch, bool, printPortraitOn, "print.portraitOn", true, nullptr, 0) \
    X(Int, int, printNamePt, "print.namePt", 0, nullptr, 0) \
    X(Switch, bool, printGuideOn, "print.guideOn", false, nullptr, 0) \
    X(Switch, bool, printAutoRotateOn, "print.autoRotateOn", true, nullptr, 0) \
    X(Real, float, printGamma, "print.gamma", 1.0f, nullptr, 0) \
    X(Name, int, printStretchType, "print.stretchType", 1, kStretchNames, 5) \
    X(Int, int, printAlignType, "print.alignType", 4, nullptr, 0) \
    X(Int, int, printStretchDPI, "print.stretchDPI", 180, nullptr, 0) \
    X(Int, int, splitterJpegQuality, "splitter.jpegQuality", 95, nullptr, 0) \
    X(String, std::string, splitterFolderLoc, "splitter.folderLoc", "", nullptr, 0) \
    X(Name, int, captureTo, "capture.to", 1, kCaptureTargetNames, 2) \
    X(Rect, RECT, captureRect, "capture.rect", (RECT{0, 0, 0, 0}), nullptr, 0) \
    X(Switch, bool, captureSoundOn, "capture.soundOn", true, nullptr, 0) \
    X(Colour, COLORREF, colorPickerColor1, "colorPicker.color1", RGB(0, 0, 0), nullptr, 0) \
    X(Colour, COLORREF, colorPickerColor2, "colorPicker.color2", RGB(128, 128, 128), nullptr, 0) \
    X(Colour, COLORREF, colorPickerColor3, "colorPicker.color3", RGB(255, 255, 255), nullptr, 0) \
    X(Switch, bool, colorPickerSoundOn, "colorPicker.soundOn", true, nullptr, 0)
