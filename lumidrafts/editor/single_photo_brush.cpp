// Brush and region tools: the tools page's commands choose the canvas's tool and its parameters
// (the strokes and their history are the canvas's), show the tool's comment, and remember the
// last tool so that coming back to the page resumes it.
#include "lumidrafts/editor/single_photo_dlg.h"

#include "lumidrafts/common/langs.h"
#include "lumidrafts/common/options.h"
#include "lumidrafts/common/shell_open.h"
#include "lumidrafts/common/shell_util.h"
#include "lumidrafts/common/window_util.h"
#include "lumidrafts/controls/popup_menu.h"
#include "lumidrafts/dialogs/object_dlg_parts.h"

using namespace single_ids;

namespace {

// The last-tool values without a brush of their own.
enum : int {
    kToolRedEye = 0,
    kToolMole = 1,
    kToolMosaic = 2,
    kToolCloneStamp = 3,
    kToolPaintBrush = 4,
    // The effect brushes take 5 to 21, one value for each of the 17 rows of EffectBrushEntries.
    // Adding a row means moving kToolLastEffect and kToolPicker up too, or the new brush's value
    // would be read as the picker's.
    kToolFirstEffect = 5,
    kToolLastEffect = 21,
    kToolPicker = 22,
};

}  // namespace

// Rows are found by position, not by searching for the id: row n must hold id n + 1, because
// OnEffectBrush indexes with id - 1 and ResumeRegionTool with tool - 5. The table is built at the
// first call and shared by reference afterwards.
const std::vector<CSinglePhotoDlg::EffectBrushEntry>& CSinglePhotoDlg::EffectBrushEntries() {
    // Menu id, label keys, canvas kind and sub-kind (-1: the kind has none); last tool = id + 4.
    static const std::vector<EffectBrushEntry> entries = {
        {1, "filter.grayscale", nullptr, 1, -1},
        {2, "filter.sepia", nullptr, 2, -1},
        {3, "filter.brighten", nullptr, 3, 0},
        {4, "filter.brighten", "filter.high", 3, 2},
        {5, "filter.deepen", nullptr, 4, 0},
        {6, "filter.deepen", "filter.high", 4, 2},
        {7, "filter.darken", nullptr, 7, 0},
        {8, "filter.darken", "filter.high", 7, 2},
        {9, "filter.negative", nullptr, 8, -1},
        {10, "filter.mosaic", nullptr, 9, -1},
        {11, "filter.jitter", nullptr, 10, -1},
        {12, "filter.crystallize", nullptr, 11, -1},
        {13, "filter.blur", "filter.low", 12, -1},
        {14, "filter.blur", nullptr, 13, -1},
        {15, "filter.blur", "filter.high", 14, -1},
        {16, "filter.smartblur", nullptr, 15, -1},
        {17, "filter.smartblur", "filter.high", 16, -1},
    };
    return entries;
}

// Joins the two translated parts: id 13 reads as the blur text, " - " and the low text, while id
// 14, whose suffix is null, shows the blur text alone.
std::string CSinglePhotoDlg::EffectBrushLabel(const EffectBrushEntry& entry) {
    std::string label = LangText(entry.label);
    if (entry.suffix != nullptr) label += " - " + LangText(entry.suffix);
    return label;
}

// The common end of the tool commands. It runs after the canvas's mode is set, so that RefreshUi
// sees the new mode, and gives the keyboard focus back to the canvas. A null key leaves the
// comment on screen as it is.
void CSinglePhotoDlg::FinishToolCommand(const char* commentKey) {
    if (commentKey != nullptr) SetWindowTextString(GetControl(kToolComment), LangText(commentKey));
    RefreshUi();
    m_canvas.SetFocus();
}

void CSinglePhotoDlg::ResumeRegionTool() {
    const int tool = m_lastRegionTool;
    if (tool >= kToolFirstEffect && tool <= kToolLastEffect) {
        // A remembered 13 gives row 8, the negative brush with id 9, kind 8 and sub-kind -1. The
        // range check above keeps the index inside the table.
        const EffectBrushEntry& e = EffectBrushEntries()[size_t(tool - kToolFirstEffect)];
        m_canvas.SetBrushMode(e.kind, e.subKind, -1);
        return;
    }
    switch (tool) {
    case kToolRedEye: m_canvas.SetRedEyeMode(); break;
    case kToolMole: m_canvas.SetMoleMode(-1); break;
    case kToolMosaic: m_canvas.SetMosaicMode(-1); break;
    case kToolCloneStamp: m_canvas.SetCloneStampMode(-1); break;
    case kToolPaintBrush: m_canvas.SetPaintBrushMode(-1); break;
    // The picker and the pan are not resumed.
    default: m_canvas.ResetTool(); break;
    }
}

void CSinglePhotoDlg::OnRedEye() {
    m_lastRegionTool = kToolRedEye;
    m_canvas.SetRedEyeMode();
    FinishToolCommand("editor.redeyeremovalcomment");
}

void CSinglePhotoDlg::OnMoleRemoval() {
    m_lastRegionTool = kToolMole;
    m_canvas.SetMoleMode(0);
    FinishToolCommand("editor.moleremovalcomment");
}

void CSinglePhotoDlg::OnMosaic() {
    const int level = m_canvas.GetMosaicLevel();
    CPopupMenu menu;
    const std::string mosaic = LangText("filter.mosaic") + " - ";
    menu.AppendItem(1, mosaic + LangText("filter.low"), true, level == 0);
    menu.AppendItem(2, mosaic + LangText("filter.mid"), true, level == 1);
    menu.AppendItem(3, mosaic + LangText("filter.high"), true, level == 2);
    menu.AppendSeparator();
    menu.AppendItem(4, LangText("filter.jitter"), true, level == 3);
    const int choice = menu.TrackAtWindow(GetControl(kMosaic), this, true);
    // A return outside 1 to 4 changes neither the canvas's mode nor the remembered tool; the
    // controls are still refreshed and the canvas focused.
    if (choice < 1 || choice > 4) {
        FinishToolCommand(nullptr);
        return;
    }
    m_lastRegionTool = kToolMosaic;
    // Item ids start at 1 and levels at 0, so the high item, 3, sets level 2 and the jitter item,
    // 4, sets level 3.
    m_canvas.SetMosaicMode(choice - 1);
    FinishToolCommand("editor.mosaiccomment");
}

void CSinglePhotoDlg::OnCloneStamp() {
    m_lastRegionTool = kToolCloneStamp;
    // Entering the mode forgets the clone source.
    m_canvas.SetCloneStampMode(-1);
    FinishToolCommand("editor.clonestampcomment");
}

void CSinglePhotoDlg::OnCloneStampHelp() {
    if (COptions* opts = COptions::GetInstance(true)) OpenInBrowserOrTell(opts->GetHelpUrl("clonestamp"));
    FinishToolCommand(nullptr);
}

void CSinglePhotoDlg::OnEffectBrush() {
    const auto& entries = EffectBrushEntries();
    CPopupMenu menu;
    const bool brush = m_canvas.GetMode() == kModeBrush;
    auto add = [&](int id) {
        const EffectBrushEntry& e = entries[size_t(id - 1)];
        const bool kindMatches = brush && m_canvas.GetBrushKind() == e.kind;
        // Kind alone decides where the sub-kind is -1. Ids 3 and 4 share kind 3, so it takes the
        // sub-kind, 0 or 2, to check just one of them.
        const bool checked = kindMatches && (e.subKind < 0 || m_canvas.GetBrushSubKind() == e.subKind);
        menu.AppendItem(id, EffectBrushLabel(e), true, checked);
    };
    // The menu's order is its own: plain effects, blur strengths, normal and then high strengths.
    // The ids still name table rows, so regrouping here leaves remembered tools valid.
    for (int id : {1, 2, 9, 10, 11, 12}) add(id);
    menu.AppendSeparator();
    for (int id : {13, 14, 15}) add(id);
    menu.AppendSeparator();
    for (int id : {3, 5, 7, 16}) add(id);
    menu.AppendSeparator();
    for (int id : {4, 6, 8, 17}) add(id);
    const int choice = menu.TrackAtWindow(GetControl(kEffectBrush), this, true);
    if (choice < 1 || choice > int(entries.size())) {
        FinishToolCommand(nullptr);
        return;
    }
    const EffectBrushEntry& e = entries[size_t(choice - 1)];
    // Id 9 is kept as 13, which is kToolFirstEffect plus the row index 8; ResumeRegionTool undoes
    // exactly this sum.
    m_lastRegionTool = choice + 4;
    m_canvas.SetBrushMode(e.kind, e.subKind, -1);
    FinishToolCommand("editor.effectbrushcomment");
}

void CSinglePhotoDlg::OnPaintBrush() {
    m_lastRegionTool = kToolPaintBrush;
    m_canvas.SetPaintBrushMode(-1);
    FinishToolCommand("editor.paintbrushcomment");
}

void CSinglePhotoDlg::OnBrushSize(int id) {
    switch (id) {
    case kBrushSize0: SetBrushSize(0); break;
    case kBrushSize1: SetBrushSize(1); break;
    case kBrushSize2: SetBrushSize(2); break;
    case kBrushSize3: SetBrushSize(3); break;
    default: break;
    }
}

void CSinglePhotoDlg::SetBrushSize(int index) {
    m_canvas.SetBrushSize(index);
    FinishToolCommand(nullptr);
}

void CSinglePhotoDlg::OnPickColour() {
    // The picker beside the object colours is not a tool the page resumes.
    m_canvas.SetColourPickerMode();
    FinishToolCommand(nullptr);
}

void CSinglePhotoDlg::OnPickBrushColour() {
    // Remembering the picker replaces the earlier tool, so ResumeRegionTool finds 22, takes its
    // default case and resets the tool. OnPickColour leaves the field alone, so the earlier brush
    // still comes back.
    m_lastRegionTool = kToolPicker;
    m_canvas.SetColourPickerMode();
    FinishToolCommand(nullptr);
}
