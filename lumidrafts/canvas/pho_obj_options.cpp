/*
 * Holds the one settings object that new canvas objects start from, and copies its fields to and
 * from a key/value text file. GetInstance builds the object on the first call that asks for it;
 * the constructor publishes it in g_objOptions, and Load then overlays what the file holds on the
 * built-in defaults. Save goes the other way, collecting the stored fields into a list that is
 * written in one call. Load and Save share key names and name tables, so a key added, renamed or
 * removed in one needs the same change in the other.
 */
#include "lumidrafts/canvas/pho_obj_options.h"

#include "lumidrafts/common/key_value_file.h"
#include "lumidrafts/common/path_util.h"
#include "lumidrafts/common/shell_folders.h"

namespace {

// Set by the constructor and cleared by the destructor; GetInstance only reads it.
CPhoObjOptions* g_objOptions = nullptr;

// A name's position is the number held in the field: 1 is written as center and center is read
// back as 1. Reordering the names changes what the numbers mean, and a new name also needs the
// count of 3 raised in each call that passes the table.
const char* const kAlignNames[] = {"left", "center", "right"};
// Shared by the text and symbol fill types; balloons have no such key.
const char* const kFillNames[] = {"fill", "none", "hollow"};

// Lumidrafts letter by letter, each letter in the next colour and another size or style.
const char* const kDefaultRtf =
    "{\\rtf1\\ansi\\ansicpg1252\\deff0\\deflang1033"
    "{\\fonttbl{\\f0\\fswiss\\fprq2\\fcharset0 Tahoma;}{\\f1\\fswiss\\fcharset0 Arial;}}\n"
    "{\\colortbl ;\\red128\\green0\\blue0;\\red0\\green0\\blue128;\\red0\\green128\\blue0;"
    "\\red255\\green215\\blue0;\\red75\\green0\\blue130;\\red139\\green0\\blue0;"
    "\\red255\\green192\\blue203;\\red0\\green0\\blue0;}\n"
    "\\viewkind4\\uc1\\pard\\f0\\fs20 "
    "\\cf1\\fs28 L\\cf2\\fs20\\b u\\cf3\\b0\\i m\\cf4\\i0\\ul i\\cf5\\ulnone\\fs24 d"
    "\\cf6\\fs20\\b r\\cf7\\b0\\i a\\cf8\\i0\\ul f\\cf1\\ulnone\\fs26 t\\cf2\\fs20\\b s\\b0\\f1\\par\n"
    "}\n";

}  // namespace

// Later calls return the same object without reading the file again, so callers see field changes
// that have not been saved yet.
CPhoObjOptions* CPhoObjOptions::GetInstance(bool create) {
    if (!g_objOptions && create) {
        CPhoObjOptions* options = new CPhoObjOptions();
        // The result is not needed: when there is no readable file, as on a first start, the
        // object keeps its defaults.
        options->Load();
    }
    return g_objOptions;
}

// rtfData gets its default here because the text is local to this file. It must be in place before
// Load runs, since a missing rtf.data key leaves the field as it is.
CPhoObjOptions::CPhoObjOptions() : CCleanUp(kCleanUpPriority), rtfData(kDefaultRtf) {
    g_objOptions = this;
    Register(this);
}

// Forgetting the instance here keeps a late lookup from reaching freed memory.
CPhoObjOptions::~CPhoObjOptions() {
    // Clears the pointer only while it still refers to this object.
    if (g_objOptions == this) g_objOptions = nullptr;
}

// Load and Save both stop on an empty result, so neither works on a bare file name in the current
// directory.
std::string CPhoObjOptions::GetConfigPath() {
    std::string folder = GetAppDataFolder();
    if (folder.empty()) return std::string();
    return JoinPath(folder, "phoobj.cfg");
}

// Gives the built-in text whatever rtfData holds now, and works before an instance exists. The
// pointer refers to static storage and must not be freed.
const char* CPhoObjOptions::GetDefaultRtf() { return kDefaultRtf; }

// True means that the file was read, not that any key was found in it. A second call overlays the
// values of that moment, so it does not bring defaults back for missing keys.
bool CPhoObjOptions::Load() {
    std::string path = GetConfigPath();
    // Save writes 40 pairs, which leaves ample room under the limit of 512 entries.
    StringVector k, v;
    // The rich-text document is one line of any length; the long-line form keeps it and every
    // key after it.
    if (path.empty() || !ReadKeyValueFileUnquotedLong(path, k, v, kMaxEntries)) return false;

    GetKeyValueString(k, v, "text.text", textText);
    GetKeyValueString(k, v, "text.faceName", textFaceName);
    GetKeyValueInt(k, v, "text.fontHeight", textFontHeight);
    GetKeyValueEnum(k, v, "text.align", kAlignNames, 3, textAlign);
    GetKeyValueInt(k, v, "text.style", textStyle);
    GetKeyValueBool(k, v, "text.vertOn", textVertical);
    GetKeyValueBool(k, v, "text.antiAliasOn", textAntiAlias);
    GetKeyValueInt(k, v, "text.transAlpha", textAlpha);
    GetKeyValueColour(k, v, "text.color", textColor);
    GetKeyValueBool(k, v, "text.outOn", textOutlineOn);
    GetKeyValueInt(k, v, "text.outW", textOutlineWidth);
    GetKeyValueColour(k, v, "text.outColor", textOutlineColor);
    GetKeyValueEnum(k, v, "text.fillType", kFillNames, 3, textFillType);
    GetKeyValueBool(k, v, "text.shadowOn", textShadowOn);
    GetKeyValueColour(k, v, "text.shadowColor", textShadowColor);
    GetKeyValueInt(k, v, "text.shadowX", textShadowX);
    GetKeyValueInt(k, v, "text.shadowY", textShadowY);
    GetKeyValueInt(k, v, "text.shadowAlpha", textShadowAlpha);
    GetKeyValueInt(k, v, "text.shadowBlur", textShadowBlur);

    GetKeyValueInt(k, v, "rtf.bkColorIndex", rtfBkColorIndex);
    GetKeyValueString(k, v, "rtf.data", rtfData);

    GetKeyValueString(k, v, "symbol.faceName", symbolFaceName);
    GetKeyValueInt(k, v, "symbol.char", symbolChar);
    GetKeyValueInt(k, v, "symbol.transAlpha", symbolAlpha);
    GetKeyValueColour(k, v, "symbol.color", symbolColor);
    GetKeyValueBool(k, v, "symbol.outOn", symbolOutlineOn);
    GetKeyValueInt(k, v, "symbol.outW", symbolOutlineWidth);
    GetKeyValueColour(k, v, "symbol.outColor", symbolOutlineColor);
    GetKeyValueEnum(k, v, "symbol.fillType", kFillNames, 3, symbolFillType);

    GetKeyValueString(k, v, "balloon.faceName", balloonFaceName);
    GetKeyValueInt(k, v, "balloon.fontHeight", balloonFontHeight);
    GetKeyValueEnum(k, v, "balloon.align", kAlignNames, 3, balloonAlign);
    GetKeyValueInt(k, v, "balloon.style", balloonStyle);
    GetKeyValueBool(k, v, "balloon.vertOn", balloonVertical);
    GetKeyValueBool(k, v, "balloon.antiAliasOn", balloonAntiAlias);
    GetKeyValueInt(k, v, "balloon.transAlpha", balloonAlpha);
    GetKeyValueColour(k, v, "balloon.color", balloonColor);
    GetKeyValueBool(k, v, "balloon.BColorOn", balloonBackColorOn);
    GetKeyValueColour(k, v, "balloon.BColor", balloonBackColor);
    GetKeyValueInt(k, v, "balloon.BTransAlpha", balloonBackAlpha);
    return true;
}

// Writes the fields as they stand, without range checks. The object is not changed, so a failed
// write loses no setting in memory.
bool CPhoObjOptions::Save() const {
    std::string path = GetConfigPath();
    if (path.empty()) return false;
    StringVector k, v;
    AddKeyValueString(k, v, "text.text", textText);
    AddKeyValueString(k, v, "text.faceName", textFaceName);
    AddKeyValueInt(k, v, "text.fontHeight", textFontHeight);
    // The value comes before the name table here, the reverse of GetKeyValueEnum in Load.
    AddKeyValueEnum(k, v, "text.align", textAlign, kAlignNames, 3);
    AddKeyValueInt(k, v, "text.style", textStyle);
    AddKeyValueBool(k, v, "text.vertOn", textVertical);
    AddKeyValueBool(k, v, "text.antiAliasOn", textAntiAlias);
    AddKeyValueInt(k, v, "text.transAlpha", textAlpha);
    AddKeyValueColour(k, v, "text.color", textColor);
    AddKeyValueBool(k, v, "text.outOn", textOutlineOn);
    AddKeyValueInt(k, v, "text.outW", textOutlineWidth);
    AddKeyValueColour(k, v, "text.outColor", textOutlineColor);
    AddKeyValueEnum(k, v, "text.fillType", textFillType, kFillNames, 3);
    AddKeyValueBool(k, v, "text.shadowOn", textShadowOn);
    AddKeyValueColour(k, v, "text.shadowColor", textShadowColor);
    AddKeyValueInt(k, v, "text.shadowX", textShadowX);
    AddKeyValueInt(k, v, "text.shadowY", textShadowY);
    AddKeyValueInt(k, v, "text.shadowAlpha", textShadowAlpha);
    AddKeyValueInt(k, v, "text.shadowBlur", textShadowBlur);

    AddKeyValueInt(k, v, "rtf.bkColorIndex", rtfBkColorIndex);
    AddKeyValueString(k, v, "rtf.data", rtfData);

    AddKeyValueString(k, v, "symbol.faceName", symbolFaceName);
    AddKeyValueInt(k, v, "symbol.char", symbolChar);
    AddKeyValueInt(k, v, "symbol.transAlpha", symbolAlpha);
    AddKeyValueColour(k, v, "symbol.color", symbolColor);
    AddKeyValueBool(k, v, "symbol.outOn", symbolOutlineOn);
    AddKeyValueInt(k, v, "symbol.outW", symbolOutlineWidth);
    AddKeyValueColour(k, v, "symbol.outColor", symbolOutlineColor);
    AddKeyValueEnum(k, v, "symbol.fillType", symbolFillType, kFillNames, 3);

    AddKeyValueString(k, v, "balloon.faceName", balloonFaceName);
    AddKeyValueInt(k, v, "balloon.fontHeight", balloonFontHeight);
    AddKeyValueEnum(k, v, "balloon.align", balloonAlign, kAlignNames, 3);
    AddKeyValueInt(k, v, "balloon.style", balloonStyle);
    AddKeyValueBool(k, v, "balloon.vertOn", balloonVertical);
    AddKeyValueBool(k, v, "balloon.antiAliasOn", balloonAntiAlias);
    AddKeyValueInt(k, v, "balloon.transAlpha", balloonAlpha);
    AddKeyValueColour(k, v, "balloon.color", balloonColor);
    AddKeyValueBool(k, v, "balloon.BColorOn", balloonBackColorOn);
    AddKeyValueColour(k, v, "balloon.BColor", balloonBackColor);
    AddKeyValueInt(k, v, "balloon.BTransAlpha", balloonBackAlpha);
    return WriteKeyValueFile(path, k, v);
}
