// The page control's page files: a ".lmpage" key file that names the template, the page
// settings and each photo cell's file and placement, or an image file of the rendered page.
#include "lumidrafts/tools/photo_page_ctrl.h"

#include "lumidrafts/canvas/photo_frame.h"
#include "lumidrafts/common/config_value.h"
#include "lumidrafts/common/geometry.h"
#include "lumidrafts/common/key_value_file.h"
#include "lumidrafts/common/path_util.h"
#include "lumidrafts/common/string_format.h"
#include "lumidrafts/common/string_util.h"
#include "lumidrafts/effects/image_io.h"
#include "lumidrafts/tools/page_template.h"

#include <cmath>

namespace {

// LoadPageFile compares this text for equality, so changing it makes the loader refuse page files
// written before.
constexpr const char* kPageFileVersion = "1.0";
// The reader takes lines of at most this many bytes.
constexpr size_t kMaxLineBytes = 1023;
// Six written decimals may round a scale of the largest page up past it.
constexpr double kWrittenSlack = 1.0;

// Numbered("photoRatio", 3) gives "photoRatio3". Saving and loading both build their keys here,
// with cells counted from 1.
std::string Numbered(const char* key, int number) { return key + std::to_string(number); }

// Splits at blanks and tabs and drops empty tokens, so "10  20" with two blanks still gives two
// numbers. Callers test the count before they use the values.
std::vector<std::string> Numbers(const std::string& text) {
    std::vector<std::string> out;
    SplitString(text, out, " \t");
    std::vector<std::string> kept;
    for (std::string& token : out)
        if (!token.empty()) kept.push_back(token);
    return kept;
}

}  // namespace

// All pairs are collected and checked in memory before anything is written, so a page refused for
// its length leaves an existing file untouched. The reason for a failure stays in m_pageFileError
// until the next save or load clears it.
bool CPhotoPageCtrl::SavePageFile(const std::string& path) {
    m_pageFileError.clear();
    if (!HasPage()) {
        m_pageFileError = "There is no page to save.";
        return false;
    }
    // Any extension but lmpage, in either case, goes the image way, so one entry point serves both
    // kinds of output.
    if (ToLower(GetFileExt(path)) != "lmpage") return SavePageImage(path);

    StringVector keys, values;
    AddKeyValueString(keys, values, "version", kPageFileVersion);
    AddKeyValueString(keys, values, "tname", m_page->GetTemplate()->GetName());
    AddKeyValueString(keys, values, "ratio", FloatToString(m_scale));
    AddKeyValueString(keys, values, "xyratio", FloatToString(m_yRatio));
    AddKeyValueInt(keys, values, "inner", m_inner);
    AddKeyValueInt(keys, values, "round", m_round);
    const COLORREF colour = m_page->GetBackgroundColour();
    AddKeyValueString(keys, values, "bgcolor",
                      FormatString("%d %d %d", GetRValue(colour), GetGValue(colour), GetBValue(colour)));
    // Decoration cells are not in this list and take no number. The numbers follow the order of
    // the photo cells in the template, which is how loading finds the cell again.
    for (int i = 0; i < m_page->GetPhotoCellCount(); ++i) {
        const CPagePhotoData* cell = m_page->GetPhotoCell(i);
        const int n = i + 1;
        // Path, ratio and pan go together: without a file to reload, a placement has nothing to
        // apply to. Vignetting and frame are written for a cell without a path too.
        if (!cell->GetPhotoPath().empty()) {
            AddKeyValueString(keys, values, Numbered("photoPathname", n), cell->GetPhotoPath());
            AddKeyValueString(keys, values, Numbered("photoRatio", n), FloatToString(cell->GetRatio()));
            AddKeyValueString(keys, values, Numbered("photoPos", n),
                              FormatString("%d %d", cell->GetPanX(), cell->GetPanY()));
        }
        if (cell->GetVignetting() != 0)
            AddKeyValueInt(keys, values, Numbered("photoVignetting", n), cell->GetVignetting());
        if (cell->GetFrame()) AddKeyValueString(keys, values, Numbered("photoFrame", n), cell->GetFrameName());
    }
    // A line the reader could not take back would make the whole file unreadable. (The writer
    // quotes values that need it, escaping line breaks.)
    for (size_t i = 0; i < keys.size(); ++i) {
        // The quoted form is measured, not the raw value, because escaping can make a value
        // longer.
        if (keys[i].size() + QuoteConfigValue(values[i]).size() + 3 > kMaxLineBytes) {
            m_pageFileError = "A photo's file name is too long for a page file: " + values[i];
            return false;
        }
    }
    if (!WriteKeyValueFile(path, keys, values)) {
        m_pageFileError = "The page file could not be written: " + path;
        return false;
    }
    return true;
}

bool CPhotoPageCtrl::SavePageImage(const std::string& path) {
    Gdiplus::Bitmap image(m_pageWidth, m_pageHeight, Gdiplus::PixelFormat24bppRGB);
    // The size and status are tested before a Graphics is made on the bitmap, since nothing could
    // be drawn on one that failed.
    if (m_pageWidth < 1 || m_pageHeight < 1 || image.GetLastStatus() != Gdiplus::Ok) {
        m_pageFileError = "The page image could not be made.";
        return false;
    }
    {
        // The block ends the Graphics before the bitmap is encoded, so no drawing is pending and
        // nothing else holds the bitmap while it is saved.
        Gdiplus::Graphics graphics(&image);
        graphics.SetSmoothingMode(Gdiplus::SmoothingModeAntiAlias);
        graphics.SetTextRenderingHint(Gdiplus::TextRenderingHintAntiAlias);
        graphics.SetInterpolationMode(Gdiplus::InterpolationModeHighQualityBilinear);
        m_page->Draw(&graphics, 0, 0, m_scale, kPageDrawOutput);
    }
    if (!SaveImageFile(&image, path, true, m_jpegQuality, nullptr, nullptr)) {
        m_pageFileError = "The page could not be saved as " + path;
        return false;
    }
    return true;
}

// Whatever can refuse the file is tested before SelectTemplate, so a failed load leaves the
// current page alone. After that point a bad value is skipped by itself and the load still
// succeeds.
bool CPhotoPageCtrl::LoadPageFile(const std::string& path) {
    m_pageFileError.clear();
    StringVector keys, values;
    if (!ReadKeyValueFileUnquoted(path, keys, values, kMaxPageFilePairs)) {
        m_pageFileError = "The page file could not be read: " + path;
        return false;
    }
    std::string version, name;
    if (!GetKeyValueString(keys, values, "version", version) || version != kPageFileVersion) {
        m_pageFileError = "This is not a page file of a known version: " + path;
        return false;
    }
    CPageTemplateList* list = CPageTemplateList::GetInstance(true);
    // A missing name, an empty name and a missing template list all end as -1, the same as a
    // template that is not found.
    const int index =
        GetKeyValueString(keys, values, "tname", name) && !name.empty() && list ? list->FindByName(name) : -1;
    if (index < 0) {
        m_pageFileError = "The page's template is missing: " + name;
        return false;
    }
    // This has to come before the settings and cells below, which are applied to the page of the
    // chosen template.
    SelectTemplate(index, true);

    double number = 0;
    // The longer side decides: an 800 x 600 template at scale 2 is tested with 1600.
    const Gdiplus::Size size = m_page->GetTemplateSize();
    // A scale that would make the page larger than any page the control makes keeps the current one.
    if (GetKeyValueDouble(keys, values, "ratio", number) && number > 0 &&
        number * std::max(size.Width, size.Height) <= kMaxPageContent + kWrittenSlack)
        SetScale(number);
    // Tested with m_scale, so the scale must be set first. Only the height is stretched: 600 at
    // scale 2 and ratio 1.5 is tested with 1800.
    if (GetKeyValueDouble(keys, values, "xyratio", number) && number > 0 &&
        number * m_scale * size.Height <= kMaxPageContent + kWrittenSlack)
        SetYRatio(number);
    int value = 0;
    if (GetKeyValueInt(keys, values, "inner", value) && value >= 0) SetInner(value);
    if (GetKeyValueInt(keys, values, "round", value) && value >= 0) SetRound(value);
    std::string text;
    if (GetKeyValueString(keys, values, "bgcolor", text)) {
        // Anything but three numbers leaves the page colour as it is.
        const std::vector<std::string> rgb = Numbers(text);
        if (rgb.size() == 3) SetPageColour(RGB(StringToInt(rgb[0]), StringToInt(rgb[1]), StringToInt(rgb[2])));
    }

    for (int i = 0; i < m_page->GetPhotoCellCount(); ++i) {
        CPagePhotoData* cell = m_page->GetPhotoCell(i);
        const int n = i + 1;
        std::string photoPath;
        if (GetKeyValueString(keys, values, Numbered("photoPathname", n), photoPath) && !photoPath.empty() &&
            PutPhoto(cell, photoPath)) {
            const BitmapEx* photo = cell->GetPhoto();
            // Sixteen times the cell's longer side. A 200 x 150 cell allows 3200, so a 4000 x 3000
            // photo is accepted up to ratio 0.8. The 1 keeps the limit above 0 for a cell without
            // size.
            const double limit = 16.0 * std::max({cell->GetCellWidth(), cell->GetCellHeight(), 1});
            double ratio = cell->GetRatio();
            // A placement that would blow the photo up past all use keeps the fit.
            if (GetKeyValueDouble(keys, values, Numbered("photoRatio", n), number) && number > 0 &&
                number * std::max(photo->GetWidth(), photo->GetHeight()) <= limit)
                ratio = number;
            // Starts from the pan the cell already has, which stays when the file's pan is missing
            // or refused.
            int panX = cell->GetPanX(), panY = cell->GetPanY();
            if (GetKeyValueString(keys, values, Numbered("photoPos", n), text)) {
                const std::vector<std::string> pan = Numbers(text);
                // A wrong count of numbers becomes -1, which the range test below refuses.
                const int x = pan.size() == 2 ? StringToInt(pan[0]) : -1,
                          y = pan.size() == 2 ? StringToInt(pan[1]) : -1;
                // The bound is the photo's size at the ratio chosen above: a width of 4000 at 0.1
                // allows a pan up to 400.
                if (x >= 0 && y >= 0 && x <= std::ceil(photo->GetWidth() * ratio) &&
                    y <= std::ceil(photo->GetHeight() * ratio))
                    panX = x, panY = y;
            }
            // SetPlacement takes the values unchanged, so Normalise must follow to bring the rest
            // of the cell's placement in line with them.
            cell->SetPlacement(ratio, panX, panY);
            cell->Normalise();
        }
        // Outside the photo's block on purpose of the format: a cell whose photo is absent or
        // could not be loaded still gets its vignetting and frame.
        if (GetKeyValueInt(keys, values, Numbered("photoVignetting", n), value) && value != 0)
            cell->SetVignetting(value);
        // A frame name the list does not know gives null, which leaves the cell without a frame.
        if (GetKeyValueString(keys, values, Numbered("photoFrame", n), text) && !text.empty())
            cell->SetFrame(FindPageFrame(text));
    }
    m_page->SetSelected(nullptr);
    // Runs after the last PutPhoto, when the cells hold the photos they are going to keep.
    m_pool.ReleaseUnused();
    Repaint();
    return true;
}
