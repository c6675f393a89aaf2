// The filter, brightness and colour, file and zoom menus.
#include "lumidrafts/editor/single_photo_dlg.h"

#include "lumidrafts/common/langs.h"
#include "lumidrafts/common/path_util.h"
#include "lumidrafts/common/shell_folders.h"
#include "lumidrafts/common/shell_open.h"
#include "lumidrafts/common/shell_util.h"
#include "lumidrafts/common/string_format.h"
#include "lumidrafts/controls/popup_menu.h"
#include "lumidrafts/dialogs/balance_dlg.h"
#include "lumidrafts/dialogs/bright_dlg.h"
#include "lumidrafts/dialogs/colorize_dlg.h"
#include "lumidrafts/dialogs/fade_gamma_hsi_dlg.h"
#include "lumidrafts/dialogs/gradient_perspective_dlg.h"
#include "lumidrafts/dialogs/motion_blur_dlg.h"
#include "lumidrafts/dialogs/pastel_pen_dlg.h"
#include "lumidrafts/dialogs/point_filter_dlg.h"
#include "lumidrafts/dialogs/reflection_sharpen_dlg.h"
#include "lumidrafts/dialogs/region_filter_dlg.h"
#include "lumidrafts/dialogs/scratch_dlg.h"
#include "lumidrafts/dialogs/slider_filter_dlg.h"
#include "lumidrafts/dialogs/tilt_shift_dlg.h"
#include "lumidrafts/dialogs/vignetting_dlg.h"
#include "lumidrafts/dialogs/window_panes_dlg.h"
#include "lumidrafts/platform/clipboard.h"
#include "lumidrafts/platform/win_app.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <type_traits>

using namespace single_ids;

namespace {

// A text beginning with "{" is a template of keys between braces; any other text is one key.
std::string MenuLabel(const std::string& text) {
    // The emptiness test comes first so that text[0] is read only from a text with at least one
    // character. A plain key goes through LangText, while a template such as
    // "{filter.film}\tCtrl-F" goes through ExpandText.
    if (!text.empty() && text[0] == '{') {
        CLangs* langs = CLangs::GetInstance(true);
        // Without a language object the template is returned as it stands, so the menu shows the
        // raw braces instead of failing.
        return langs ? langs->ExpandText(text) : text;
    }
    return LangText(text);
}

// One row of the filter menu table. The kind does double duty: it is either one of the structural
// values in the enum below or the command id that RunFilterItem receives.
struct FilterRecord {
    int kind;
    const char* text;
};

// These values are reserved as structure, so an ordinary item cannot use them as its command. The
// three file-based or preset sub-menus take their fixed command from the next number up: 72 under
// 71, 74 under 73 and 76 under 75.
enum : int {
    kRecordSeparator = 0,
    kRecordBegin = 1,
    kRecordEnd = 2,
    kRecordOldPhoto = 71,
    kRecordVignetting = 73,
    kRecordTexture = 75,
};

// The filter menu in order: 0 separator, 1 sub-menu, 2 its end, 71/73/75 the file-based
// sub-menus, anything else an item whose command is the kind.
constexpr FilterRecord kFilterRecords[] = {
    {1, "filter.film"},
    {13, "{filter.film}\tCtrl-F"},
    {0, ""},
    {14, "{filter.filmcinema} - {filter.low}"},
    {15, "{filter.filmcinema} - {filter.mid}"},
    {16, "{filter.filmcinema} - {filter.high}"},
    {0, ""},
    {17, "{filter.filmcrossprocess} - {filter.low}"},
    {18, "{filter.filmcrossprocess} - {filter.mid}"},
    {19, "{filter.filmcrossprocess} - {filter.high}"},
    {0, ""},
    {20, "{filter.filmvelvia} - {filter.low}"},
    {21, "{filter.filmvelvia} - {filter.mid}"},
    {22, "{filter.filmvelvia} - {filter.high}"},
    {0, ""},
    {23, "{filter.filmprovia} - {filter.low}"},
    {24, "{filter.filmprovia} - {filter.mid}"},
    {25, "{filter.filmprovia} - {filter.high}"},
    {0, ""},
    {26, "{filter.filmportra} - {filter.low}"},
    {27, "{filter.filmportra} - {filter.mid}"},
    {28, "{filter.filmportra} - {filter.high}"},
    {0, ""},
    {29, "{filter.filmagfa} - {filter.low}"},
    {30, "{filter.filmagfa} - {filter.mid}"},
    {31, "{filter.filmagfa} - {filter.high}"},
    {2, ""},
    {73, "vignetting.title"},
    {71, "filter.old"},
    {6, "filter.regionfilter"},
    {8, "filter.lineargradient"},
    {7, "filter.graduatedtint"},
    {9, "filter.faketiltshift"},
    {35, "filter.lensflare"},
    {10, "filter.fadestyle"},
    {11, "filter.blur"},
    {75, "filter.texture"},
    {0, ""},
    {32, "filter.noise"},
    {33, "filter.jitter"},
    {34, "filter.crystallize"},
    {36, "filter.edge"},
    {37, "filter.embossing"},
    {38, "filter.cellophane"},
    {39, "filter.newsprint"},
    {0, ""},
    {1, "filter.pictorialization"},
    {47, "filter.colorpencil"},
    {48, "filter.watercolorpencil"},
    {40, "filter.impressionistic"},
    {41, "filter.pastel"},
    {45, "filter.pen"},
    {49, "filter.waterpainting"},
    {50, "filter.oilpainting"},
    {46, "filter.pencil"},
    {42, "filter.cartoon"},
    {44, "filter.colorengraving"},
    {43, "filter.monochromeengraving"},
    {2, ""},
    {1, "filter.distorts"},
    {55, "filter.perspective"},
    {56, "filter.window"},
    {57, "filter.illusion"},
    {58, "filter.fisheye"},
    {59, "filter.motionblur"},
    {60, "filter.zoomblur"},
    {61, "filter.radialblur"},
    {62, "filter.wave"},
    {63, "filter.swirl"},
    {2, ""},
    {1, "filter.glasstile"},
    {52, "filter.doublefacedglasstile"},
    {53, "filter.verticalglasstile"},
    {54, "filter.horizontalglasstile"},
    {2, ""},
    {1, "filter.box"},
    {64, "{filter.boxrightside} - {filter.low}"},
    {65, "{filter.boxrightside} - {filter.mid}"},
    {66, "{filter.boxrightside} - {filter.high}"},
    {0, ""},
    {67, "{filter.boxleftside} - {filter.low}"},
    {68, "{filter.boxleftside} - {filter.mid}"},
    {69, "{filter.boxleftside} - {filter.high}"},
    {2, ""},
    {70, "filter.reflection"},
    {0, ""},
    {12, "filter.smartblur"},
    {1, "filter.noisereduction"},
    {3, "filter.low"},
    {4, "filter.mid"},
    {5, "filter.high"},
    {2, ""},
};
// Adding or removing a row stops the build until this count is changed too. A new item also needs
// a branch in RunFilterItem or RunSliderFilterItem, because an id without one does nothing.
static_assert(std::size(kFilterRecords) == 92);

// The presets take ids 300 to 309. FilterMenuRows adds the position to the base and RunFilterItem
// subtracts it again, so both must use the same constants.
constexpr int kVignettingPresets = 10;
constexpr int kFirstVignettingPreset = 300;
constexpr int kFirstOldPhoto = 200;
constexpr int kFirstTexture = 400;

using Row = CSinglePhotoDlg::MenuRow;
using Rows = CSinglePhotoDlg::MenuRows;

// The braces fill MenuRow by position, so these helpers depend on its fields staying in the order
// kind, id, text, enabled, checked.
Row Item(int id, const std::string& text, bool enabled = true, bool checked = false) {
    return {Row::kItem, id, text, enabled, checked};
}
Row Separator() { return {Row::kSeparator, 0, std::string(), true, false}; }
// Sub-menu headings carry id 0, and FillMenu does not hand that id to the menu. Each Begin needs a
// matching End later in the same list.
Row Begin(const std::string& text, bool enabled = true) { return {Row::kBegin, 0, text, enabled, false}; }
Row End() { return {Row::kEnd, 0, std::string(), true, false}; }

// Turns the flat row list into nested menus by replaying it in order. Nesting exists only through
// the order of Begin and End rows, so rows between the two land in the sub-menu opened last.
void FillMenu(CPopupMenu& menu, const Rows& rows) {
    for (const Row& row : rows) {
        switch (row.kind) {
        case Row::kItem: menu.AppendItem(row.id, row.text, row.enabled, row.checked); break;
        case Row::kSeparator: menu.AppendSeparator(); break;
        case Row::kBegin: menu.BeginSubMenu(row.text, row.enabled); break;
        case Row::kEnd: menu.EndSubMenu(); break;
        }
    }
}

// The dialog was closed with OK and has something to apply.
template <class Dialog>
bool Accepted(Dialog& dialog) {
    // IsEffective is asked only after OK. A cancelled dialog, or one confirmed with settings that
    // would change nothing, therefore leads to no canvas operation in the callers.
    return dialog.DoModal() == IDOK && dialog.IsEffective();
}

bool HasImageExtension(const std::string& name) {
    for (const char* ext : {"bmp", "jpg", "jpeg", "png", "gif"}) {
        if (HasFileExt(name, ext)) return true;
    }
    return false;
}

}  // namespace

// ---- the filter menu

std::string CSinglePhotoDlg::GetPaperTextureFolder() {
    // A variable that is set but empty counts as unset, so the lookup falls back to paper/texture
    // under the module folder. The returned text is copied into a string, so the caller does not
    // hold on to the environment's buffer.
    const char* env = std::getenv("LUMIDRAFTS_TEXTURE_DIR");
    if (env != nullptr && *env != '\0') return env;
    return JoinPath(JoinPath(GetModuleFolder(), "paper"), "texture");
}

std::vector<std::string> CSinglePhotoDlg::ListPaperTextures(const std::string& folder) {
    std::vector<std::string> names;
    std::error_code error;
    // The error-code overloads keep a missing or unreadable folder from throwing: the loop does
    // not start and the list is empty. If a later step fails, the loop ends and the names found so
    // far are kept.
    for (std::filesystem::directory_iterator it(folder, error), end; !error && it != end; it.increment(error)) {
        // A separate error object is used for each entry, so a file whose type cannot be read is
        // skipped without ending the whole listing.
        std::error_code kind;
        if (!it->is_regular_file(kind)) continue;
        const std::string name = it->path().filename().string();
        if (HasImageExtension(name)) names.push_back(name);
    }
    // These are bare file names in whatever order the file system gives them, not sorted. A
    // position therefore has meaning only within this one vector, and the folder has to be joined
    // on again before a file is opened.
    return names;
}

// Builds the rows from the fixed table and inserts the files where the table places their
// sub-menus. File items are numbered by position, so the same two vectors must be passed to
// RunFilterItem; with three textures the ids are 400, 401 and 402.
Rows CSinglePhotoDlg::FilterMenuRows(const std::vector<std::string>& oldPhotoFiles,
                                     const std::vector<std::string>& textureFiles) {
    Rows rows;
    for (const FilterRecord& record : kFilterRecords) {
        switch (record.kind) {
        case kRecordSeparator: rows.push_back(Separator()); break;
        case kRecordBegin: rows.push_back(Begin(LangText(record.text))); break;
        case kRecordEnd: rows.push_back(End()); break;
        case kRecordVignetting:
            rows.push_back(Begin(LangText(record.text)));
            rows.push_back(Item(74, LangText("vignetting.title")));
            rows.push_back(Separator());
            // Labels count from one and ids from zero: "#1" is id 300 and "#10" is id 309.
            for (int i = 0; i < kVignettingPresets; ++i)
                rows.push_back(Item(kFirstVignettingPreset + i, FormatString("#%d", i + 1)));
            rows.push_back(End());
            break;
        case kRecordOldPhoto:
            rows.push_back(Begin(LangText(record.text)));
            rows.push_back(Item(72, LangText("filter.old")));
            rows.push_back(Separator());
            // The label is the file's title, but the id comes from its position, so two files with
            // the same title still lead to different commands.
            for (size_t i = 0; i < oldPhotoFiles.size(); ++i)
                rows.push_back(Item(kFirstOldPhoto + int(i), GetFileTitle(oldPhotoFiles[i])));
            rows.push_back(End());
            break;
        case kRecordTexture:
            rows.push_back(Begin(LangText(record.text)));
            for (size_t i = 0; i < textureFiles.size(); ++i)
                rows.push_back(Item(kFirstTexture + int(i), textureFiles[i]));
            // The line is drawn only when there are textures above it. With an empty list the
            // sub-menu holds just the command that opens the folder.
            if (!textureFiles.empty()) rows.push_back(Separator());
            rows.push_back(Item(76, LangText("editor.explorertexture")));
            rows.push_back(End());
            break;
        // MenuLabel is used here rather than LangText because item texts in the table may be
        // templates, while the sub-menu headings above are plain keys.
        default: rows.push_back(Item(record.kind, MenuLabel(record.text))); break;
        }
    }
    return rows;
}

// Both file lists are read once, before the menu opens, and the same vectors serve for building
// the rows and for running the choice. Listing the folder again after the click could shift the
// positions and apply a different file from the one picked.
void CSinglePhotoDlg::ShowFilterMenu() {
    std::vector<std::string> oldPhotos;
    ListScratchTextures(oldPhotos);
    const std::string textureFolder = GetPaperTextureFolder();
    const std::vector<std::string> textures = ListPaperTextures(textureFolder);
    CPopupMenu menu;
    FillMenu(menu, FilterMenuRows(oldPhotos, textures));
    const int chosen = menu.TrackAtWindow(GetControl(kFilterMenu), this, true);
    // The button is reset as soon as the menu closes and before the command runs, since the
    // command may open a modal dialog that stays up for a long time.
    m_coolButtons[kFilterMenu].ResetState();
    RunFilterItem(chosen, oldPhotos, textureFolder, textures);
    RefreshUi();
    m_canvas.SetFocus();
}

void CSinglePhotoDlg::RunFilterItem(int id, const std::vector<std::string>& oldPhotoFiles,
                                    const std::string& textureFolder, const std::vector<std::string>& textureFiles) {
    // This is tested before the photo check because opening the texture folder needs no photo.
    if (id == 76) {
        OpenFolderOrTell(textureFolder);
        return;
    }
    // An id of zero or below means there is no command to run. Everything past this line may rely
    // on a photo being loaded, including RunSliderFilterItem and StartWorkerEffect, which do not
    // check for one themselves.
    if (id <= 0 || !m_canvas.HasPhoto()) return;
    CPhotoEditCtrl* canvas = &m_canvas;
    const CPoint at = GetDialogAnchor(false);
    const CPoint below = GetDialogAnchor(true);

    // Film looks: cinema (-1), then types 1 to 5, three strengths each.
    if (id >= 14 && id <= 31) {
        // Three ids in a row make up one family. For id 24, (24 - 14) / 3 gives type 3 and (24 -
        // 14) % 3 gives strength 1, which is the Provia entry at middle strength. Ids 14 to 16
        // give 0, which is passed on as -1. No dialog has rendered an image here, hence the null
        // pointer.
        const int family = (id - 14) / 3;
        CWaitCursor wait;
        m_canvas.ApplyFilmLook((id - 14) % 3, family == 0 ? -1 : family, nullptr);
        return;
    }
    if (id >= 64 && id <= 69) {
        CWaitCursor wait;
        // The quotient is the side and the remainder the strength: id 68 gives side 1 and strength
        // 1, the left side at middle strength.
        m_canvas.ApplyBox((id - 64) / 3, (id - 64) % 3);
        return;
    }
    // This range, like the texture range after it, must be tested before the old photo range,
    // whose test is just "200 or more" and would take these ids as well.
    if (id >= kFirstVignettingPreset && id < kFirstVignettingPreset + kVignettingPresets) {
        CWaitCursor wait;
        // A preset is a list of one overlay with fixed settings where the dialog of id 74 would
        // supply its strength and white flag. Id 304, shown as "#5", applies overlay 4.
        m_canvas.ApplyVignettingOverlays({id - kFirstVignettingPreset}, 100, false, nullptr);
        return;
    }
    if (id >= kFirstTexture) {
        // The index is checked against the list before use, so an id past the last texture is
        // ignored instead of reading beyond the vector.
        if (size_t(id - kFirstTexture) >= textureFiles.size()) return;
        CWaitCursor wait;
        m_canvas.ApplyTexture(JoinPath(textureFolder, textureFiles[size_t(id - kFirstTexture)]), 100, nullptr);
        return;
    }
    if (id >= kFirstOldPhoto) {
        if (size_t(id - kFirstOldPhoto) >= oldPhotoFiles.size()) return;
        // The entry is passed on just as ListScratchTextures supplied it, unlike the textures
        // above, which are bare names and need their folder joined on.
        ApplyOldPhotoTexture(oldPhotoFiles[size_t(id - kFirstOldPhoto)]);
        return;
    }
    // These effects run on the worker, so this function returns once the work has been started and
    // does not wait for the result.
    if (id == 43 || id == 44 || (id >= 3 && id <= 5)) {
        StartWorkerEffect(id);
        return;
    }

    // Most cases share one pattern: the dialog is modal, and its settings are handed to the canvas
    // together with the image it rendered for its preview. The image belongs to the dialog on the
    // stack, so the canvas call has to happen inside the case's block.
    switch (id) {
    case 13: ShowFilmDialog(); break;
    case 74: {
        CVignettingDlg d(canvas, at.x, at.y, this);
        std::vector<int> overlays;
        // The order of the tests matters: GetSelectedOverlays fills the vector that is used below
        // and returns how many it found. With no overlay chosen, or no valid preview image, the
        // photo is left alone.
        if (Accepted(d) && d.GetSelectedOverlays(overlays) > 0 && d.GetPreview().IsValid()) {
            CWaitCursor wait;
            m_canvas.ApplyVignettingOverlays(overlays, d.m_strength, d.m_white, &d.GetPreview());
        }
        break;
    }
    case 72: {
        CScratchDlg d(canvas, at.x, at.y, this);
        if (Accepted(d)) {
            CWaitCursor wait;
            m_canvas.ApplyAntiqueResult(d.GetPreview());
        }
        break;
    }
    case 6: {
        CGradientDlg d(canvas, below.x, below.y, this);
        if (Accepted(d)) {
            CWaitCursor wait;
            m_canvas.ApplyGradientResult(d.GetPreview());
        }
        break;
    }
    case 8: {
        CLinearGradientDlg d(canvas, at.x, at.y, this);
        if (Accepted(d)) {
            CWaitCursor wait;
            m_canvas.ApplyLinearGradient(d.m_side, d.GetColourArgb(), d.m_range, d.m_margin, &d.GetPreview());
        }
        break;
    }
    case 7: {
        CGraduatedTintDlg d(canvas, at.x, at.y, this);
        if (Accepted(d)) {
            CWaitCursor wait;
            m_canvas.ApplyGraduatedTint(d.m_centerX, d.m_centerY, d.m_feather, d.m_shade, 0, &d.GetPreview());
        }
        break;
    }
    case 9: {
        CTiltShiftDlg d(canvas, below.x, below.y, this);
        if (Accepted(d)) {
            CWaitCursor wait;
            m_canvas.ApplyTiltShiftResult(d.GetPreview());
        }
        break;
    }
    case 35: {
        CLensFlareDlg d(canvas, at.x, at.y, this);
        if (Accepted(d)) {
            CWaitCursor wait;
            m_canvas.ApplyEffectResult(d.GetPreview());
        }
        break;
    }
    case 10: {
        // The fade style goes through the colour command, always with the image it rendered.
        CFadeStyleDlg d(canvas, at.x, at.y, this);
        if (Accepted(d)) ApplyFadeStyle(d.m_hue, d.m_level, d.GetPreview());
        break;
    }
    case 11: {
        CGaussianBlurDlg d(canvas, at.x, at.y, this);
        if (Accepted(d)) {
            CWaitCursor wait;
            m_canvas.ApplyGaussianBlur(d.GetRadius(), &d.GetPreview());
        }
        break;
    }
    case 12: {
        CSmartBlurDlg d(canvas, at.x, at.y, this);
        if (Accepted(d)) {
            CWaitCursor wait;
            m_canvas.ApplySmartBlur(d.GetRadius(), d.m_threshold, &d.GetPreview());
        }
        break;
    }
    case 56: {
        CWindowDlg d(canvas, at.x, at.y, this);
        // OK alone is enough here; IsEffective is not asked. The settings are passed with a null
        // image, so the canvas gets no rendered result from this dialog.
        if (d.DoModal() == IDOK) {
            CWaitCursor wait;
            m_canvas.ApplyWindowPanes(d.m_rows, d.m_columns, d.m_gap, d.m_radius, d.GetColorArgb(), d.m_style, nullptr);
        }
        break;
    }
    case 59: {
        CMotionBlurDlg d(canvas, at.x, at.y, this);
        if (Accepted(d)) {
            CWaitCursor wait;
            m_canvas.ApplyMotionBlur(d.m_step, d.m_rightward ? 1 : 0, &d.GetPreview());
        }
        break;
    }
    case 55: {
        CPerspectiveDlg d(canvas, at.x, at.y, this);
        if (Accepted(d)) {
            CWaitCursor wait;
            m_canvas.ApplyPerspectiveTurn(d.GetAxis(), d.GetAmount(), int(d.GetColourArgb()), &d.GetPreview());
        }
        break;
    }
    case 70: {
        CReflectionDlg d(canvas, at.x, at.y, this);
        if (Accepted(d)) {
            CWaitCursor wait;
            m_canvas.ApplyReflection(d.GetSize(), d.GetSlope(), d.GetPerspective(), d.GetColorArgb(), &d.GetPreview());
        }
        break;
    }
    case 41: {
        CPastelDlg d(canvas, at.x, at.y, this);
        if (Accepted(d)) {
            CWaitCursor wait;
            m_canvas.ApplyPastel(d.m_thickness, d.m_stroke, d.m_dx, d.m_dy, &d.GetPreview());
        }
        break;
    }
    case 45: {
        CPenDlg d(canvas, at.x, at.y, this);
        if (Accepted(d)) {
            CWaitCursor wait;
            m_canvas.ApplyPenStrokes(d.m_stroke, d.m_dx, d.m_dy, &d.GetPreview());
        }
        break;
    }
    case 46: {
        CPencilDlg d(canvas, at.x, at.y, this);
        if (Accepted(d)) {
            CWaitCursor wait;
            m_canvas.ApplyPencilResult(d.GetPreview());
        }
        break;
    }
    case 52:
    case 53:
    case 54: {
        // The two flags say which of the two values applies: id 52 turns on both, 53 just the
        // first and 54 just the second.
        CGlassTileDlg d(canvas, at.x, at.y, id != 54, id != 53, this);
        if (Accepted(d) && d.GetPreview().IsValid()) {
            CWaitCursor wait;
            // The double-faced tile uses both values in one operation. The single-direction tiles
            // share another one: id 53 passes direction 0 with m_value1, and id 54 passes
            // direction 1 with m_value2, matching the flags given to the dialog.
            if (id == 52) m_canvas.ApplyGlassTileOffset(d.m_value1, d.m_value2, &d.GetPreview());
            else m_canvas.ApplyGlassTile(id == 53 ? 0 : 1, id == 53 ? d.m_value1 : d.m_value2, &d.GetPreview());
        }
        break;
    }
    // Ids not handled above go on to the slider dialogs, whose own default ignores what it does
    // not know.
    default: RunSliderFilterItem(id); break;
    }
}

// Handles the filters whose dialogs share one constructor form and one preview accessor, so a
// single generic lambda can run them. The caller must already have made sure that a photo is
// loaded.
void CSinglePhotoDlg::RunSliderFilterItem(int id) {
    const CPoint at = GetDialogAnchor(false);
    CSingleCanvas& c = m_canvas;
    // Each dialog's own canvas operation, handed the image the dialog rendered.
    auto run = [&](auto* tag, auto apply) {
        using Dialog = std::remove_pointer_t<decltype(tag)>;
        // The tag is a null pointer that carries just the dialog's type and is never dereferenced.
        // The dialog lives until the lambda returns, so the image pointer given to apply is valid
        // during that call and must not be kept.
        Dialog d(&m_canvas, at.x, at.y, this);
        if (!Accepted(d)) return;
        CWaitCursor wait;
        apply(d, &d.GetPreview());
    };
    // For dialogs whose settings the canvas does not need: the rendered image alone is applied. A
    // dialog used with this helper has to be usable as a CSliderFilterDlg.
    auto result = [&c](CSliderFilterDlg&, const BitmapEx* r) { c.ApplyEffectResult(*r); };
    switch (id) {
    case 32: run((CNoiseDlg*)nullptr, [&c](auto& d, auto* r) { c.ApplyNoise(d.m_value1, r); }); break;
    case 33: run((CJitterDlg*)nullptr, [&c](auto& d, auto* r) { c.ApplyJitter(d.m_value1, r); }); break;
    case 34: run((CCrystallizeDlg*)nullptr, [&c](auto& d, auto* r) { c.ApplyCrystallize(d.m_value1, r); }); break;
    case 36: run((CEdgeDlg*)nullptr, result); break;
    case 37: run((CEmbossDlg*)nullptr, [&c](auto& d, auto* r) { c.ApplyEmboss(d.m_value1, r); }); break;
    case 38: run((CCellophaneDlg*)nullptr, [&c](auto& d, auto* r) { c.ApplyCellophane(d.m_value1, r); }); break;
    case 39: run((CNewsprintDlg*)nullptr, [&c](auto& d, auto* r) { c.ApplyNewsprint(d.m_value1, 2, r); }); break;
    case 47: run((CColorPencilDlg*)nullptr, result); break;
    case 48: run((CWatercolorPencilDlg*)nullptr, result); break;
    case 40: run((CImpressDlg*)nullptr, [&c](auto& d, auto* r) { c.ApplyImpressionist(d.m_value1, r); }); break;
    case 49: run((CWaterDlg*)nullptr, [&c](auto& d, auto* r) { c.ApplyWaterPainting(d.m_value1, r); }); break;
    case 50: run((COilDialog*)nullptr, [&c](auto& d, auto* r) { c.ApplyOilPainting(d.m_value1, r); }); break;
    case 42: run((CCartoonDlg*)nullptr, [&c](auto&, auto* r) { c.ApplyCartoonResult(*r); }); break;
    case 57: run((CIllusionDlg*)nullptr, [&c](auto& d, auto* r) { c.ApplyIllusion(d.m_value1, r); }); break;
    case 58:
        // The lens and the swirl share one canvas operation and differ in its first argument, 0
        // here and 2 for id 63. The second slider value is converted because the operation is
        // given it as a float.
        run((CLensDlg*)nullptr, [&c](auto& d, auto* r) { c.ApplyRadialDistort(0, d.m_value1, float(d.m_value2), r); });
        break;
    case 60: run((CZoomBlurDlg*)nullptr, [&c](auto& d, auto* r) { c.ApplyZoomBlur(d.m_value1, r); }); break;
    case 61: run((CRadialDlg*)nullptr, [&c](auto& d, auto* r) { c.ApplyRadialBlur(d.m_value1, r); }); break;
    case 62: run((CWaveDlg*)nullptr, [&c](auto& d, auto* r) { c.ApplyWave(d.m_value1, d.m_value2, r); }); break;
    case 63:
        run((CSwirlDlg*)nullptr, [&c](auto& d, auto* r) { c.ApplyRadialDistort(2, d.m_value1, float(d.m_value2), r); });
        break;
    default: break;
    }
}

void CSinglePhotoDlg::StartWorkerEffect(int id) {
    // A second effect is refused while one is under way. Starting another would overwrite
    // m_workImage, which the running worker was given by address.
    if (m_workerBusy || m_worker.IsRunning()) return;
    const bool engraving = id == 43 || id == 44;
    BeginThreadedEffect(engraving ? 1 : 8);
    // The photo is put into a member, not a local variable, because the worker receives its
    // address and goes on after this function has returned. It must be filled before either start
    // call.
    m_workImage = m_canvas.GetPhoto();
    // For engraving the flag is true for id 44, the colour variant, and false for 43. For noise
    // reduction the ids 3, 4 and 5 become levels 0, 1 and 2.
    const bool started = engraving ? m_worker.StartEngraving(GetSafeHwnd(), &m_workImage, id == 44)
                                   : m_worker.StartBlur(GetSafeHwnd(), &m_workImage, id - 3);
    if (started) return;
    // Without a worker nothing was computed: the photo stays as it was and the tab is put back.
    m_workImage.Clear();
    // Called directly, as no worker was started that could finish later. It balances the
    // BeginThreadedEffect above, so the two calls must stay paired on this path.
    OnEffectThreadEnd();
}

// ---- the brightness and colour menu

bool CSinglePhotoDlg::TonePresetFor(int id, TonePreset& out) {
    // Eighteen ids form three groups of six: three plain strengths, then three with the gray mask.
    // Outside that range the function returns false and leaves the output untouched.
    if (id < 5 || id > 22) return false;
    const int n = id - 5;
    // For id 15, n is 10: the mode is 3, the strength is 20 * (10 % 3 + 1) = 40, and 10 % 6 = 4
    // turns the gray mask on. That is the middle gray entry of the brighten sub-menu.
    out.mode = id <= 10 ? 4 : id <= 16 ? 3 : 2;
    out.strength = 20 * (n % 3 + 1);
    out.grayMask = n % 6 >= 3;
    return true;
}

// The ten ids give -20 to -200 in steps of 20, so the entry labelled "-3", id 25, gives -60. Zero
// is never a result inside the range, which lets RunBrightItem use it to mean "not one of these".
int CSinglePhotoDlg::DesaturationFor(int id) { return id >= 23 && id <= 32 ? -20 * (id - 22) : 0; }

// The ids laid out here are decoded by arithmetic in TonePresetFor, DesaturationFor and
// RunBrightItem. Moving or inserting an id in the range 2 to 32 means changing those formulas too.
Rows CSinglePhotoDlg::BrightMenuRows() {
    Rows rows;
    const char* levels[] = {"filter.low", "filter.mid", "filter.high"};
    const char* grayLevels[] = {"filter.lowgray", "filter.midgray", "filter.highgray"};
    rows.push_back(Begin(LangText("filter.lce")));
    for (int i = 0; i < 3; ++i) rows.push_back(Item(2 + i, LangText(levels[i])));
    rows.push_back(End());
    // Each group starts six ids after the one before, since it holds three plain and three gray
    // levels. These starting ids must agree with the limits in TonePresetFor.
    const struct {
        const char* key;
        int first;
    } blends[] = {{"filter.deepen", 5}, {"filter.brighten", 11}, {"filter.darken", 17}};
    for (const auto& blend : blends) {
        rows.push_back(Begin(LangText(blend.key)));
        for (int i = 0; i < 3; ++i) rows.push_back(Item(blend.first + i, LangText(levels[i])));
        rows.push_back(Separator());
        for (int i = 0; i < 3; ++i) rows.push_back(Item(blend.first + 3 + i, LangText(grayLevels[i])));
        rows.push_back(End());
    }
    rows.push_back(Begin(LangText("filter.decolor")));
    // The label counts from -1 to -10 and is a step number, not the saturation value that is
    // applied.
    for (int id = 23; id <= 32; ++id) rows.push_back(Item(id, FormatString("-%d", id - 22)));
    rows.push_back(End());
    rows.push_back(Separator());
    rows.push_back(Item(125, LangText("curves.rgb") + "\tCtrl-M"));
    rows.push_back(Item(126, LangText("curves.saturation")));
    rows.push_back(Item(127, LangText("curves.luminance")));
    rows.push_back(Separator());
    rows.push_back(Item(129, LangText("filter.whitebalance") + "\tCtrl-W"));
    rows.push_back(Item(124, LangText("filter.colorbalance") + "\tCtrl-B"));
    rows.push_back(Item(128, LangText("filter.colortemperature")));
    rows.push_back(Item(131, LangText("filter.removecolorcast")));
    rows.push_back(Item(130, LangText("filter.colorize")));
    rows.push_back(Item(133, LangText("filter.colorenhance")));
    rows.push_back(Item(134, LangText("filter.dilate")));
    rows.push_back(Item(135, LangText("filter.erode")));
    rows.push_back(Separator());
    const struct {
        int id;
        const char* key;
    } oneClick[] = {{136, "filter.sepia"}, {137, "filter.bandicoot"}, {138, "filter.grayscale"},
                    {139, "filter.bw"},    {140, "filter.negative"},  {141, "filter.threshold"}};
    for (const auto& item : oneClick) rows.push_back(Item(item.id, LangText(item.key)));
    return rows;
}

void CSinglePhotoDlg::OnBrightPack() {
    CCoolButton& button = m_coolButtons[kBrightColour];
    // The button has two uses: a press outside its drop-down part goes straight to the dialog,
    // which does its own refresh and focus, and a press on the drop-down part opens the menu.
    if (!button.IsDropDownPushed()) {
        RunBrightnessDialog();
        return;
    }
    CPopupMenu menu;
    FillMenu(menu, BrightMenuRows());
    const int chosen = menu.TrackAtWindow(&button, this, true);
    button.ResetState();
    RunBrightItem(chosen);
    RefreshUi();
    m_canvas.SetFocus();
}

void CSinglePhotoDlg::RunBrightnessDialog() {
    if (!m_canvas.HasPhoto()) return;
    const CPoint below = GetDialogAnchor(true);
    CBrightDlg d(&m_canvas, below.x, below.y, this);
    if (Accepted(d)) {
        CWaitCursor wait;
        m_canvas.ApplyBrightness(d.m_exposure, d.m_gamma, d.m_bright, d.m_contrast, d.m_hue, d.m_saturation,
                                 d.m_lightness, &d.GetPreview());
    }
    // Runs after a cancel as well as after OK, so the controls and the focus are restored either
    // way.
    RefreshUi();
    m_canvas.SetFocus();
}

// Ids 2 to 32 are presets handled by the chain of range tests. They then pass through the switch,
// which has no case for them, so nothing is applied twice.
void CSinglePhotoDlg::RunBrightItem(int id) {
    if (id <= 0 || !m_canvas.HasPhoto()) return;
    TonePreset tone;
    if (id >= 2 && id <= 4) {
        CWaitCursor wait;
        m_canvas.ApplyContrastEnhancement(id - 2);
    } else if (TonePresetFor(id, tone)) {
        CWaitCursor wait;
        m_canvas.ApplySelfBlend(tone.mode, tone.strength, tone.grayMask);
    } else if (const int saturation = DesaturationFor(id); saturation != 0) {
        CWaitCursor wait;
        // The arguments follow the order used in RunBrightnessDialog: exposure and gamma stay at
        // 1.0, the other settings at 0, and saturation alone carries the preset.
        m_canvas.ApplyBrightness(1.0, 1.0, 0, 0, 0, saturation, 0, nullptr);
    }
    const CPoint at = GetDialogAnchor(false);
    switch (id) {
    case 125: ShowCurveDialog(0); break;
    case 126: ShowCurveDialog(1); break;
    case 127: ShowCurveDialog(2); break;
    // Unlike its neighbours, white balance opens a tool page instead of running a dialog, so
    // nothing has been applied yet when this call returns.
    case 129: ShowToolPage(kPageWhiteBalance); break;
    case 124: ShowRgbDialog(); break;
    case 128: {
        CColorTemperatureDlg d(&m_canvas, at.x, at.y, this);
        if (Accepted(d)) ApplyColourTemperature(d.m_value1, d.GetPreview());
        break;
    }
    case 131: {
        CRemoveColorCastDlg d(&m_canvas, at.x, at.y, this);
        if (Accepted(d)) {
            CWaitCursor wait;
            // Removing a colour cast uses the same canvas operation as colorizing. The fourth
            // argument, true here and false for id 130, tells the two apart.
            m_canvas.ApplyColorize(d.GetColorizeHue(), d.m_saturation, d.GetColorizeBlend(), true, &d.GetPreview());
        }
        break;
    }
    case 130: {
        CColorizeDlg d(&m_canvas, at.x, at.y, this);
        if (Accepted(d)) {
            CWaitCursor wait;
            // The dialog's level is a percentage and the operation takes a fraction, so 50 becomes
            // 0.5. Dividing by 100.0f after the cast avoids integer division, which would turn
            // every level below 100 into 0.
            m_canvas.ApplyColorize(d.m_hue, d.m_saturation, float(d.m_level) / 100.0f, false, &d.GetPreview());
        }
        break;
    }
    case 133:
    case 134:
    case 135: {
        CWaitCursor wait;
        // The numbers 41, 23 and 24 are codes of ApplySimpleOperation and have nothing to do with
        // the menu ids of the same value.
        m_canvas.ApplySimpleOperation(id == 133 ? 41 : id == 134 ? 23 : 24);
        break;
    }
    case 136: OnSepia(); break;
    case 137: OnBandicoot(); break;
    case 138: OnGrayscale(); break;
    case 139: OnBlackWhite(); break;
    case 140: OnNegative(); break;
    case 141: OnThreshold(); break;
    default: break;
    }
}

// ---- the file menu and the zoom menu

Rows CSinglePhotoDlg::FileMenuRows() {
    const bool photo = m_canvas.HasPhoto();
    // Either format is enough to enable pasting. The clipboard and the photo are looked at when
    // the rows are built, so the enabled states describe that moment.
    const bool clip = IsClipboardFormatAvailable(CF_BITMAP) || IsClipboardFormatAvailable(CF_ENHMETAFILE);
    Rows rows;
    rows.push_back(Item(1, LangText("editor.newphoto")));
    rows.push_back(Item(2, LangText("copytoclipboard") + "\tCtrl-C", photo));
    rows.push_back(Item(3, LangText("editor.loadclipboard") + "\tCtrl-V", clip));
    rows.push_back(Item(4, LangText("print.title"), photo));
    rows.push_back(Item(5, LangText("save") + "\tCtrl-S", photo));
    rows.push_back(Separator());
    rows.push_back(Item(6, LangText("fullscreen.title") + "\tAlt-Enter", photo));
    // The heading is disabled along with its items when there is no photo. The ids 8 to 11 are
    // read by position in RunFileItem, so their order matters there.
    rows.push_back(Begin(LangText("wallpaper.title"), photo));
    rows.push_back(Item(8, LangText("wallpaper.paperfull"), photo));
    rows.push_back(Item(9, LangText("wallpaper.center"), photo));
    rows.push_back(Item(10, LangText("wallpaper.tile"), photo));
    rows.push_back(Item(11, LangText("wallpaper.stretch"), photo));
    rows.push_back(End());
    rows.push_back(Item(7, LangText("exif.info") + "\tCtrl-E"));
    return rows;
}

void CSinglePhotoDlg::ShowFileMenu() {
    CPopupMenu menu;
    FillMenu(menu, FileMenuRows());
    const int chosen = menu.TrackAtWindow(GetControl(kMenu), this, true);
    RunFileItem(chosen);
    m_canvas.SetFocus();
}

void CSinglePhotoDlg::RunFileItem(int id) {
    switch (id) {
    case 1: NewPhotoDialog(); break;
    case 2: CopyToClipboard(); break;
    case 3: PasteAsNewPhoto(); break;
    case 4: {
        BitmapExPrintInterface* printer = GetBitmapExPrinter();
        // Nothing is printed when no printer interface is available, no photo is loaded or
        // rendering fails.
        if (printer == nullptr || !m_canvas.HasPhoto()) break;
        BitmapEx image;
        if (!m_canvas.RenderToImage(image, false, 0xFFFFFFFFu)) break;
        const std::string& path = m_canvas.GetFilePath();
        // A photo without a file path is added under an empty name.
        printer->AddImage(image, path.empty() ? std::string() : GetFileName(path));
        break;
    }
    case 5: OnSaveButton(); break;
    case 6: ShowFullScreen(); break;
    case 7: ToggleExifWindow(); break;
    case 8:
    case 9:
    case 10:
    case 11: {
        // The photo is checked first, so the question is not asked when there is nothing to set.
        // No and Cancel have the same effect: both leave the wallpaper alone.
        if (!m_canvas.HasPhoto() || AfxMessageBox(LangText("wallpaper.query"), MB_YESNOCANCEL) != IDYES) break;
        CWaitCursor wait;
        BitmapEx image;
        if (!m_canvas.RenderToImage(image, false, 0xFFFFFFFFu)) break;
        // Id 8 gives (0, true), 9 gives (0, false), 10 gives (1, false) and 11 gives (2, false).
        // Full-size and centred thus share a placement and differ in the flag alone.
        image.SetAsWallpaper(id <= 9 ? 0 : id == 10 ? 1 : 2, id == 8);
        break;
    }
    default: break;
    }
}

// Fills steps for the caller as well as returning the rows, because the id of a row is its
// position in steps plus one. Starting at 1 keeps 0 free to mean that nothing was chosen. Empty
// rows mean that the canvas offers no choices.
Rows CSinglePhotoDlg::ZoomMenuRows(std::vector<float>& steps) const {
    std::vector<std::string> labels;
    Rows rows;
    if (!m_canvas.GetZoomChoices(labels, steps)) return rows;
    // The tick is set by exact comparison, so a zoom that lies between the offered steps leaves
    // the menu without a tick.
    for (size_t i = 0; i < steps.size(); ++i)
        rows.push_back(Item(int(i) + 1, labels[i], true, steps[i] == m_canvas.GetZoom()));
    return rows;
}

void CSinglePhotoDlg::ShowZoomMenu() {
    std::vector<float> steps;
    const Rows rows = ZoomMenuRows(steps);
    if (rows.empty()) return;
    CPopupMenu menu;
    FillMenu(menu, rows);
    const int chosen = menu.TrackAtWindow(GetControl(kZoomText), this, true);
    // Rejects a dismissed menu and guards the index used below. Id 3, for example, reads steps[2].
    if (chosen < 1 || size_t(chosen) > steps.size()) return;
    // Picking the zoom already in use skips SetZoom, while the refresh and the focus change below
    // still take place.
    if (m_canvas.HasPhoto() && steps[size_t(chosen - 1)] != m_canvas.GetZoom()) {
        CWaitCursor wait;
        m_canvas.SetZoom(steps[size_t(chosen - 1)]);
    }
    RefreshUi();
    m_canvas.SetFocus();
}
