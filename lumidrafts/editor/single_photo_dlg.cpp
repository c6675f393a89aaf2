/*
 * Builds the single-photo editing tab and routes its messages. CreateControls makes the controls
 * from id tables, many into maps keyed by id, and GetControl later turns an id back into its
 * window. OnInitDialog then labels the buttons, fills the lists and loads the saved drawing
 * options into both the controls and m_canvas. After that OnCommand, OnNotify and OnMessage sort
 * incoming messages and pass them to the handlers, while the canvas reports back through its
 * listeners so that the tab follows its state. The tables, the page groups and OnClickCommand
 * share the same ids and have to change together.
 */
#include "lumidrafts/editor/single_photo_dlg.h"

#include "lumidrafts/app/main_window.h"
#include "lumidrafts/canvas/line_styles.h"
#include "lumidrafts/common/image_metadata.h"
#include "lumidrafts/common/langs.h"
#include "lumidrafts/common/options.h"
#include "lumidrafts/common/registered_messages.h"
#include "lumidrafts/common/window_util.h"

#include <algorithm>
#include <iterator>

using namespace single_ids;

namespace {

constexpr COLORREF kKeyColour = RGB(255, 0, 255);

// The kind settles both the class and the look. Push, Toggle and ToggleCaption all become
// FooButtons, the last two checkable and the last one keeping its text beside the bitmap. Tavix
// rows carry text and no bitmap, and go to m_coolButtons or m_tavixButtons depending on whether
// kCoolButtons lists them.
enum class ButtonKind { Push, Toggle, ToggleCaption, Tavix };

// One row of the button table. Caption and tip are language keys, translated in SetUpButtons and
// not here, so the table can be constexpr. A null tip sets no tool tip, and an image of 0 loads no
// bitmap.
struct ButtonSetup {
    ButtonKind kind;
    int id;
    int image;
    const char* caption;  // null leaves the text alone
    const char* tip;
};

// Every button's look: the FooButtons' type, caption layout and bitmap, and the tavix family's
// caption and tool tip.
constexpr ButtonSetup kButtons[] = {
    {ButtonKind::Push, kBackground, 185, nullptr, "bgpatterntooltip"},
    {ButtonKind::Tavix, kMenu, 0, "menu", "menu"},
    {ButtonKind::ToggleCaption, kActualSize, 172, nullptr, "zoom.originaltooltip"},
    {ButtonKind::ToggleCaption, kFit, 173, nullptr, "zoom.windowfittooltip"},
    {ButtonKind::Push, kZoomIn, 174, nullptr, "zoom.zoomintooltip"},
    {ButtonKind::Push, kZoomOut, 175, nullptr, "zoom.zoomouttooltip"},
    {ButtonKind::Push, kFullScreen, 171, nullptr, "fullscreen.title"},
    {ButtonKind::Push, kExif, 189, nullptr, "exif.tooltip"},
    {ButtonKind::Tavix, kUndoAll, 0, "history.undoall", "history.undoalltooltip"},
    {ButtonKind::Tavix, kUndo, 0, "history.undo", "history.undotooltip"},
    {ButtonKind::Tavix, kRedo, 0, "history.redo", "history.redotooltip"},
    {ButtonKind::Tavix, kSave, 0, "save", "editor.savetooltip"},
    {ButtonKind::Push, kFavourites, 169, nullptr, "frame.favorites"},
    {ButtonKind::Push, kRotateLeft, 142, nullptr, "rotate.lefttooltip"},
    {ButtonKind::Push, kRotateRight, 141, nullptr, "rotate.righttooltip"},
    {ButtonKind::Push, kMirror, 148, nullptr, "rotate.mirrortooltip"},
    {ButtonKind::Push, kFlip, 149, nullptr, "rotate.fliptooltip"},
    {ButtonKind::Push, kFreeRotate, 151, nullptr, "rotate.degreetooltip"},
    {ButtonKind::Push, kSepia, 193, nullptr, "filter.sepiatooltip"},
    {ButtonKind::Push, kCurveLook, 194, nullptr, "filter.bandicoottooltip"},
    {ButtonKind::Push, kGrayscale, 192, nullptr, "filter.grayscaletooltip"},
    {ButtonKind::Push, kBlackWhite, 195, nullptr, "filter.bwtooltip"},
    {ButtonKind::Push, kThreshold, 196, nullptr, "filter.thresholdtooltip"},
    {ButtonKind::Push, kNegative, 162, nullptr, "filter.negativetooltip"},
    {ButtonKind::Tavix, kResize, 0, "resize", nullptr},
    {ButtonKind::Tavix, kBrightColour, 0, "filter.brightpack", "filter.brightpacktooltip"},
    {ButtonKind::Tavix, kFilterMenu, 0, "filter.title", nullptr},
    {ButtonKind::Tavix, kSoftGlow, 0, "filter.bloom", "filter.bloomtooltip"},
    {ButtonKind::Tavix, kAutoLevel, 0, "filter.autolevel", "filter.autoleveltooltip"},
    {ButtonKind::Tavix, kFilm, 0, "filter.film", nullptr},
    {ButtonKind::Tavix, kSharpen, 0, "filter.sharpen", "filter.sharpentooltip"},
    {ButtonKind::Tavix, kBacklight, 0, "filter.contrastmaskinginshort", "filter.contrastmaskingtooltip"},
    {ButtonKind::Tavix, kRoundPhoto, 0, "editor.round", "editor.roundtooltip"},
    {ButtonKind::Tavix, kMargin, 0, "margin.title", "editor.margintooltip"},
    {ButtonKind::Tavix, kBorderLine, 0, "editor.frameline", "editor.framelinetooltip"},
    {ButtonKind::Tavix, kMergeFrame, 0, "editor.mergeframe", "editor.mergeframetooltip"},
    {ButtonKind::Tavix, kCrop, 0, "crop", "editor.croptooltip"},
    {ButtonKind::Tavix, kCropSave, 0, "editor.cropsave", "editor.cropsavetooltip"},
    {ButtonKind::Push, kClipArt, 150, nullptr, "icons.title"},
    {ButtonKind::Push, kPicture, 219, nullptr, "object.phototooltip"},
    {ButtonKind::Push, kBalloon, 217, nullptr, "object.balloontooltip"},
    {ButtonKind::Push, kText, 147, nullptr, "object.texttooltip"},
    {ButtonKind::Push, kRichText, 146, nullptr, "object.richedittooltip"},
    {ButtonKind::Push, kSymbol, 218, nullptr, "object.symboltooltip"},
    {ButtonKind::Toggle, kObjectPicker, 263, nullptr, "colorpicker.title"},
    {ButtonKind::Tavix, kMergeObjects, 0, "object.merge", "object.mergetooltip"},
    {ButtonKind::Push, kProperties, 155, nullptr, "object.propertytooltip"},
    {ButtonKind::Push, kBackward, 144, nullptr, "object.backtooltip"},
    {ButtonKind::Push, kForward, 143, nullptr, "object.fronttooltip"},
    {ButtonKind::Push, kDuplicate, 160, nullptr, "object.copytooltip"},
    {ButtonKind::Push, kDelete, 159, nullptr, "object.deletetooltip"},
    {ButtonKind::ToggleCaption, kSelect, 180, nullptr, "editor.selecttooltip"},
    {ButtonKind::Toggle, kFreehand, 205, nullptr, "editor.linetooltip"},
    {ButtonKind::Toggle, kLine, 206, nullptr, "editor.straightlinetooltip"},
    {ButtonKind::Toggle, kBox, 207, nullptr, "editor.boxtooltip"},
    {ButtonKind::Toggle, kRoundBox, 208, nullptr, "editor.roundboxtooltip"},
    {ButtonKind::Toggle, kEllipse, 209, nullptr, "editor.circletooltip"},
    {ButtonKind::Toggle, kPolygon, 210, nullptr, "editor.polygontooltip"},
    {ButtonKind::Toggle, kStar, 211, nullptr, "editor.startooltip"},
    {ButtonKind::Toggle, kFilledBox, 212, nullptr, "editor.boxtooltip"},
    {ButtonKind::Toggle, kFilledRoundBox, 213, nullptr, "editor.roundboxtooltip"},
    {ButtonKind::Toggle, kFilledEllipse, 214, nullptr, "editor.circletooltip"},
    {ButtonKind::Toggle, kFilledPolygon, 215, nullptr, "editor.polygontooltip"},
    {ButtonKind::Toggle, kFilledStar, 216, nullptr, "editor.startooltip"},
    {ButtonKind::ToggleCaption, kPan, 176, "editor.scroll", "editor.scrolltooltip"},
    {ButtonKind::ToggleCaption, kRedEye, 145, "editor.redeyeremoval", "editor.redeyetooltip"},
    {ButtonKind::ToggleCaption, kMole, 181, "editor.moleremoval", "editor.spottooltip"},
    {ButtonKind::ToggleCaption, kMosaic, 228, "filter.mosaic", "editor.mosaictooltip"},
    {ButtonKind::ToggleCaption, kPaintBrush, 257, "editor.paintbrush", "editor.paintbrushtooltip"},
    {ButtonKind::ToggleCaption, kEffectBrush, 258, "editor.effectbrush", "editor.effectbrushtooltip"},
    {ButtonKind::ToggleCaption, kCloneStamp, 256, "editor.clonestamp", "editor.clonestamptooltip"},
    {ButtonKind::Push, kCloneHelp, 184, nullptr, "help.tooltip"},
    {ButtonKind::Toggle, kToolsPicker, 263, nullptr, "colorpicker.title"},
    {ButtonKind::Toggle, kBrushSize0, 259, nullptr, nullptr},
    {ButtonKind::Toggle, kBrushSize1, 260, nullptr, nullptr},
    {ButtonKind::Toggle, kBrushSize2, 261, nullptr, nullptr},
    {ButtonKind::Toggle, kBrushSize3, 262, nullptr, nullptr},
};

// The buttons with a drop-down part; each posts its own id.
constexpr int kCoolButtons[] = {kResize,  kFilterMenu, kAutoLevel,    kFilm,
                                kSharpen, kSoftGlow,   kBrightColour, kBacklight};
constexpr int kColourButtons[] = {kBrushColour, kCropColour, kLineColour, kOutlineColour};
constexpr int kCheckBoxes[] = {kCircleCrop, kOutlineCheck};
// The labels share one creation loop and one map. kTabBacking is listed with them but is made
// earlier and skipped by that loop, because its place in the drawing order matters.
constexpr int kLabels[] = {kFrameScaleText, kToolComment, kCropComment, kOpacityLabel, kThicknessLabel,
                           kRoundnessLabel, kTabBacking,  kPhotoSize,   kFramedSize,   kCursorPos,
                           kSelectionSize,  kFileName,    kFileSize,    kZoomText};
constexpr int kSeparators[] = {kSeparatorHome1,    kSeparatorHome2,    kSeparatorHome3,  kSeparatorObjects1,
                               kSeparatorObjects2, kSeparatorObjects3, kSeparatorTools1, kSeparatorTools2};

// The controls that belong to the home page; the three tables below do the same for the tools,
// crop and object pages. CreateControls turns each id into a window pointer, so an id that
// GetControl does not know would put a null into the page's group.
constexpr int kHomeIds[] = {kFrameList,      kMergeFrame,     kFrameScale, kFrameScaleText, kResize,    kSeparatorHome1,
                            kSeparatorHome2, kSeparatorHome3, kSoftGlow,   kBrightColour,   kFilm,      kAutoLevel,
                            kSharpen,        kBacklight,      kGrayscale,  kBlackWhite,     kThreshold, kNegative,
                            kCurveLook,      kSepia,          kRotateLeft, kRotateRight,    kMirror,    kFlip,
                            kFreeRotate,     kFavourites,     kBorderLine, kRoundPhoto,     kMargin,    kFilterMenu};
constexpr int kToolsIds[] = {kPan,        kRedEye,      kMole,        kMosaic,          kCloneStamp,     kEffectBrush,
                             kPaintBrush, kBrushColour, kToolsPicker, kBrushSize0,      kBrushSize1,     kBrushSize2,
                             kBrushSize3, kCloneHelp,   kToolComment, kSeparatorTools1, kSeparatorTools2};
constexpr int kCropIds[] = {kCropRatioList, kCircleCrop, kCropColour, kCrop, kCropSave, kCropComment};
constexpr int kObjectIds[] = {kClipArt,
                              kPicture,
                              kRichText,
                              kText,
                              kBalloon,
                              kSymbol,
                              kFreehand,
                              kLine,
                              kBox,
                              kRoundBox,
                              kEllipse,
                              kPolygon,
                              kStar,
                              kFilledBox,
                              kFilledRoundBox,
                              kFilledEllipse,
                              kFilledPolygon,
                              kFilledStar,
                              kLineColour,
                              kOutlineCheck,
                              kOutlineColour,
                              kObjectPicker,
                              kLineTypeList,
                              kLineCapList,
                              kOpacityLabel,
                              kOpacity,
                              kThicknessLabel,
                              kWidthEdit,
                              kWidthSpin,
                              kRoundnessLabel,
                              kRoundEdit,
                              kRoundSpin,
                              kSeparatorObjects1,
                              kSeparatorObjects2,
                              kSeparatorObjects3,
                              kDelete,
                              kDuplicate,
                              kForward,
                              kBackward,
                              kProperties,
                              kMergeObjects,
                              kSelect};

}  // namespace

// Tells whether the canvas's current brush is one of the effect brushes, whichever one it is. The
// accepted kinds and sub-kinds repeat those in EffectBrushEntries, so a new row with a new kind
// needs a case here as well.
bool CSingleCanvas::IsEffectBrushActive() const {
    if (m_mode != kModeBrush) return false;
    switch (m_brushKind) {
    case 1:
    case 2:
    case 8:
    case 9:
    case 10:
    case 11:
    case 12:
    case 13:
    case 14:
    case 15:
    case 16: return true;
    case 3:
    case 4:
    // These kinds come in a normal and a high form, sub-kinds 0 and 2. Kind 3 with sub-kind 1, for
    // example, is not on the effect menu and gives false.
    case 7: return m_brushSubKind == 0 || m_brushSubKind == 2;
    default: return false;
    }
}

// The member panels are constructed without a parent, since this dialog has no window yet. The
// photo list and the white balance panel get theirs when CreateControls passes this to their
// Create.
CSinglePhotoDlg::CSinglePhotoDlg(CWnd* parent)
    : CDialog(IDD, parent), m_photoList(nullptr), m_whiteBalance(nullptr), m_exif(nullptr), m_processing(nullptr) {
    SetDialogUnitsSize(640, 420);
}

CSinglePhotoDlg::~CSinglePhotoDlg() {
    // The registered editor is cleared only while it is still this object. If another tab has
    // registered itself since, its registration must survive this one's end.
    if (GetBitmapExEditor() == this) SetBitmapExEditor(nullptr);
}

BOOL CSinglePhotoDlg::Create(CWnd* parent) {
    // The tab lives inside its parent as a child window, visible from the start, so the style is
    // set before the base creates the window.
    m_style = WS_CHILD | WS_VISIBLE;
    return CDialog::Create(IDD, parent);
}

// The order matters: the base call makes the controls, the set-up calls fill them, and only then
// can the layout, the first page and RefreshUi work on complete controls.
BOOL CSinglePhotoDlg::OnInitDialog() {
    CDialog::OnInitDialog();
    SetBitmapExEditor(this);
    // The controls exist once the base has made them; the rest of the set-up needs them.
    SetUpButtons();
    SetUpLists();
    SetUpCanvasDrawing();
    LayoutControls();
    // GetCurSel gives -1 while no tab is selected; page 0, home, is shown in that case.
    ShowToolPage(m_toolTabs.GetCurSel() < 0 ? 0 : m_toolTabs.GetCurSel());
    RefreshUi();
    m_canvas.SetFocus();
    return TRUE;
}

// Makes the child windows and nothing more: captions, list contents and saved values come later
// from the SetUp methods. The order of creation is also the stacking and tab order of the
// children, so moving a line can change what covers what and where the Tab key goes.
void CSinglePhotoDlg::CreateControls() {
    // A placeholder rectangle shared by the controls; LayoutControls gives them their real places
    // afterwards.
    const CRect none(0, 0, 10, 10);
    const DWORD shown = WS_CHILD | WS_VISIBLE;
    COptions* opts = COptions::GetInstance(true);

    // The panel shows its previous and next buttons and leaves its Explorer button to this tab.
    m_photoList.previousNext = true;
    m_photoList.tabName = GetTabName();
    m_photoList.pageListener = this;
    m_photoList.explorerToPage = true;
    // The panel's flags, listener and saved position are in place before its Create, so the window
    // starts out with them.
    m_photoList.SetLayout(opts->singleLeft, opts->singleTop, opts->singleExpandOn);
    m_photoList.Create(this);
    m_photoList.ShowWindow(SW_SHOW);
    m_toolTabs.Create(shown, none, this, kToolTabs);
    m_labels[kTabBacking].Create("", shown | SS_LEFT, none, this, kTabBacking);
    // Made after the backing label, which would otherwise be drawn over the strip.
    m_whiteBalance.Create(this);
    // The white balance panel exists from the start but stays hidden until something shows it.
    m_whiteBalance.ShowWindow(SW_HIDE);
    m_whiteBalance.m_listener = this;
    // The position in this array is the tab index that ShowToolPage receives: 0 home, 1 object, 2
    // crop, 3 tools. Reordering the names alone would open the wrong page under each tab.
    const char* pages[] = {"home", "object", "crop", "tools"};
    for (int i = 0; i < 4; ++i) m_toolTabs.InsertItem(i, LangText(pages[i]).c_str());

    m_canvas.Create(CPhotoEditCtrl::kClassName, "", shown | WS_TABSTOP, none, this, kCanvas);
    m_canvas.SetMetadataObject(CreateImageMetadata());

    // Indexing a map with a new id constructs the control object inside the map, and Create then
    // gives it a window. Each id lands in one map only, which GetControl depends on.
    for (const ButtonSetup& b : kButtons) {
        const UINT id = UINT(b.id);
        if (b.kind != ButtonKind::Tavix) {
            m_fooButtons[b.id].Create("", shown | WS_TABSTOP, none, this, id);
        } else if (std::find(std::begin(kCoolButtons), std::end(kCoolButtons), b.id) != std::end(kCoolButtons)) {
            // Tavix rows that kCoolButtons also lists get the class with the drop-down part. An id
            // added to that table but missing from kButtons would never be given a window.
            m_coolButtons[b.id].Create("", shown | WS_TABSTOP, none, this, id);
        } else {
            m_tavixButtons[b.id].Create("", shown | WS_TABSTOP, none, this, id);
        }
    }
    for (int id : kColourButtons) m_colourButtons[id].Create("", shown | WS_TABSTOP, none, this, UINT(id));
    for (int id : kCheckBoxes) m_checkBoxes[id].Create("", shown | WS_TABSTOP | BS_AUTOCHECKBOX, none, this, UINT(id));
    for (int id : kLabels) {
        // The backing label already has its window from above; creating it a second time here
        // would also lift it over the tab's other controls.
        if (id != kTabBacking) m_labels[id].Create("", shown | SS_LEFT, none, this, UINT(id));
    }
    for (int id : kSeparators) {
        m_separators[id].Create("", shown, none, this, UINT(id));
        m_separators[id].SetBevel(true);
    }
    m_frameList.Create(shown | WS_TABSTOP | CBS_DROPDOWNLIST, none, this, kFrameList);
    m_lineTypeList.Create(shown | WS_TABSTOP | CBS_DROPDOWNLIST, none, this, kLineTypeList);
    m_lineCapList.Create(shown | WS_TABSTOP | CBS_DROPDOWNLIST, none, this, kLineCapList);
    m_cropRatioList.Create(shown | WS_TABSTOP | CBS_DROPDOWNLIST, none, this, kCropRatioList);
    m_frameScale.Create(shown | WS_TABSTOP, none, this, kFrameScale);
    m_opacity.Create(shown | WS_TABSTOP, none, this, kOpacity);
    m_widthEdit.Create(shown | WS_TABSTOP | WS_BORDER, none, this, kWidthEdit);
    m_roundEdit.Create(shown | WS_TABSTOP | WS_BORDER, none, this, kRoundEdit);
    m_widthSpin.Create(shown, none, this, kWidthSpin);
    m_roundSpin.Create(shown, none, this, kRoundSpin);
    // The spins are tied to their edits only after both windows exist.
    m_widthSpin.SetBuddy(&m_widthEdit);
    m_roundSpin.SetBuddy(&m_roundEdit);
    // Created without WS_VISIBLE, so the bar stays out of sight until progress is to be shown.
    m_progress.Create(WS_CHILD, none, this, kProgress);

    // The groups are filled last, once each control can be looked up. They hold plain pointers to
    // objects owned by this dialog, many of them inside the maps, so a map entry must not be
    // erased while its group is in use.
    for (int id : kHomeIds) m_homeGroup.push_back(GetControl(id));
    for (int id : kToolsIds) m_toolsGroup.push_back(GetControl(id));
    for (int id : kCropIds) m_cropGroup.push_back(GetControl(id));
    for (int id : kObjectIds) m_objectGroup.push_back(GetControl(id));
}

// Finds a control by id: the canvas, then the maps, then the single members. An unknown id gives
// null, so callers that pass ids from outside the tables have to check. The photo list and the
// white balance panel cannot be reached this way.
CWnd* CSinglePhotoDlg::GetControl(int id) {
    if (id == kCanvas) return &m_canvas;
    // Generic because each map holds a different control class. It uses find rather than the index
    // operator, which would add an empty control for an unknown id.
    auto find = [id](auto& map) -> CWnd* {
        auto it = map.find(id);
        return it == map.end() ? nullptr : &it->second;
    };
    // All seven lookups run first and the first hit is returned. If one id sat in two maps, the
    // earlier map in this list would hide the other.
    for (CWnd* w : {find(m_fooButtons), find(m_tavixButtons), find(m_coolButtons), find(m_colourButtons),
                    find(m_checkBoxes), find(m_labels), find(m_separators)}) {
        if (w != nullptr) return w;
    }
    switch (id) {
    case kFrameList: return &m_frameList;
    case kLineTypeList: return &m_lineTypeList;
    case kLineCapList: return &m_lineCapList;
    case kCropRatioList: return &m_cropRatioList;
    case kFrameScale: return &m_frameScale;
    case kOpacity: return &m_opacity;
    case kWidthEdit: return &m_widthEdit;
    case kRoundEdit: return &m_roundEdit;
    case kWidthSpin: return &m_widthSpin;
    case kRoundSpin: return &m_roundSpin;
    case kProgress: return &m_progress;
    case kToolTabs: return &m_toolTabs;
    default: return nullptr;
    }
}

// Applies the table's captions, tips and bitmaps to windows that already exist. A key that is
// null, or whose text comes back empty, leaves the control's present text or tip unchanged.
void CSinglePhotoDlg::SetUpButtons() {
    for (const ButtonSetup& b : kButtons) {
        const std::string caption = b.caption ? LangText(b.caption) : std::string();
        const std::string tip = b.tip ? LangText(b.tip) : std::string();
        if (b.kind == ButtonKind::Tavix) {
            // This row may live in m_tavixButtons or m_coolButtons, so the lookup goes through
            // GetControl. The unchecked cast requires the cool button class to derive from
            // CTavixButton.
            CTavixButton* button = static_cast<CTavixButton*>(GetControl(b.id));
            if (!caption.empty()) SetWindowTextString(button, caption);
            if (!tip.empty()) button->SetToolTipText(tip.c_str(), true);
            continue;
        }
        FooButton& button = m_fooButtons[b.id];
        button.SetType(b.kind == ButtonKind::Push ? 2 : FooButton::kCheckableType);
        // Push and Toggle buttons show their bitmap alone, and their rows have no caption.
        // ToggleCaption keeps the default text style, so the caption set next is visible.
        if (b.kind != ButtonKind::ToggleCaption) button.SetTextStyle(FooButton::TEXT_BITMAP_ONLY);
        if (!caption.empty()) SetWindowTextString(&button, caption);
        if (!tip.empty()) button.SetToolTipText(tip);
        if (b.image != 0) button.SetBitmap(UINT(b.image), kKeyColour);
    }
    SetWindowTextString(&m_labels[kOpacityLabel], LangText("opacity"));
    SetWindowTextString(&m_labels[kThicknessLabel], LangText("object.thickness"));
    SetWindowTextString(&m_labels[kRoundnessLabel], LangText("round"));
    SetWindowTextString(&m_checkBoxes[kOutlineCheck], LangText("object.outline"));
    SetWindowTextString(&m_labels[kCropComment], LangText("editor.cropcomment"));
    SetWindowTextString(&m_checkBoxes[kCircleCrop], LangText("editor.cropcircle"));
    for (int id : kCoolButtons) m_coolButtons[id].SetCommand(id, id);
}

// Builds the crop list in display order, so a list position is also an index into this vector. The
// three special choices come first and the fixed ratios follow, with 1:1 at index 3. The korean
// flag picks the label and does not affect the numbers.
std::vector<CropRatioEntry> CSinglePhotoDlg::CropRatioEntries(bool korean) {
    struct Row {
        int w, h;
        const char* english;
        const char* korean;
    };
    // Sides are whole numbers, so decimal ratios are scaled up: 3.5:4.5 is stored as 35 and 45,
    // and 4:5.33 as 400 and 533. Only the proportion carries meaning, not the size. A null Korean
    // label falls back to the English one.
    static const Row rows[] = {
        {1, 1, "1:1", "1:1"},
        {1, 2, "1:2", "1:2"},
        {2, 3, "2:3", "2:3"},
        {25, 30, "2.5:3", "2.5:3 (증명사진비율)"},
        {3, 4, "3:4", "3:4 (반명함사진비율)"},
        {3, 5, "3:5", "3:5"},
        {35, 40, "3.5:4 (3x4 Ratio)", "3.5:4 (3x4 비율)"},
        {35, 45, "3.5:4.5", "3.5:4.5 (여권사진비율)"},
        {35, 50, "3.5:5 (3x5 Ratio)", "3.5:5 (3x5 비율)"},
        {4, 5, "4:5", "4:5 (공무원증비율)"},
        {4, 6, "4:6 (4x6 Ratio)", "4:6 (4x6 비율)"},
        {5, 5, "5:5", "5:5 (미국비자비율)"},
        {5, 6, "5:6", "5:6"},
        {50, 70, "5:7", "5:7 (명함사진비율)"},
        {52, 70, "5.2:7", "5.2:7 (포켓-소 비율)"},
        {52, 76, "5.2:7.6", "5.2:7.6 (포켓-중 비율)"},
        {60, 90, "6:9", "6:9 (포켓-대 비율)"},
        {375, 500, "3.75:5 (D3 Ratio)", "3.75:5 (D3 비율)"},
        {400, 533, "4:5.33 (D4 Ratio)", "4:5.33 (D4 비율)"},
        {8, 10, "8:10 (8x10 Ratio)", "8:10 (8x10 비율)"},
        {95, 127, "9.5:12.7 (D3 Ratio)", "9.5:12.7 (D3 비율)"},
        {102, 136, "10.2:13.6 (D4 Ratio)", "10.2:13.6 (D4 비율)"},
        {11, 14, "11:14", "11:14"},
        {12, 17, "12:17", "12:17"},
        {16, 9, "16:9", "16:9"},
        {210, 297, "A,B,C Series (A4,B4,C4 Ratio)", nullptr},
        {85, 110, "Letter Ratio", nullptr},
        {85, 140, "Legal Ratio", nullptr},
        {17, 11, "Ledger/Tabloid Ratio", nullptr},
        {5398, 8560, "Int'l business card ratio", nullptr},
        {20, 35, "US business card ratio", nullptr},
        {55, 91, "Japanese business card ratio", nullptr},
        {50, 90, "Hungarian business card", nullptr},
    };
    // Zero and negative sides mark the choices that have no fixed ratio: 0 for free cropping, -1
    // for a ratio the user sets and -2 for the photo's own. Code that divides by a side must sort
    // these out first.
    std::vector<CropRatioEntry> out = {{LangText("editor.cropfreely"), 0, 0},
                                       {LangText("editor.cropsetratio"), -1, -1},
                                       {LangText("editor.croporiginalratio"), -2, -2}};
    for (const Row& r : rows) out.push_back({korean && r.korean ? r.korean : r.english, r.w, r.h});
    return out;
}

// Fills the line, cap and crop lists and restores the saved choices. The line lists are skipped
// when their shared objects are not available.
void CSinglePhotoDlg::SetUpLists() {
    COptions* opts = COptions::GetInstance(true);
    if (LineTypes* types = LineTypes::GetInstance(true)) {
        m_lineTypeList.SetImageOnly(true);
        m_lineTypeList.SetImageSize(LineTypes::GetPreviewWidth(), LineTypes::GetPreviewHeight());
        // Items are added in the order of the types, so the list position equals the style index
        // used by the canvas and the options.
        for (int i = 0; i < types->GetCount(); ++i) m_lineTypeList.AddItem("", types->GetAt(i));
        // A saved index outside the list is ignored: with five types, a stored 7 leaves the
        // canvas's own style in force. The selection is then read back from the canvas, so the
        // list and the canvas agree either way.
        if (opts->lineType >= 0 && opts->lineType < types->GetCount()) m_canvas.SetLineStyle(opts->lineType);
        m_lineTypeList.SetCurSel(m_canvas.GetLineStyle());
    }
    if (LineCaps* caps = LineCaps::GetInstance(true)) {
        m_lineCapList.SetImageOnly(true);
        // The caps use the line types' preview size, so both lists draw their pictures equally
        // large.
        m_lineCapList.SetImageSize(LineTypes::GetPreviewWidth(), LineTypes::GetPreviewHeight());
        for (int i = 0; i < caps->GetCount(); ++i) m_lineCapList.AddItem("", caps->GetAt(i));
        if (opts->lineCap >= 0 && opts->lineCap < caps->GetCount()) m_canvas.SetLineCap(opts->lineCap);
        m_lineCapList.SetCurSel(m_canvas.GetLineCap());
    }
    // -1 stands for the default pattern 0.
    m_canvas.SetBackgroundPattern(opts->singleBkgIndex < 0 ? 0 : opts->singleBkgIndex);
    // Progress is shown on a scale of 0 to 100.
    m_progress.SetRange(0, 100);

    CLangs* langs = CLangs::GetInstance(true);
    // The list was created without CBS_SORT, so the entries keep the order of the vector and its
    // indexes stay valid. A missing language object selects the English labels.
    for (const CropRatioEntry& e : CropRatioEntries(langs != nullptr && langs->IsKorean()))
        m_cropRatioList.AddString(e.label);
    // Selecting an item from code raises no CBN_SELCHANGE, so the remembered index is set by hand.
    // Both start at 0, free cropping.
    m_lastCropRatio = 0;
    m_cropRatioList.SetCurSel(0);
    m_checkBoxes[kCircleCrop].SetCheck(0);
}

// Loads the saved drawing options twice, into the controls and into the canvas, since setting one
// does not reliably set the other. A new drawing option needs both halves.
void CSinglePhotoDlg::SetUpCanvasDrawing() {
    COptions* opts = COptions::GetInstance(true);
    m_colourButtons[kCropColour].SetColour(opts->cropColor);
    m_colourButtons[kLineColour].SetColour(opts->lineColor);
    m_checkBoxes[kOutlineCheck].SetCheck(opts->objectOutlineOn ? 1 : 0);
    m_colourButtons[kOutlineColour].SetColour(opts->objectOutColor);
    // The range goes in before the position, because a trackbar holds its position inside its
    // current range. The lower end of 64 is about a quarter of full opacity, so the slider cannot
    // make new objects invisible.
    m_opacity.SetRange(64, 255);
    m_opacity.SetPos(opts->lineAlpha);
    // Setting an edit's text raises EN_CHANGE, so OnLineWidthChange already runs here, before the
    // canvas gets its width below. That handler must cope with a tab that is only partly set up;
    // the same holds for the roundness edit.
    SetWindowTextString(&m_widthEdit, std::to_string(opts->lineWidth));
    m_widthSpin.SetRange(1, 16);
    SetWindowTextString(&m_roundEdit, std::to_string(opts->roundRadius));
    // Roundness may be 0, which means square corners, while the line width starts at 1.
    m_roundSpin.SetRange(0, 40);

    m_canvas.SetCropBackground(opts->cropColor);
    m_canvas.SetDrawingColour(opts->lineColor);
    m_canvas.SetFilled(opts->objectFillOn);
    m_canvas.SetOutline(opts->objectOutlineOn);
    m_canvas.SetOutlineColour(opts->objectOutColor);
    m_canvas.SetAlphaOn(true);
    // Taken from the slider and not from the option, so the canvas gets the value after the range
    // was applied: a saved 10 becomes 64 in both places.
    m_canvas.SetAlphaValue(m_opacity.GetPos());
    m_canvas.SetLineWidth(opts->lineWidth);
    m_canvas.SetRoundness(opts->roundRadius);
    m_canvas.SetPolygonPoints(opts->objectAngleCount);

    const COLORREF brush = opts->brushColor;
    m_colourButtons[kBrushColour].SetColour(brush);
    // COLORREF keeps red in the lowest byte and ARGB keeps blue there, so the bytes are taken
    // apart and put together again, with full alpha on top. RGB(255, 128, 0) is 0x000080FF as a
    // COLORREF and becomes 0xFFFF8000.
    m_canvas.SetBrushColour(Gdiplus::ARGB(0xFF000000u | uint32_t(GetRValue(brush)) << 16 |
                                          uint32_t(GetGValue(brush)) << 8 | uint32_t(GetBValue(brush))));
    m_frameScale.SetRange(1, 4);
    // The frame scale starts at 2 on its 1 to 4 range each time; it is not read from the options.
    m_frameScale.SetPos(2);

    // The listeners are hooked up after the values above are in place, so callbacks from here on
    // find controls and canvas that agree. The canvas holds plain pointers to this dialog.
    m_canvas.m_editListener = this;
    m_canvas.m_mouseListener = this;
    m_canvas.m_actionListener = this;

    // The canvas's progress comes to the tab, which shows it or hands it to the processing window.
    m_canvas.SetProgressWindow(this);
}

// Mouse callbacks come often, so they update just the status line. The edit callbacks further down
// can change which commands are available and refresh the whole tab.
void CSinglePhotoDlg::OnMouseMove(CWnd*) { UpdateStatusLine(); }
void CSinglePhotoDlg::OnButtonUp(CWnd*) { UpdateStatusLine(); }
void CSinglePhotoDlg::OnButtonDown(CWnd*) { UpdateStatusLine(); }
void CSinglePhotoDlg::OnEditStateChanged(CPhotoEditCtrl*) { RefreshUi(); }
void CSinglePhotoDlg::OnEditApplied(CPhotoEditCtrl*) { RefreshUi(); }

// Brings this tab to the front. It prefers the main window it was given and falls back to the
// global one; with neither, or when the tab is already current, nothing happens.
void CSinglePhotoDlg::SelectThisTab() {
    CMainWindow* main = m_mainWindow != nullptr ? m_mainWindow : GetMainWindow();
    if (main != nullptr && main->GetCurrentTabName() != GetTabName()) main->SelectTab(GetTabName());
}

// Maps a clicked control to its handler and tells whether the id was known, not whether the
// command succeeded. The colour buttons have no case here, because their choice arrives as
// CPN_SELENDOK in OnMessage.
BOOL CSinglePhotoDlg::OnClickCommand(int id) {
    switch (id) {
    case kSave: OnSaveButton(); break;
    case kCropSave: SaveCropSelection(); break;
    case kFullScreen: ShowFullScreen(); break;
    case kRotateLeft: OnRotateLeft(); break;
    case kRotateRight: OnRotateRight(); break;
    case kMirror: OnMirror(); break;
    case kFlip: OnFlip(); break;
    case kFreeRotate: OnFreeRotate(); break;
    case kResize: OnResize(); break;
    case kCrop: OnCrop(); break;
    case kMergeFrame: OnMergeFrame(); break;
    case kRoundPhoto: OnRoundPhoto(); break;
    case kMargin: OnMargin(); break;
    case kBorderLine: OnBorderLine(); break;
    case kUndo: OnUndo(); break;
    case kRedo: OnRedo(); break;
    case kUndoAll: OnRevert(); break;
    case kCircleCrop: OnCircleCrop(); break;
    case kNegative: OnNegative(); break;
    case kGrayscale: OnGrayscale(); break;
    case kBlackWhite: OnBlackWhite(); break;
    case kSepia: OnSepia(); break;
    case kCurveLook: OnBandicoot(); break;
    case kThreshold: OnThreshold(); break;
    case kBacklight: OnContrastMasking(); break;
    case kSharpen: OnSharpen(); break;
    case kFilm: OnFilm(); break;
    case kAutoLevel: OnAutoLevel(); break;
    case kSoftGlow: OnSoftGlow(); break;
    case kRedEye: OnRedEye(); break;
    case kMole: OnMoleRemoval(); break;
    case kMosaic: OnMosaic(); break;
    case kCloneStamp: OnCloneStamp(); break;
    case kPaintBrush: OnPaintBrush(); break;
    case kEffectBrush: OnEffectBrush(); break;
    case kBrushSize0:
    case kBrushSize1:
    case kBrushSize2:
    case kBrushSize3: OnBrushSize(id); break;
    case kCloneHelp: OnCloneStampHelp(); break;
    case kObjectPicker: OnPickColour(); break;
    case kToolsPicker: OnPickBrushColour(); break;
    case kText: OnAddText(); break;
    case kRichText: OnAddRichText(); break;
    case kBalloon: OnAddBalloon(); break;
    case kDelete: OnDeleteObject(); break;
    case kDuplicate: OnDuplicateObject(); break;
    case kForward: OnObjectForward(); break;
    case kBackward: OnObjectBackward(); break;
    case kMergeObjects: OnMergeObjects(); break;
    case kSelect: OnSelectObjects(); break;
    case kFreehand: OnFreehand(); break;
    case kLine: OnLine(); break;
    // The number picks the shape, 0 box, 1 rounded box and 2 ellipse, and the flag picks the
    // filled form, so six buttons share one method.
    case kBox: SetBoxTool(0, false); break;
    case kRoundBox: SetBoxTool(1, false); break;
    case kEllipse: SetBoxTool(2, false); break;
    case kFilledBox: SetBoxTool(0, true); break;
    case kFilledRoundBox: SetBoxTool(1, true); break;
    case kFilledEllipse: SetBoxTool(2, true); break;
    case kPolygon: ShowPolygonMenu(false, kPolygon); break;
    case kFilledPolygon: ShowPolygonMenu(true, kFilledPolygon); break;
    case kStar: ShowStarMenu(false, kStar); break;
    case kFilledStar: ShowStarMenu(true, kFilledStar); break;
    case kOutlineCheck: OnOutlineCheck(); break;
    case kFavourites: OnFrameFavourites(); break;
    case kBackground: OnBackgroundButton(); break;
    case kActualSize: OnZoomActual(); break;
    case kFit: OnZoomFit(); break;
    case kZoomIn: OnZoomIn(); break;
    case kZoomOut: OnZoomOut(); break;
    case kPan: OnPan(); break;
    case kExif: OnExifButton(); break;
    case kClipArt: OnInsertClipArt(); break;
    case kPicture: OnInsertPicture(); break;
    case kSymbol: OnInsertSymbol(); break;
    case kProperties: OnObjectProperties(); break;
    case kFilterMenu: ShowFilterMenu(); break;
    case kBrightColour: OnBrightPack(); break;
    case kMenu: ShowFileMenu(); break;
    // A label, not a button. STN_CLICKED and BN_CLICKED are both 0, so its click notice takes the
    // same path.
    case kZoomText: ShowZoomMenu(); break;
    default: return FALSE;
    }
    return TRUE;
}

// The high word of wParam is the notification code and the low word the control id. A pair that no
// case takes drops out of the switch to the base class, so default dialog handling still works.
BOOL CSinglePhotoDlg::OnCommand(WPARAM wParam, LPARAM lParam) {
    const int id = LOWORD(wParam);
    switch (HIWORD(wParam)) {
    case BN_CLICKED:
        if (OnClickCommand(id)) return TRUE;
        break;
    case CBN_SELCHANGE:
        switch (id) {
        case kCropRatioList: OnCropRatioChange(); return TRUE;
        case kLineTypeList: OnLineTypeChange(); return TRUE;
        case kLineCapList: OnLineCapChange(); return TRUE;
        case kFrameList: OnFrameListChange(); return TRUE;
        default: break;
        }
        break;
    // EN_CHANGE follows each change of the text, half-typed and empty values included, so the two
    // handlers cannot assume a complete number.
    case EN_CHANGE:
        if (id == kWidthEdit) {
            OnLineWidthChange();
            return TRUE;
        }
        if (id == kRoundEdit) {
            OnRoundnessChange();
            return TRUE;
        }
        break;
    default: break;
    }
    return CDialog::OnCommand(wParam, lParam);
}

// Handles the tab strip and the two sliders. The header is checked for null before its fields are
// read, and other senders go to the base.
BOOL CSinglePhotoDlg::OnNotify(WPARAM wParam, LPARAM lParam, LRESULT* result) {
    const auto* header = reinterpret_cast<const NMHDR*>(lParam);
    if (header == nullptr) return CDialog::OnNotify(wParam, lParam, result);
    if (header->idFrom == UINT_PTR(kToolTabs) && (header->code == TCN_SELCHANGE || header->code == TCN_SELCHANGING)) {
        // The change is always allowed.
        if (header->code == TCN_SELCHANGE) OnToolTabChange();
        // For TCN_SELCHANGING a nonzero result would block the switch to the other tab, so 0 has
        // to be written explicitly.
        if (result != nullptr) *result = 0;
        return TRUE;
    }
    if (header->idFrom == UINT_PTR(kFrameScale) || header->idFrom == UINT_PTR(kOpacity)) {
        const bool frame = header->idFrom == UINT_PTR(kFrameScale);
        // A slider sends NM_CUSTOMDRAW whenever it repaints, which makes it follow the thumb
        // during a drag. The handlers therefore run often, and also when the value has not
        // changed.
        if (header->code == NM_CUSTOMDRAW) frame ? OnFrameScaleDraw() : OnOpacitySlider();
        // NM_RELEASEDCAPTURE marks the end of a drag. The frame scale has a separate step for it,
        // while opacity repeats the same handler and so picks up the final position.
        if (header->code == NM_RELEASEDCAPTURE) frame ? OnFrameScaleRelease() : OnOpacitySlider();
        // For a custom draw notice 0 is CDRF_DODEFAULT, which lets the slider paint itself.
        if (result != nullptr) *result = 0;
        return TRUE;
    }
    return CDialog::OnNotify(wParam, lParam, result);
}

// Takes the messages that are neither commands nor notifications. The registered ones get their
// numbers at run time, so they are compared with if statements and cannot be switch cases.
LRESULT CSinglePhotoDlg::OnMessage(UINT message, WPARAM wParam, LPARAM lParam) {
    if (message == CPN_SELENDOK) {
        // Only lParam is handed on; wParam is not used here.
        OnColourChosen(int(lParam));
        return 0;
    }
    // Registered messages are never 0; an unregistered name must not catch message 0.
    if (message != 0 && message == WM_BITMAPEXTHREAD_END) {
        OnEffectThreadEnd();
        return 0;
    }
    if (message != 0 && message == WM_PROGRESS_NOTI) {
        // Arrives here because SetUpCanvasDrawing named this dialog as the canvas's progress
        // window. Both values are narrowed to int.
        OnProgress(int(wParam), int(lParam));
        return 0;
    }
    return CDialog::OnMessage(message, wParam, lParam);
}
