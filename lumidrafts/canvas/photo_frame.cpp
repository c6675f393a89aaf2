/*
 * Reads a picture frame's definition from the frame folder and turns it into either one whole
 * frame image or eight border pieces cut from it. A name with the lmi extension goes to one
 * key/value reader and other names go to the older one; both check the required keys first and
 * load the image afterwards, since the size checks and the cutting need its dimensions. The
 * outcome is kept in m_state: a listed frame carries just a name and thumbnail until its
 * definition is loaded, unloading takes it back to listed, and a failed check marks it failed and
 * writes a trace line. The language code that picks a title is shared by all frames and guarded by
 * a mutex.
 */
#include "lumidrafts/canvas/photo_frame.h"

#include "lumidrafts/common/key_value_file.h"
#include "lumidrafts/common/message_pool.h"
#include "lumidrafts/common/path_util.h"
#include "lumidrafts/common/shell_folders.h"
#include "lumidrafts/common/string_format.h"
#include "lumidrafts/common/trace_log.h"

#include <cstdlib>
#include <mutex>
#include <vector>

namespace {

constexpr int kMaxDefinitionEntries = 512;
constexpr const char* kNoneKey = "frame.none";
constexpr const char* kNoneBuiltIn = "액자없음";

// The position here is the piece index used throughout: the size list built in ReadLmi and the
// origins in CutPieces follow the same order, so a change to one must be made in all of them.
constexpr const char* kPieceKeys[CPhotoFrame::kPieceCount] = {"upleft",  "upmid",  "upright", "ctleft",
                                                              "ctright", "btleft", "btmid",   "btright"};
// The position of a word becomes the value of m_frameType, so the order has to stay in step with
// the frame type constants.
constexpr const char* kTypeWords[] = {"opaque",      "transparent",     "opaque_resize", "transparent_resize",
                                      "opaque_tile", "transparent_tile"};

// A static inside a function is built on first use, so the lock also works when called during the
// start-up of other globals.
std::mutex& LanguageMutex() {
    static std::mutex mutex;
    return mutex;
}

// Hands out a reference to the shared string, so callers must hold LanguageMutex for as long as
// they use it.
std::string& LanguageCode() {
    static std::string code;
    return code;
}

// Numbers split at blanks, tabs, carriage returns and line feeds, empty pieces skipped.
std::vector<int> SplitNumbers(const std::string& text) {
    std::vector<int> numbers;
    size_t i = 0;
    while (i < text.size()) {
        size_t end = text.find_first_of(" \t\r\n", i);
        if (end == std::string::npos) end = text.size();
        if (end > i) numbers.push_back(StringToInt(text.substr(i, end - i)));
        // When the last number runs to the end of the text, this steps past size() and ends the
        // loop.
        i = end + 1;
    }
    return numbers;
}

// Lengths beyond this are no frame anyone draws; refusing them keeps every sum of sizes in range.
// Every number of a definition is a length or a point inside the image: a negative one would cut
// into the photo instead of framing it.
constexpr int kMaxLength = 1 << 20;

// An empty list passes, so the count has to be checked separately, as ReadNumbers does.
bool InRange(const std::vector<int>& numbers) {
    for (int n : numbers)
        if (n < 0 || n > kMaxLength) return false;
    return true;
}

// Accepts a piece name bare or with the 13-character prefix: "upmid" and "frame_corner_upmid" both
// give 1. Unknown keys give -1, which lets the readers skip them. ReadOlder turns the prefixed
// form away itself.
int PieceIndex(const std::string& key) {
    std::string bare = key.rfind("frame_corner_", 0) == 0 ? key.substr(13) : key;
    for (int i = 0; i < CPhotoFrame::kPieceCount; ++i)
        if (bare == kPieceKeys[i]) return i;
    return -1;
}

}  // namespace

// A non-empty environment variable wins; otherwise the folder is "frame" beside the module. It is
// looked up again on each call.
std::string GetFrameFolder() {
    const char* env = std::getenv(kFrameFolderEnv);
    if (env != nullptr && *env != '\0') return env;
    return JoinPath(GetModuleFolder(), "frame");
}

void SetCurrentLanguageCode(const std::string& code) {
    std::lock_guard<std::mutex> lock(LanguageMutex());
    LanguageCode() = code;
}

std::string GetCurrentLanguageCode() {
    std::lock_guard<std::mutex> lock(LanguageMutex());
    // The returned copy is made before the lock is released, so the caller never holds a reference
    // to the shared string.
    return LanguageCode();
}

void CPhotoFrame::SetNone() {
    CMessagePool* pool = CMessagePool::GetInstance(true);
    std::string title;
    if (pool != nullptr) {
        title = pool->Lookup(kNoneKey);
        if (title.empty()) {
            // Stores the built-in title in the pool, so later lookups of this key can find a text.
            pool->SetText(kNoneKey, kNoneBuiltIn);
            title = kNoneBuiltIn;
        }
    } else {
        title = kNoneBuiltIn;
    }
    SetNoneWithTitle(title);
}

void CPhotoFrame::SetNoneWithTitle(const std::string& title) {
    m_title = title;
    m_state = kNone;
    m_isOldFormat = false;
    m_frameType = kOpaque;
    m_cornerSizes = {};
    m_blank = {};
    m_frameImage.Clear();
}

// Reads nothing from disk. The name kept here is what EnsureLoaded later passes to LoadDefinition.
bool CPhotoFrame::SetListed(const std::string& name, const BitmapEx& thumbnail) {
    m_state = kListed;
    m_name = name;
    m_thumbnail = thumbnail;
    return true;
}

bool CPhotoFrame::LoadDefinition(const std::string& name) { return ReadDefinition(name, true); }

// Runs the same parsing and key checks as a full load but stops before the image is opened. It
// still overwrites the fields read from the definition, and a failure sets the state to failed;
// success leaves the state as it was.
std::string CPhotoFrame::ReadImageName(const std::string& name) {
    return ReadDefinition(name, false) ? m_frameFile : std::string();
}

// Loads a frame that is still merely listed. The result tells whether this call did the loading,
// so a frame that is already loaded gives false.
bool CPhotoFrame::EnsureLoaded() { return m_state == kListed && LoadDefinition(m_name); }

// Frees the bitmaps but keeps the name, so EnsureLoaded can read the definition again. The result
// is true for a frame that was already listed and false for one in the none or failed state.
bool CPhotoFrame::Unload() {
    if (m_state == kLoaded) {
        m_frameImage.Clear();
        m_rotatedImage.Clear();
        for (BitmapEx& piece : m_pieces) piece.Clear();
        m_state = kListed;
    }
    return m_state == kListed;
}

bool CPhotoFrame::ReadDefinition(const std::string& name, bool withImages) {
    m_name = name;
    const std::string path = JoinPath(GetFrameFolder(), name);
    // A definition is a file of the frame folder itself, whatever name a setting holds.
    if (name.empty() || name.find('/') != std::string::npos || name == "..") {
        // Set even for a refused name, because Fail picks the "ini" or "lmi" wording from it.
        m_isOldFormat = !HasFileExt(name, "lmi");
        return Fail(path, "parse fails.");
    }
    if (HasFileExt(name, "lmi")) {
        m_isOldFormat = false;
        return ReadLmi(path, withImages);
    }
    m_isOldFormat = true;
    // The older format may leave out its type key, so a default is needed here; ReadLmi insists on
    // frame_type instead.
    m_frameType = kOpaque;
    return ReadOlder(path, withImages);
}

// Always returns false, so a reader can record the failure and leave in one statement.
// m_isOldFormat must be set before this is called.
bool CPhotoFrame::Fail(const std::string& path, const std::string& text) {
    m_state = kFailed;
    TraceLog(m_isOldFormat ? "ini (%s) loading fails. %s\n" : "lmi (%s) loading fails. %s\n", path.c_str(),
             text.c_str());
    return false;
}

bool CPhotoFrame::FailValue(const std::string& path, const std::string& key, const std::string& value) {
    m_state = kFailed;
    TraceLog(m_isOldFormat ? "ini (%s) loading fails. %s=%s\n" : "lmi (%s) loading fails. %s=%s\n", path.c_str(),
             key.c_str(), value.c_str());
    return false;
}

// With exact set, the count must match; otherwise extra numbers are allowed, though they too must
// be in range. On failure the trace shows the offending key and value.
bool CPhotoFrame::ReadNumbers(const std::string& path, const std::string& key, const std::string& value, size_t count,
                              bool exact, std::vector<int>& numbers) {
    numbers = SplitNumbers(value);
    if (numbers.size() < count || (exact && numbers.size() != count) || !InRange(numbers))
        return FailValue(path, key, value);
    return true;
}

// The first two numbers are width and height and further ones are ignored: "10 12 5" gives 10 by
// 12, while "10 12 -1" fails the range check.
bool CPhotoFrame::ReadPieceSize(const std::string& path, const std::string& key, const std::string& value, int piece) {
    std::vector<int> n;
    if (!ReadNumbers(path, key, value, 2, false, n)) return false;
    m_pieceSizes[piece] = Gdiplus::Size(n[0], n[1]);
    return true;
}

bool CPhotoFrame::CheckRequired(const std::string& path, bool hasVersion, bool hasTitle, bool hasFile,
                                const char* fileKey) {
    if (!hasVersion) return Fail(path, "no version");
    if (!hasTitle) return Fail(path, "no title");
    if (!hasFile) return Fail(path, "no frame_file");
    // The image name comes from the definition's text and is later joined to the frame folder, so
    // it is checked here, before a load and also before ReadImageName returns it.
    if (!IsNameInsideFolder(m_frameFile)) return FailValue(path, fileKey, m_frameFile);
    return true;
}

bool CPhotoFrame::ReadLmi(const std::string& path, bool withImages) {
    StringVector keys, values;
    if (!ReadKeyValueFile(path, keys, values, kMaxDefinitionEntries)) return Fail(path, "parse fails.");
    const std::string language = GetCurrentLanguageCode();
    bool hasVersion = false, hasTitle = false, hasFile = false;
    for (size_t i = 0; i < keys.size(); ++i) {
        const std::string& key = keys[i];
        const std::string& value = values[i];
        if (key == "version") {
            // Compared as text, so "1.00" is refused although it is the same number.
            if (value != "1.0") return FailValue(path, key, value);
            m_version = value;
            hasVersion = true;
        } else if (key == "title") {
            if (value.empty() || value[0] != '{') {
                m_title = value;
                hasTitle = true;
            } else {
                // A title may be given once per language. With the code "ko", "{ko}Sea" yields
                // "Sea" and "{en}Sea" is passed over; an unmarked title is taken for any language.
                // If several match, the last one stands, and if none does the definition fails for
                // lack of a title.
                const std::string marker = "{" + language + "}";
                if (value.compare(0, marker.size(), marker) == 0) {
                    m_title = value.substr(marker.size());
                    hasTitle = true;
                }
            }
        } else if (key == "frame_file") {
            m_frameFile = value;
            hasFile = true;
        } else if (key == "frame_type") {
            int type = -1;
            for (int t = 0; t < 6; ++t)
                if (value == kTypeWords[t]) type = t;
            if (type < 0) return FailValue(path, key, value);
            m_frameType = type;
            m_hasType = true;
        } else if (key == "frame_corner" || key == "frame_blank") {
            std::vector<int> n;
            if (!ReadNumbers(path, key, value, 4, true, n)) return false;
            std::array<int, 4>& target = key == "frame_corner" ? m_cornerSizes : m_blank;
            target = {n[0], n[1], n[2], n[3]};
            (key == "frame_corner" ? m_hasCorner : m_hasBlank) = true;
        } else if (key == "frame_border") {
            if (value == "stretch") m_edgeMode = 0;
            else if (value == "tile") m_edgeMode = 1;
            else return FailValue(path, key, value);
            m_hasBorder = true;
        } else if (key == "frame_rotate") {
            m_rotate = value == "on" || value == "cc";
            m_rotateCounterClockwise = value == "cc";
        } else if (int piece = PieceIndex(key); piece >= 0) {
            if (!ReadPieceSize(path, key, value, piece)) return false;
        }
    }
    if (!CheckRequired(path, hasVersion, hasTitle, hasFile, "frame_file")) return false;
    if (!m_hasType) return Fail(path, "no frame_type");
    if ((m_frameType == kOpaque || m_frameType == kTransparent) && !m_hasBlank) return Fail(path, "no frame_blank");
    // Without images the work ends here and m_state is left alone, since nothing has been loaded.
    if (!withImages) return true;
    if (!LoadImages(path)) return false;

    // The resize and tile types use the image as a whole: no pieces are cut, the border sizes are
    // zeroed and m_frameImage stays in memory.
    if (m_frameType != kOpaque && m_frameType != kTransparent) {
        m_cornerSizes = {};
        m_blank = {};
        m_state = kLoaded;
        return true;
    }
    // The four border widths replace sizes given piece by piece. For a 100 by 80 image with
    // corners 10 12 10 8, the middle is 80 wide and 60 high, so upmid becomes 80 by 12 and ctleft
    // 10 by 60.
    if (m_hasCorner) {
        const int w = m_frameImage.GetWidth(), h = m_frameImage.GetHeight();
        const int l = m_cornerSizes[0], t = m_cornerSizes[1], r = m_cornerSizes[2], b = m_cornerSizes[3];
        const int midW = w - l - r, midH = h - t - b;
        // A middle of exactly zero is accepted; CutPieces then skips the pieces that have no area.
        if (midW < 0) return Fail(path, "image width too narrow");
        if (midH < 0) return Fail(path, "image height too short");
        m_pieceSizes = {Gdiplus::Size(l, t),    Gdiplus::Size(midW, t), Gdiplus::Size(r, t),    Gdiplus::Size(l, midH),
                        Gdiplus::Size(r, midH), Gdiplus::Size(l, b),    Gdiplus::Size(midW, b), Gdiplus::Size(r, b)};
    }
    CutPieces();
    m_state = kLoaded;
    return true;
}

bool CPhotoFrame::ReadOlder(const std::string& path, bool withImages) {
    StringVector keys, values;
    if (!ReadKeyValueFile(path, keys, values, kMaxDefinitionEntries)) return Fail(path, "parse fails.");
    bool hasVersion = false, hasTitle = false, hasFile = false;
    for (size_t i = 0; i < keys.size(); ++i) {
        const std::string& key = keys[i];
        const std::string& value = values[i];
        if (key == "ver") {
            if (value != "1.0" && value != "1.5") return FailValue(path, key, value);
            m_version = value;
            hasVersion = true;
        } else if (key == "title") {
            m_title = value;
            hasTitle = true;
        } else if (key == "type") {
            // An unknown word falls back to type 0 here, whereas ReadLmi refuses one.
            m_frameType = value == "transparent" ? kTransparent : value == "transparent_fit" ? kTransparentResize : 0;
        } else if (key == "file") {
            m_frameFile = value;
            hasFile = true;
        } else if (key == "stretch_mode") {
            m_edgeMode = value == "0" ? 0 : 1;
        } else if (key == "pic_drawpt" || key == "extraspace") {
            std::vector<int> n;
            if (!ReadNumbers(path, key, value, 2, true, n)) return false;
            (key == "pic_drawpt" ? m_picDrawPoint : m_extraSpace) = Gdiplus::Point(n[0], n[1]);
        } else if (int piece = PieceIndex(key); piece >= 0 && key.rfind("frame_corner_", 0) != 0) {
            if (!ReadPieceSize(path, key, value, piece)) return false;
        }
    }
    if (!CheckRequired(path, hasVersion, hasTitle, hasFile, "file")) return false;
    if (!withImages) return true;
    if (!LoadImages(path)) return false;

    const int w = m_frameImage.GetWidth(), h = m_frameImage.GetHeight();
    // Both points are measured from the image's top left, so they must satisfy pic_drawpt <=
    // extraspace <= image size. This keeps the blank sizes computed next from going negative:
    // pic_drawpt 10 12 with extraspace 25 30 gives a blank of 10, 12, 15, 18.
    if (w < m_extraSpace.X || h < m_extraSpace.Y) return Fail(path, "too big extraspace");
    if (m_extraSpace.X < m_picDrawPoint.X || m_extraSpace.Y < m_picDrawPoint.Y) return Fail(path, "too big picdrawpt");
    m_blank = {m_picDrawPoint.X, m_picDrawPoint.Y, m_extraSpace.X - m_picDrawPoint.X,
               m_extraSpace.Y - m_picDrawPoint.Y};
    bool noPieces = true;
    for (const Gdiplus::Size& size : m_pieceSizes)
        if (size.Width != 0 || size.Height != 0) noPieces = false;
    if (m_frameType == kTransparentResize) {
        m_blank = {};
        m_cornerSizes = {};
    } else if (noPieces) {
        // With no piece sizes there is nothing to cut, so the frame becomes the resize type of the
        // same opacity and keeps its whole image.
        m_frameType = m_frameType == kTransparent ? kTransparentResize : kOpaqueResize;
        m_blank = {};
        m_cornerSizes = {};
    } else {
        // This format has no key for the four border widths, so they are taken from the side
        // pieces: left and right from the widths of ctleft and ctright, top and bottom from the
        // heights of upmid and btmid.
        m_cornerSizes = {m_pieceSizes[kCtLeft].Width, m_pieceSizes[kUpMid].Height, m_pieceSizes[kCtRight].Width,
                         m_pieceSizes[kBtMid].Height};
        CutPieces();
    }
    m_state = kLoaded;
    return true;
}

bool CPhotoFrame::LoadImages(const std::string& path) {
    // Bitmaps of an earlier load are dropped first, so a failed load cannot leave old pieces
    // beside the new definition.
    m_rotatedImage.Clear();
    for (BitmapEx& piece : m_pieces) piece.Clear();
    if (!m_frameImage.LoadFile(JoinPath(GetFrameFolder(), m_frameFile), nullptr) || !m_frameImage.IsValid())
        return Fail(path, "image loading fails.");
    return true;
}

// Needs m_frameImage loaded and m_pieceSizes filled in.
void CPhotoFrame::CutPieces() {
    const int w = m_frameImage.GetWidth(), h = m_frameImage.GetHeight();
    const auto& s = m_pieceSizes;
    // Right-hand pieces are placed from the right edge and bottom ones from the bottom edge, while
    // the side pieces start below the corner above them. In a 100 by 80 image with upright 10 by
    // 12 and ctright 10 wide, ctright starts at (90, 12).
    const Gdiplus::Point origins[kPieceCount] = {
        {0, 0},
        {s[kUpLeft].Width, 0},
        {w - s[kUpRight].Width, 0},
        {0, s[kUpLeft].Height},
        {w - s[kCtRight].Width, s[kUpRight].Height},
        {0, h - s[kBtLeft].Height},
        {s[kBtLeft].Width, h - s[kBtMid].Height},
        {w - s[kBtRight].Width, h - s[kBtRight].Height},
    };
    for (int i = 0; i < kPieceCount; ++i) {
        m_pieces[i].Clear();
        if (s[i].Width == 0 || s[i].Height == 0) continue;
        m_frameImage.CopyRectTo(Gdiplus::Rect(origins[i].X, origins[i].Y, s[i].Width, s[i].Height), &m_pieces[i]);
    }
    // The pieces replace the whole image from here on, so anything that needs its width or height
    // must run before this call.
    m_frameImage.Clear();
}
