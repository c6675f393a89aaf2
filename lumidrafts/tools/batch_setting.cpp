/*
 * Keeps a batch recipe and moves it to and from key and value files. The recipe is a set of plain
 * fields, a fixed number of picture and text slots, and a frame that is stored by name and looked
 * up in the frame list. Loading reads the file into two parallel lists, resets the plain fields,
 * then applies the scalars, the slots and the frame in that order. Saving fills such lists from
 * the same fields and writes them. VisitScalars is the one table of scalar keys for both
 * directions, whereas the slot keys are spelled out in ReadSlot and again in SaveBatchSetting.
 */
#include "lumidrafts/tools/batch_setting.h"

#include "lumidrafts/canvas/clipart_obj.h"
#include "lumidrafts/canvas/photo_frame.h"
#include "lumidrafts/canvas/photo_frame_list.h"
#include "lumidrafts/canvas/text_obj.h"
#include "lumidrafts/common/file_util.h"
#include "lumidrafts/common/key_value_file.h"
#include "lumidrafts/common/path_util.h"
#include "lumidrafts/common/shell_folders.h"
#include "lumidrafts/common/string_format.h"
#include "lumidrafts/dialogs/text_obj_dlg.h"

#include <algorithm>

namespace {

// These words are what setting files contain, and the position is the mode value. Renaming one
// makes existing files unreadable for that key, and reordering changes what they mean.
const char* const kResizeNames[kResizeModeCount] = {"no",           "width",        "height",        "long",
                                                    "short",        "widthshorten", "heightshorten", "longshorten",
                                                    "shortshorten", "stretch",      "crop"};
const char* const kInterpolationNames[kInterpolationCount] = {"NearestNeighbor", "Bilinear", "Bicubic"};
// The field holds the position, not the degrees: a rotate value of 1 is written as "90".
const char* const kRotateNames[] = {"0", "90", "180", "270"};
const char* const kMirrorFlipNames[] = {"no", "mirror", "flip"};
const char* const kAlignNames[] = {"left", "center", "right"};
const char* const kFillNames[] = {"fill", "none", "hollow"};

// Picture sizes from a file beyond this are not taken: the slot keeps the image's own size.
constexpr int kMaxPictureSide = 32768;

// The slot number is appended without a separator: "picture.file" and 2 give "picture.file2".
std::string SlotKey(const char* name, int index) { return FormatString("%s%d", name, index); }

// Text sizes that set how much the renderer draws: a file's value outside what the text
// dialog offers counts as invalid, as a value that does not parse does.
constexpr int kMaxOutlineWidth = 36;
constexpr int kMaxShadowBlur = 5;

// A missing, unreadable or out-of-range value leaves out as it was. Both ends are allowed: a
// shadow blur of 5 is taken, 6 is not.
void ReadBoundedInt(const StringVector& keys, const StringVector& values, const std::string& key, int low, int high,
                    int& out) {
    int value = 0;
    if (GetKeyValueInt(keys, values, key, value) && value >= low && value <= high) out = value;
}

}  // namespace

// Every slot gets its objects here and starts hidden. The other methods rely on this and use the
// slot pointers without null tests.
CBatchSetting::CBatchSetting() {
    for (int i = 0; i < kSlotCount; ++i) {
        BitmapEx empty;
        m_pictures[i] = std::make_unique<CClipartObj>(false, empty);
        m_pictures[i]->SetVisible(false);
        m_texts[i] = std::make_unique<CTextObj>(MakeNewTextRecord(false), nullptr);
        m_texts[i]->SetVisible(false);
    }
}

// Defined here because the slots' unique_ptr members need the complete object types to delete
// them, and this file includes those types.
CBatchSetting::~CBatchSetting() = default;

// Covers the plain fields and the frame pointer but not the slots, which Reset and
// LoadBatchSetting each treat in their own way. A new scalar needs its default here as well as an
// entry in VisitScalars.
void CBatchSetting::ResetValues() {
    frameIniName.clear();
    frameZoom = 100;
    interpolation = kBicubic;
    resize = kResizeNo;
    width = height = longSide = shortSide = 400;
    portraitResizeOn = false;
    portraitResize = kResizeNo;
    portraitWidth = portraitHeight = portraitLong = portraitShort = 400;
    rotate = 0;
    mirrorFlip = 0;
    filterOn = true;
    sharpen = bright = contrast = 0;
    overlay = screen = multiply = 0;
    contrastMasking = localContrastEnhancement = saturation = 0;
    autoContrast = autoLevel = bloom = filmlike = vignetting = 0;
    scratch.clear();
    grayscaleOn = sepiaOn = blurOn = negativeOn = dilateOn = erodeOn = false;
    marginOn = false;
    marginColor = RGB(255, 255, 255);
    marginRadius = 32;
    marginSameOn = true;
    marginMargin = 32;
    marginLeft = marginTop = marginRight = 10;
    marginBottom = 40;
    marginLineWidth = 0;
    marginLineColor = RGB(0, 0, 0);
    // Goes together with the cleared frame name above, so that no frame is drawn that the recipe
    // does not name.
    m_frame = nullptr;
}

// The slots are only hidden: their pictures, file paths and text properties remain and reappear
// when a slot is made visible again.
bool CBatchSetting::Reset() {
    ResetValues();
    for (int i = 0; i < kSlotCount; ++i) {
        m_pictures[i]->SetVisible(false);
        m_texts[i]->SetVisible(false);
    }
    return true;
}

// Pointer and name change together. A null frame, or one that is not loaded, removes the present
// frame instead of being remembered.
void CBatchSetting::SetFrame(CPhotoFrame* frame) {
    if (frame && frame->GetState() == CPhotoFrame::kLoaded) {
        m_frame = frame;
        frameIniName = frame->GetIniName();
    } else {
        m_frame = nullptr;
        frameIniName.clear();
    }
}

// The state is tested at each call, since ResolveFrame also stores a frame whose images could not
// be loaded.
CPhotoFrame* CBatchSetting::GetDrawnFrame() const {
    return m_frame && m_frame->GetState() == CPhotoFrame::kLoaded ? m_frame : nullptr;
}

std::string CBatchSetting::GetBatchSettingFolder() {
    const std::string data = GetAppDataFolder();
    return data.empty() ? std::string() : JoinPath(data, "batch");
}

// Lies beside the "batch" folder, not in it, so the last setting does not turn up among the named
// ones.
std::string CBatchSetting::GetLastSettingPath() {
    const std::string data = GetAppDataFolder();
    return data.empty() ? std::string() : JoinPath(data, kLastSettingName);
}

// The dot names are refused separately because they stand for folders, not files.
bool CBatchSetting::IsValidSettingName(const std::string& name) {
    return !name.empty() && name != "." && name != ".." && IsValidFileName(name);
}

// An empty result means either that there is no data folder or that the name was refused; callers
// that must tell these apart have to test the name first.
std::string CBatchSetting::GetNamedSettingPath(const std::string& name) {
    const std::string folder = GetBatchSettingFolder();
    if (folder.empty() || !IsValidSettingName(name)) return std::string();
    return JoinPath(folder, name + "." + kSettingExt);
}

std::vector<std::string> CBatchSetting::ListNamedSettings() {
    std::vector<std::string> files, names;
    const std::string folder = GetBatchSettingFolder();
    if (folder.empty()) return names;
    ListFilesInFolder(folder, std::string("*.") + kSettingExt, files);
    for (const std::string& file : files) {
        const std::string title = GetFileTitle(GetFileName(file));
        // The title passes the same test as in GetNamedSettingPath, so a listed name can be turned
        // back into a path.
        if (IsValidSettingName(title) && GetFileExt(file) == kSettingExt) names.push_back(title);
    }
    // Sorting comes first because std::unique removes only neighbouring duplicates.
    std::sort(names.begin(), names.end());
    names.erase(std::unique(names.begin(), names.end()), names.end());
    return names;
}

// One number holds film and strength, three strengths to a film, counted from 1. A value of 5
// gives film 1 and strength 1; 18 gives film 5 and strength 2. Larger values stay at film 5. Zero
// gives film 0, just as 1 does, so a caller has to test for zero itself.
int CBatchSetting::GetFilmlikeFilm(int value) { return std::clamp((value - 1) / 3, 0, 5); }
// The guard is needed because the remainder of a negative number is negative in C++: zero would
// give -1.
int CBatchSetting::GetFilmlikeStrength(int value) { return value < 1 ? 0 : (value - 1) % 3; }

// The array has kResizeModeCount entries and no null at the end, so callers must bound their loops
// by that count.
const char* const* CBatchSetting::GetResizeModeNames() { return kResizeNames; }
const char* const* CBatchSetting::GetInterpolationNames() { return kInterpolationNames; }

// The setting keeps ownership, and the pointer is valid as long as the setting lives. An index
// outside the slots gives null.
CClipartObj* CBatchSetting::GetPicture(int index) const {
    return index >= 0 && index < kSlotCount ? m_pictures[index].get() : nullptr;
}

CTextObj* CBatchSetting::GetText(int index) const {
    return index >= 0 && index < kSlotCount ? m_texts[index].get() : nullptr;
}

// The function returns a reference, so a bad index needs an empty string that outlives the call.
const std::string& CBatchSetting::GetPictureFile(int index) const {
    static const std::string none;
    return index >= 0 && index < kSlotCount ? m_pictureFiles[index] : none;
}

// Either the slot takes the new image, its path and its size, or it ends up empty and hidden. An
// empty path is thus the way to clear a slot. A bad index changes nothing.
bool CBatchSetting::SetPictureFile(int index, const std::string& path) {
    if (index < 0 || index >= kSlotCount) return false;
    CClipartObj* picture = m_pictures[index].get();
    BitmapEx image;
    if (!path.empty() && image.LoadFile(path) && image.GetWidth() > 0 && image.GetHeight() > 0) {
        const int w = image.GetWidth(), h = image.GetHeight();
        m_pictureFiles[index] = path;
        picture->SetImage(image, true);
        // The picture starts at the image's own size, placed at the origin; ReadSlot may then
        // replace that size with a stored one.
        picture->SetRect(CRect(0, 0, w, h));
        picture->UpdateNaturalSize();
        return true;
    }
    m_pictureFiles[index].clear();
    BitmapEx empty;
    picture->SetImage(empty, true);
    // ReadSlot sets the visibility before it loads the file, so a slot marked active whose picture
    // cannot be loaded ends up hidden here.
    picture->SetVisible(false);
    return false;
}

// Pictures come before texts, each in slot order, and hidden objects are included. The pointers
// still belong to the setting.
std::vector<CPhoObj*> CBatchSetting::GetSlotObjects() const {
    std::vector<CPhoObj*> objects;
    for (const auto& picture : m_pictures) objects.push_back(picture.get());
    for (const auto& text : m_texts) objects.push_back(text.get());
    return objects;
}

namespace {

// Fields of the scalar table by key, so that reading and writing walk one list.
template <class Setting, class Visit>
void VisitScalars(Setting& s, Visit visit) {
    // Setting is deduced as const when saving and non-const when loading, so one list serves both.
    // The overload for string, int or bool follows from the field's type, which means that
    // changing a field's type also changes how it is stored. The keys are the file format.
    visit("frameIniName", s.frameIniName);
    visit("frameZoom", s.frameZoom);
    // Fields with named values go through Enum, so the file holds a word such as "Bicubic" instead
    // of a number. The count passed has to match the length of the name array.
    visit.Enum("interpolation", s.interpolation, kInterpolationNames, kInterpolationCount);
    visit.Enum("resize", s.resize, kResizeNames, kResizeModeCount);
    visit("width", s.width);
    visit("height", s.height);
    visit("long", s.longSide);
    visit("short", s.shortSide);
    visit("portrait.resizeOn", s.portraitResizeOn);
    visit.Enum("portrait.resize", s.portraitResize, kResizeNames, kResizeModeCount);
    visit("portrait.width", s.portraitWidth);
    visit("portrait.height", s.portraitHeight);
    visit("portrait.long", s.portraitLong);
    visit("portrait.short", s.portraitShort);
    visit.Enum("rotate", s.rotate, kRotateNames, 4);
    visit.Enum("mirrorFlip", s.mirrorFlip, kMirrorFlipNames, 3);
    visit("filterOn", s.filterOn);
    visit("sharpen", s.sharpen);
    visit("bright", s.bright);
    visit("contrast", s.contrast);
    visit("overlay", s.overlay);
    visit("screen", s.screen);
    visit("multiply", s.multiply);
    visit("contrastMasking", s.contrastMasking);
    visit("localContrastEnhancement", s.localContrastEnhancement);
    visit("saturation", s.saturation);
    visit("autoContrast", s.autoContrast);
    visit("autoLevel", s.autoLevel);
    visit("bloom", s.bloom);
    visit("filmlike", s.filmlike);
    visit("vignetting", s.vignetting);
    visit("scratch", s.scratch);
    visit("grayscaleOn", s.grayscaleOn);
    visit("sepiaOn", s.sepiaOn);
    visit("blurOn", s.blurOn);
    visit("negativeOn", s.negativeOn);
    visit("dilateOn", s.dilateOn);
    visit("erodeOn", s.erodeOn);
    visit("marginOn", s.marginOn);
    // COLORREF is a plain unsigned integer, so overloading could not tell a colour from a number;
    // it needs its own method.
    visit.Colour("margin.color", s.marginColor);
    visit("margin.radius", s.marginRadius);
    visit("margin.sameOn", s.marginSameOn);
    visit("margin.margin", s.marginMargin);
    visit("margin.left", s.marginLeft);
    visit("margin.top", s.marginTop);
    visit("margin.right", s.marginRight);
    visit("margin.bottom", s.marginBottom);
    visit("margin.lineWidth", s.marginLineWidth);
    visit.Colour("margin.lineColor", s.marginLineColor);
}

// The loading side of VisitScalars. The results of the lookups are dropped, because ResetValues
// has already put a default into each field.
struct Reader {
    const StringVector& keys;
    const StringVector& values;
    void operator()(const char* key, std::string& out) const { GetKeyValueString(keys, values, key, out); }
    void operator()(const char* key, int& out) const { GetKeyValueInt(keys, values, key, out); }
    void operator()(const char* key, bool& out) const { GetKeyValueBool(keys, values, key, out); }
    void Enum(const char* key, int& out, const char* const* names, int count) const {
        GetKeyValueEnum(keys, values, key, names, count, out);
    }
    void Colour(const char* key, COLORREF& out) const { GetKeyValueColour(keys, values, key, out); }
};

// The saving side, with the same set of calls as Reader; an overload added to one is needed in the
// other. It holds references to the caller's lists, so the copy passed by value still fills those
// lists.
struct Writer {
    StringVector& keys;
    StringVector& values;
    void operator()(const char* key, const std::string& value) const { AddKeyValueString(keys, values, key, value); }
    void operator()(const char* key, int value) const { AddKeyValueInt(keys, values, key, value); }
    void operator()(const char* key, bool value) const { AddKeyValueBool(keys, values, key, value); }
    void Enum(const char* key, int value, const char* const* names, int count) const {
        AddKeyValueEnum(keys, values, key, value, names, count);
    }
    void Colour(const char* key, COLORREF value) const { AddKeyValueColour(keys, values, key, value); }
};

// Tries the wide path first and the narrow one after it. Success leaves the entries in keys and
// values; failure leaves both empty. kMaxEntries is passed on to both readers as their limit.
bool ReadSettingFile(const std::string& path, const std::u16string& widePath, StringVector& keys,
                     StringVector& values) {
    if (!widePath.empty() && ReadKeyValueFileUnquotedW(widePath, keys, values, CBatchSetting::kMaxEntries)) return true;
    // A failed first attempt may have left entries behind, which would mix with those of the
    // second file.
    keys.clear();
    values.clear();
    // A name of the "IDR_" form would read a built-in resource instead of a file.
    if (path.empty() || path.rfind("IDR_", 0) == 0) return false;
    if (ReadKeyValueFileUnquoted(path, keys, values, CBatchSetting::kMaxEntries)) return true;
    keys.clear();
    values.clear();
    return false;
}

}  // namespace

// Reads the scalars first and then corrects them, since the file may have been edited by hand and
// hold any number.
void CBatchSetting::ReadScalars(const StringVector& keys, const StringVector& values) {
    VisitScalars(*this, Reader{keys, values});
    // The texture name only ever names a file of the scratch folder.
    if (!IsValidSettingName(scratch)) scratch.clear();
    // The frame scale is searched downwards from the zoom: a file's value is held to a bound.
    frameZoom = std::clamp(frameZoom, 1, kMaxFrameZoom);
    // A size of zero or less from the file becomes 1, so that the resize plan works with a
    // positive target.
    width = std::max(width, 1);
    height = std::max(height, 1);
    longSide = std::max(longSide, 1);
    shortSide = std::max(shortSide, 1);
}

// The index is not checked; LoadBatchSetting calls this with slot numbers in range. The picture
// comes first, then the text of the same number.
void CBatchSetting::ReadSlot(int i, const StringVector& keys, const StringVector& values) {
    CClipartObj* picture = m_pictures[i].get();
    // Shared by several keys below, and used only when the lookup reports success, so a value left
    // from one key is not applied to the next.
    bool flag = false;
    int number = 0;
    if (GetKeyValueBool(keys, values, SlotKey("picture.activeOn", i), flag)) picture->SetVisible(flag);
    if (GetKeyValueInt(keys, values, SlotKey("picture.transAlpha", i), number)) picture->SetAlpha(number);
    if (GetKeyValueBool(keys, values, SlotKey("picture.anchorOn", i), flag)) picture->SetAnchored(flag);
    if (GetKeyValueInt(keys, values, SlotKey("picture.anchor", i), number)) picture->SetAnchor(number);
    // Starting from the present shift lets a file that gives only one of the two coordinates keep
    // the other.
    CPoint shift = picture->GetAnchorShift();
    GetKeyValueInt(keys, values, SlotKey("picture.anchorX", i), shift.x);
    GetKeyValueInt(keys, values, SlotKey("picture.anchorY", i), shift.y);
    picture->SetAnchorShift(shift.x, shift.y);

    std::string file;
    // The stored size is looked at only when the picture could be loaded; the stored path alone
    // does not bring back an image.
    if (GetKeyValueString(keys, values, SlotKey("picture.file", i), file) && SetPictureFile(i, file)) {
        const BitmapEx& image = picture->GetImage();
        // The image's own size is the starting value, so a missing width or height falls back to
        // it.
        int w = image.GetWidth(), h = image.GetHeight();
        GetKeyValueInt(keys, values, SlotKey("picture.width", i), w);
        GetKeyValueInt(keys, values, SlotKey("picture.height", i), h);
        // One bad side discards both, which keeps the proportions: a stored 40000 x 500 is
        // replaced by the image's own width and height.
        if (w < 1 || w > kMaxPictureSide || h < 1 || h > kMaxPictureSide) {
            w = image.GetWidth();
            h = image.GetHeight();
        }
        picture->SetRect(CRect(0, 0, w, h));
        picture->UpdateNaturalSize();
    }
    float angle = 0;
    if (GetKeyValueFloat(keys, values, SlotKey("picture.degree", i), angle)) picture->SetAngle(angle);
    bool mirror = false;
    // A missing key counts as not mirrored, whereas the other picture flags keep their state when
    // their key is absent.
    picture->SetMirror(GetKeyValueBool(keys, values, SlotKey("picture.mirror", i), mirror) && mirror);

    CTextObj* text = m_texts[i].get();
    // Works on a copy that starts with the text's present properties, so keys missing from the
    // file keep their values, and the text is updated once at the end.
    TextProperties p = text->GetTextProperties();
    auto key = [i](const char* name) { return SlotKey(name, i); };
    GetKeyValueBool(keys, values, key("text.activeOn"), p.visible);
    GetKeyValueString(keys, values, key("text.text"), p.text);
    GetKeyValueString(keys, values, key("text.faceName"), p.faceName);
    // The limits come from the text dialog, so a file cannot bring in a font height that the
    // dialog would not offer.
    ReadBoundedInt(keys, values, key("text.point"), CTextDlg::kMinFontHeight, CTextDlg::kMaxFontHeight, p.fontHeight);
    GetKeyValueColour(keys, values, key("text.color"), p.color);
    GetKeyValueEnum(keys, values, key("text.align"), kAlignNames, 3, p.alignment);
    GetKeyValueInt(keys, values, key("text.style"), p.style);
    GetKeyValueBool(keys, values, key("text.vert"), p.vertical);
    GetKeyValueBool(keys, values, key("text.antiAlias"), p.antiAlias);
    GetKeyValueInt(keys, values, key("text.transAlpha"), p.alpha);
    GetKeyValueBool(keys, values, key("text.anchorOn"), p.anchored);
    GetKeyValueInt(keys, values, key("text.anchor"), p.anchor);
    GetKeyValueInt(keys, values, key("text.anchorX"), p.anchorDx);
    GetKeyValueInt(keys, values, key("text.anchorY"), p.anchorDy);
    GetKeyValueBool(keys, values, key("text.outOn"), p.outline);
    ReadBoundedInt(keys, values, key("text.outW"), 0, kMaxOutlineWidth, p.outlineWidth);
    GetKeyValueColour(keys, values, key("text.outColor"), p.outlineColor);
    GetKeyValueEnum(keys, values, key("text.fillType"), kFillNames, 3, p.fillType);
    GetKeyValueBool(keys, values, key("text.shadowOn"), p.shadow);
    GetKeyValueColour(keys, values, key("text.shadowColor"), p.shadowColor);
    GetKeyValueInt(keys, values, key("text.shadowX"), p.shadowX);
    GetKeyValueInt(keys, values, key("text.shadowY"), p.shadowY);
    GetKeyValueInt(keys, values, key("text.shadowAlpha"), p.shadowAlpha);
    ReadBoundedInt(keys, values, key("text.shadowBlur"), 0, kMaxShadowBlur, p.shadowBlur);
    GetKeyValueFloat(keys, values, key("text.degree"), p.angle);
    // Setting the properties rebuilds the text's rendering.
    text->SetTextProperties(p);
}

// Needs frameIniName, so it runs after the scalars are read. The pointer is cleared first, and the
// early returns leave no frame while the name stays; saving the recipe again therefore does not
// lose a frame that is absent from the list.
void CBatchSetting::ResolveFrame() {
    m_frame = nullptr;
    CPhotoFrameList* list = CPhotoFrameList::GetInstance(true);
    if (!list) return;
    const int index = list->FindFrame(frameIniName);
    if (index < 0 || index >= list->GetCount()) return;
    CPhotoFrame* frame = list->GetFrame(index);
    // A listed frame reads its images now, so that the frame step can draw it.
    if (frame && frame->GetState() == CPhotoFrame::kListed) frame->EnsureLoaded();
    // Stored whether or not the loading worked; GetDrawnFrame decides if it can be drawn.
    m_frame = frame;
}

bool CBatchSetting::LoadBatchSetting(const std::string& path, const std::u16string& widePath) {
    StringVector keys, values;
    // The whole file is read before anything is changed, so a file that cannot be read leaves the
    // present recipe intact.
    if (!ReadSettingFile(path, widePath, keys, values)) return false;
    ResetValues();
    ReadScalars(keys, values);
    // ResetValues did not touch the slots, so these start from the state they had before, and
    // ReadSlot lays the file's values over it.
    for (int i = 0; i < kSlotCount; ++i) ReadSlot(i, keys, values);
    ResolveFrame();
    return true;
}

bool CBatchSetting::SaveBatchSetting(const std::string& path, const std::u16string& widePath) const {
    StringVector keys, values;
    VisitScalars(*this, Writer{keys, values});
    // Every slot is written, including hidden and empty ones, so that what an inactive slot
    // contains survives saving and loading.
    for (int i = 0; i < kSlotCount; ++i) {
        const CClipartObj* picture = m_pictures[i].get();
        AddKeyValueBool(keys, values, SlotKey("picture.activeOn", i), picture->IsVisible());
        AddKeyValueInt(keys, values, SlotKey("picture.transAlpha", i), picture->GetAlpha());
        AddKeyValueBool(keys, values, SlotKey("picture.anchorOn", i), picture->IsAnchored());
        AddKeyValueInt(keys, values, SlotKey("picture.anchor", i), picture->GetAnchor());
        AddKeyValueInt(keys, values, SlotKey("picture.anchorX", i), picture->GetAnchorShift().x);
        AddKeyValueInt(keys, values, SlotKey("picture.anchorY", i), picture->GetAnchorShift().y);
        // The size on the canvas is stored, not the image's own. An empty rectangle writes no
        // size, and loading then uses that of the image.
        const CRect rect = picture->GetRect();
        if (!rect.IsRectEmpty()) {
            AddKeyValueInt(keys, values, SlotKey("picture.width", i), rect.right - rect.left);
            AddKeyValueInt(keys, values, SlotKey("picture.height", i), rect.bottom - rect.top);
        }
        AddKeyValueDouble(keys, values, SlotKey("picture.degree", i), picture->GetAngle());
        AddKeyValueBool(keys, values, SlotKey("picture.mirror", i), picture->GetMirror());
        // Only the path is stored, not the pixels; a picture whose file has been moved cannot be
        // loaded again.
        AddKeyValueString(keys, values, SlotKey("picture.file", i), m_pictureFiles[i]);

        // These keys repeat those in ReadSlot by hand. A property added or renamed here has to be
        // changed there too, or it is lost on loading.
        const TextProperties p = m_texts[i]->GetTextProperties();
        auto key = [i](const char* name) { return SlotKey(name, i); };
        AddKeyValueBool(keys, values, key("text.activeOn"), p.visible);
        AddKeyValueString(keys, values, key("text.text"), p.text);
        AddKeyValueString(keys, values, key("text.faceName"), p.faceName);
        AddKeyValueInt(keys, values, key("text.point"), p.fontHeight);
        AddKeyValueColour(keys, values, key("text.color"), p.color);
        // The name tables are the ones ReadSlot uses, with the same counts, so alignment and fill
        // type come back as the same numbers.
        AddKeyValueEnum(keys, values, key("text.align"), p.alignment, kAlignNames, 3);
        AddKeyValueInt(keys, values, key("text.style"), p.style);
        AddKeyValueBool(keys, values, key("text.vert"), p.vertical);
        AddKeyValueBool(keys, values, key("text.antiAlias"), p.antiAlias);
        AddKeyValueInt(keys, values, key("text.transAlpha"), p.alpha);
        AddKeyValueBool(keys, values, key("text.anchorOn"), p.anchored);
        AddKeyValueInt(keys, values, key("text.anchor"), p.anchor);
        AddKeyValueInt(keys, values, key("text.anchorX"), p.anchorDx);
        AddKeyValueInt(keys, values, key("text.anchorY"), p.anchorDy);
        AddKeyValueBool(keys, values, key("text.outOn"), p.outline);
        AddKeyValueInt(keys, values, key("text.outW"), p.outlineWidth);
        AddKeyValueColour(keys, values, key("text.outColor"), p.outlineColor);
        AddKeyValueEnum(keys, values, key("text.fillType"), p.fillType, kFillNames, 3);
        AddKeyValueBool(keys, values, key("text.shadowOn"), p.shadow);
        AddKeyValueColour(keys, values, key("text.shadowColor"), p.shadowColor);
        AddKeyValueInt(keys, values, key("text.shadowX"), p.shadowX);
        AddKeyValueInt(keys, values, key("text.shadowY"), p.shadowY);
        AddKeyValueInt(keys, values, key("text.shadowAlpha"), p.shadowAlpha);
        AddKeyValueInt(keys, values, key("text.shadowBlur"), p.shadowBlur);
        AddKeyValueDouble(keys, values, key("text.degree"), p.angle);
    }
    const std::string folder = GetFileFolder(path);
    // The setting folder may not exist before the first save. The result is not tested here,
    // because the write below fails if the folder is still absent.
    if (!folder.empty() && !FolderExists(folder)) CreateFolderPath(folder);
    // The same order as in loading: the wide path first, then the narrow one. The result is false
    // when neither could be written or both paths are empty.
    if (!widePath.empty() && WriteKeyValueFileW(widePath, keys, values)) return true;
    return !path.empty() && WriteKeyValueFile(path, keys, values);
}
