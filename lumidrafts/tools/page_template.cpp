/*
 * Turns .pgt files into templates made of photo, text and fill elements and keeps them in one
 * process-wide list. Load lists the folder, ParsePageTemplate passes the key/value pairs to
 * ProcessPair, which hands page_entity values to ParseEntity, and an accepted template gets its
 * thumbnail before it joins the list. Elements stay in template units; the geometry methods
 * convert them for a given origin, scale and yRatio, which stretches y alone. Loading runs on a
 * thread begun by StartLoading or inside GetInstance, which hands the list out only when loading
 * has ended.
 */
#include "lumidrafts/tools/page_template.h"

#include "lumidrafts/common/code_page.h"
#include "lumidrafts/common/file_util.h"
#include "lumidrafts/common/geometry.h"
#include "lumidrafts/common/key_value_file.h"
#include "lumidrafts/common/path_util.h"
#include "lumidrafts/common/shell_folders.h"
#include "lumidrafts/common/string_util.h"
#include "lumidrafts/common/trace_log.h"
#include "lumidrafts/effects/draw_helpers.h"
#include "lumidrafts/tools/page_model.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>

namespace {

constexpr int kMaxTemplatePairs = 512;
// Template units beyond this would overflow pixel sizes once scaled; no real layout comes near.
constexpr int kMaxUnits = 100000;

// What ProcessPair gives for a value its key does not take: the trace line then names the pair.
const char* const kBadValue = "=";

bool InUnitRange(int value) { return value >= -kMaxUnits && value <= kMaxUnits; }

bool IsBlank(char c) { return c == ' ' || c == '\t' || c == '\r' || c == '\n'; }

// Runs of blanks count as one separator and blanks at either end give no empty token, so callers
// can rely on the token count.
std::vector<std::string> Tokens(const std::string& text) {
    std::vector<std::string> out;
    size_t i = 0;
    while (i < text.size()) {
        while (i < text.size() && IsBlank(text[i])) ++i;
        size_t start = i;
        while (i < text.size() && !IsBlank(text[i])) ++i;
        if (i > start) out.push_back(text.substr(start, i - start));
    }
    return out;
}

COLORREF ColourOf(const std::string& r, const std::string& g, const std::string& b) {
    return RGB(ParseLeadingInt(r), ParseLeadingInt(g), ParseLeadingInt(b));
}

// Guards the g_list pointer, not the templates behind it. The end of a threaded load is signalled
// through the list's own m_mutex and m_loaded.
std::mutex g_listMutex;
CPageTemplateList* g_list = nullptr;

}  // namespace

std::string GetPageFolder() {
    // Read again on each call, so parsing and image checks follow the variable's current value.
    const char* env = std::getenv(kPageFolderEnv);
    if (env && *env) return env;
    return JoinPath(GetModuleFolder(), "page");
}

std::u16string GetPageFolderW() { return mbstowcs_conv(GetPageFolder()).str(); }

// ---- element geometry

Gdiplus::Rect CPageEntity::GetPixelRect(int originX, int originY, double yRatio, double scale) const {
    const int left = RoundToInt(scale * m_x), top = RoundToInt(scale * m_y * yRatio);
    return Gdiplus::Rect(originX + left, originY + top, RoundToInt(scale * (m_x + m_width)) - left,
                         RoundToInt(yRatio * scale * (m_y + m_height)) - top);
}

// Same edge rounding as GetPixelRect, so the two agree; yRatio plays no part in a width.
double CPageEntity::GetWidth(double, double scale) const {
    return RoundToInt(scale * (m_x + m_width)) - RoundToInt(scale * m_x);
}

double CPageEntity::GetHeight(double yRatio, double scale) const {
    return RoundToInt(yRatio * scale * (m_y + m_height)) - RoundToInt(scale * m_y * yRatio);
}

bool CPageEntity::HitTest(int px, int py, int originX, int originY, double yRatio, double scale) const {
    const Gdiplus::Rect r = GetPixelRect(originX, originY, yRatio, scale);
    // A rectangle with X = 10 and Width = 5 is hit from 11 to 14, so a point on the edge shared by
    // two cells belongs to neither.
    return r.X < px && px < r.X + r.Width && r.Y < py && py < r.Y + r.Height;
}

// Stores the corners and replaces the element rectangle by the bounding box of all four. Corners
// (10,0), (20,5), (5,10) give the fourth as (15,15), hence x = 5, y = 0, width 15 and height 15.
void CPagePhoto::SetThreePoint(int x1, int y1, int x2, int y2, int x3, int y3) {
    m_threePoint = true;
    m_x1 = x1, m_y1 = y1, m_x2 = x2, m_y2 = y2, m_x3 = x3, m_y3 = y3;
    const int x4 = x2 + x3 - x1, y4 = y2 + y3 - y1;
    const int left = std::min({x1, x2, x3, x4}), top = std::min({y1, y2, y3, y4});
    m_x = left;
    m_y = top;
    m_width = std::max({x1, x2, x3, x4}) - left;
    m_height = std::max({y1, y2, y3, y4}) - top;
}

// For a parallelogram this is the length of the side from corner 1 to corner 2, not the width of
// the bounding box. yRatio counts here because a slanted side has a vertical part.
double CPagePhoto::GetWidth(double yRatio, double scale) const {
    if (!m_threePoint) return CPageEntity::GetWidth(yRatio, scale);
    return scale * PointDistance(m_x1, int(m_y1 * yRatio), m_x2, int(m_y2 * yRatio));
}

// The side from corner 1 to corner 3, measured like the width: y is stretched and cut to whole
// units first, and the scale is applied last.
double CPagePhoto::GetHeight(double yRatio, double scale) const {
    if (!m_threePoint) return CPageEntity::GetHeight(yRatio, scale);
    return scale * PointDistance(m_x1, int(m_y1 * yRatio), m_x3, int(m_y3 * yRatio));
}

bool CPagePhoto::GetCorners(int originX, int originY, double yRatio, double scale, Gdiplus::PointF corners[3]) const {
    if (!m_threePoint) return false;
    const int xs[3] = {m_x1, m_x2, m_x3}, ys[3] = {m_y1, m_y2, m_y3};
    for (int k = 0; k < 3; ++k)
        corners[k] = Gdiplus::PointF(float(originX + scale * xs[k]), float(originY + scale * yRatio * ys[k]));
    return true;
}

// The points must run around the outline, so corner 3 comes last; listing it before the fourth
// point would make the sides cross.
std::array<Gdiplus::PointF, 4> CPagePhoto::MakeParallelogram(const Gdiplus::PointF corners[3]) {
    const Gdiplus::PointF fourth(corners[1].X + corners[2].X - corners[0].X,
                                 corners[1].Y + corners[2].Y - corners[0].Y);
    return {corners[0], corners[1], fourth, corners[2]};
}

bool CPagePhoto::HitTest(int px, int py, int originX, int originY, double yRatio, double scale) const {
    // Cells with an image of their own are never hit, whatever their shape.
    if (IsDecoration()) return false;
    if (!m_threePoint) return CPageEntity::HitTest(px, py, originX, originY, yRatio, scale);
    Gdiplus::PointF corners[3];
    // The result needs no check: GetCorners fails only for cells that are not three-point, and
    // those returned above.
    GetCorners(originX, originY, yRatio, scale, corners);
    const auto polygon = MakeParallelogram(corners);
    Gdiplus::GraphicsPath path;
    path.AddPolygon(polygon.data(), 4);
    return path.IsVisible(px, py);
}

// ---- the template

CPageTemplate::~CPageTemplate() {
    for (CPageEntity* element : m_elements) delete element;
}

CPageEntity* CPageTemplate::GetElement(int index) const {
    return index >= 0 && index < int(m_elements.size()) ? m_elements[size_t(index)] : nullptr;
}

Gdiplus::Rect CPageTemplate::GetPageRect(int x, int y, double yRatio, double scale, int margin) const {
    return Gdiplus::Rect(x, y, RoundToInt(m_pageWidth * scale) + margin,
                         RoundToInt(m_pageHeight * scale * yRatio) + margin);
}

// Takes "kind rect x y w h" followed by options, and returns an empty string or the reason for
// rejection. The element is allocated only after every check has passed, so the early returns have
// nothing to free. Elements are appended in file order.
std::string CPageTemplate::ParseEntity(const std::string& value) {
    const std::string unknown = "unknown entity:" + value;
    const std::vector<std::string> t = Tokens(value);
    if (t.size() < 6) return unknown;
    const int x = ParseLeadingInt(t[2]), y = ParseLeadingInt(t[3]);
    const int w = ParseLeadingInt(t[4]), h = ParseLeadingInt(t[5]);
    if (!InUnitRange(x) || !InUnitRange(y) || !InUnitRange(w) || !InUnitRange(h)) return unknown;
    bool threePoint = false, fill = false, hasColour = false;
    int x3 = 0, y3 = 0;
    COLORREF colour = 0;
    std::string image;
    // Each option moves i past its own operands, and the loop then steps to the next option word.
    // An unknown word rejects the whole element.
    for (size_t i = 6; i < t.size(); ++i) {
        const std::string& option = t[i];
        if (option == "thirdPt") {
            if (i + 2 >= t.size()) return unknown;
            threePoint = true;
            x3 = ParseLeadingInt(t[i + 1]);
            y3 = ParseLeadingInt(t[i + 2]);
            if (!InUnitRange(x3) || !InUnitRange(y3)) return unknown;
            i += 2;
        } else if (option == "file") {
            if (i + 1 >= t.size()) return unknown;
            // The name is a single token, so a blank inside it would end it and leave the rest to
            // be read as an option.
            image = t[++i];
            // Decoration images stay inside the page folder.
            if (!IsNameInsideFolder(image)) return "image name not allowed:" + image;
            if (!FileExists(JoinPath(GetPageFolder(), image))) return "image not found:" + image;
        } else if (option == "fill") {
            fill = true;
        } else if (option == "color") {
            if (i + 3 >= t.size()) return unknown;
            hasColour = true;
            colour = ColourOf(t[i + 1], t[i + 2], t[i + 3]);
            i += 3;
        } else {
            return unknown;
        }
    }
    if (t[1] != "rect") return unknown;
    if (t[0] == "photo") {
        auto* photo = new CPagePhoto(x, y, w, h);
        // With thirdPt the w and h numbers are not a size but corner 2. "photo rect 10 0 20 5
        // thirdPt 5 10" has the corners (10,0), (20,5) and (5,10).
        if (threePoint) photo->SetThreePoint(x, y, w, h, x3, y3);
        photo->m_fill = fill;
        photo->m_imageName = image;
        photo->m_hasColour = hasColour;
        photo->m_colour = colour;
        m_elements.push_back(photo);
    } else if (t[0] == "text") {
        auto* text = new CPageText(x, y, w, h);
        text->m_hasColour = hasColour;
        text->m_colour = colour;
        m_elements.push_back(text);
    } else if (t[0] == "fill") {
        auto* area = new CPageFill(x, y, w, h);
        area->m_hasColour = hasColour;
        area->m_colour = colour;
        m_elements.push_back(area);
    } else {
        return unknown;
    }
    return std::string();
}

// Unknown keys fall through to the empty result and are ignored. A repeated single-value key
// overwrites the earlier one, while each page_entity adds an element.
std::string CPageTemplate::ProcessPair(const std::string& key, const std::string& value) {
    const std::string pairForm = kBadValue;
    if (key == "version") {
        if (value != "1.0") return pairForm;
        m_version = value;
    } else if (key == "title") {
        m_title = value;
    } else if (key == "page_type") {
        if (value == "blank") m_pageType = kBlank;
        else if (value == "image") m_pageType = kImage;
        else return pairForm;
        m_hasPageType = true;
    } else if (key == "page_size") {
        const std::vector<std::string> t = Tokens(value);
        if (t.size() != 2) return pairForm;
        m_pageWidth = ParseLeadingInt(t[0]);
        m_pageHeight = ParseLeadingInt(t[1]);
        if (m_pageWidth < 1 || m_pageHeight < 1 || m_pageWidth > kMaxUnits || m_pageHeight > kMaxUnits) return pairForm;
        m_hasPageSize = true;
    } else if (key == "page_bkg_color") {
        const std::vector<std::string> t = Tokens(value);
        if (t.size() != 3) return pairForm;
        m_backgroundColour = ColourOf(t[0], t[1], t[2]);
        m_hasBackgroundColour = true;
    } else if (key == "page_entity") {
        return ParseEntity(value);
    }
    return std::string();
}

// Expects a fresh template, as elements are appended. Pairs are applied while reading, so a
// failure can leave it partly filled with m_loaded still false; Load deletes such a template.
bool ParsePageTemplate(CPageTemplate& page, const std::string& name) {
    page.m_name = name;
    const std::string path = JoinPath(GetPageFolder(), name);
    auto fail = [&](const std::string& message) {
        TraceLog("pgt (%s) loading fails. %s\n", path.c_str(), message.c_str());
        return false;
    };
    StringVector keys, values;
    if (!ReadKeyValueFile(path, keys, values, kMaxTemplatePairs)) return fail("parse fails.");
    for (size_t i = 0; i < keys.size(); ++i) {
        const std::string message = page.ProcessPair(keys[i], values[i]);
        // "=" cannot be mistaken for an element's message, since those start with "unknown
        // entity:" or "image".
        if (message == kBadValue) {
            TraceLog("pgt (%s) loading fails. %s=%s\n", path.c_str(), keys[i].c_str(), values[i].c_str());
            return false;
        }
        if (!message.empty()) return fail(message);
    }
    // Required keys are checked after the loop, so they may stand in any order in the file. An
    // empty title counts as missing; the background colour is optional.
    if (page.m_version.empty()) return fail("no version");
    if (page.m_title.empty()) return fail("no title");
    if (!page.m_hasPageType) return fail("no page_type");
    if (!page.m_hasPageSize) return fail("no page_size");
    page.m_loaded = true;
    return true;
}

void CPageTemplate::MakeThumbnail(int width, int height) {
    BitmapEx buffer;
    if (width <= 0 || height <= 0 || !buffer.CreateAndFill(width, height, 0xFFFFFFFF)) return;
    if (m_loaded && m_pageWidth > 0 && m_pageHeight > 0) {
        // Takes the tighter side and never enlarges. An 800 x 400 page in 42 x 42 gets t = 0.0525,
        // is drawn 42 x 21 and starts at y = 10.
        const double t = std::min(1.0, std::min(double(width) / m_pageWidth, double(height) / m_pageHeight));
        CPageTemplateData page(this);
        Gdiplus::Graphics graphics(buffer.GetGdiplusBitmap());
        graphics.SetSmoothingMode(Gdiplus::SmoothingModeAntiAlias);
        graphics.SetInterpolationMode(Gdiplus::InterpolationModeHighQualityBilinear);
        page.Draw(&graphics, (width - RoundToInt(t * m_pageWidth)) / 2, (height - RoundToInt(t * m_pageHeight)) / 2, t,
                  kPageDrawThumbnail);
    }
    // Reached also for a template that is not loaded, which then gets a plain white thumbnail.
    m_thumbnail.TakeFrom(buffer);
}

// ---- the list

CPageTemplateList::CPageTemplateList() : CCleanUp(kCleanUpPriority) {}

CPageTemplateList::~CPageTemplateList() {
    for (CPageTemplate* page : m_templates) delete page;
}

bool CPageTemplateList::StartLoading() {
    std::lock_guard<std::mutex> lock(g_listMutex);
    if (g_list) return true;
    g_list = new CPageTemplateList();
    CCleanUp::Register(g_list);
    CPageTemplateList* list = g_list;
    // Set before the thread starts and while g_listMutex is held, so whoever finds the list
    // through GetInstance also sees that it must wait.
    list->m_loading = true;
    list->m_loader = std::thread([list] {
        list->Load(kThumbSize, kThumbSize);
        // The flag changes under the mutex that WaitForLoader waits with, so a wake-up cannot slip
        // between its test and its sleep.
        std::lock_guard<std::mutex> done(list->m_mutex);
        list->m_loaded = true;
        list->m_done.notify_all();
    });
    return false;
}

void CPageTemplateList::WaitForLoader() {
    // A list filled inside GetInstance never sets m_loaded, so waiting for it would not end.
    if (!m_loading) return;
    std::unique_lock<std::mutex> lock(m_mutex);
    m_done.wait(lock, [this] { return m_loaded; });
}

CPageTemplateList* CPageTemplateList::GetInstance(bool create) {
    CPageTemplateList* list = nullptr;
    {
        std::lock_guard<std::mutex> lock(g_listMutex);
        if (!g_list && create) {
            g_list = new CPageTemplateList();
            CCleanUp::Register(g_list);
            // Loads with g_listMutex held, so another caller blocks until the list is full and
            // cannot get it half loaded.
            g_list->Load(kThumbSize, kThumbSize);
        }
        list = g_list;
    }
    // The wait happens after g_listMutex is released, so a running loader does not keep that mutex
    // busy.
    if (list) list->WaitForLoader();
    return list;
}

int CPageTemplateList::FindByName(const std::string& name) const {
    for (size_t i = 0; i < m_templates.size(); ++i)
        if (m_templates[i]->GetName() == name) return int(i);
    return -1;
}

void CPageTemplateList::Load(int thumbWidth, int thumbHeight) {
    if (!m_templates.empty()) return;
    std::vector<std::string> names;
    ListFilesInFolder(GetPageFolder(), "*.pgt", names);
    // A fixed search order, so that templates of equal titles keep one order on every run.
    std::sort(names.begin(), names.end());
    for (const std::string& name : names) {
        auto* page = new CPageTemplate();
        // One bad file is dropped and the others still load.
        if (!ParsePageTemplate(*page, name)) {
            delete page;
            continue;
        }
        if (thumbWidth > 0 && thumbHeight > 0) page->MakeThumbnail(thumbWidth, thumbHeight);
        m_templates.push_back(page);
    }
    // Sorting by title must keep the name order among equal titles, hence the stable sort.
    std::stable_sort(m_templates.begin(), m_templates.end(),
                     [](const CPageTemplate* a, const CPageTemplate* b) { return a->GetTitle() < b->GetTitle(); });
}

// Unpublishes the list first, so GetInstance can no longer return it, then waits for the loader,
// which still uses the members, and deletes last. Pointers obtained earlier to the list or its
// templates end here.
void CPageTemplateList::CleanUp() {
    {
        std::lock_guard<std::mutex> lock(g_listMutex);
        if (g_list == this) g_list = nullptr;
    }
    if (m_loader.joinable()) m_loader.join();
    delete this;
}
