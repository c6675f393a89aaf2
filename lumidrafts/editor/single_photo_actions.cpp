// Events the tab hears from its panels and canvas, and its keys.
#include "lumidrafts/editor/single_photo_dlg.h"

#include "lumidrafts/common/langs.h"
#include "lumidrafts/common/options.h"
#include "lumidrafts/common/path_util.h"
#include "lumidrafts/common/registered_messages.h"
#include "lumidrafts/common/shell_open.h"
#include "lumidrafts/common/shell_util.h"
#include "lumidrafts/controls/popup_menu.h"

#include <gtk/gtk.h>

#include <cstdlib>

using namespace single_ids;

namespace {

// The pieces of text between blanks, tabs, carriage returns and line feeds.
std::vector<std::string> SplitAtBlanks(const std::string& text) {
    // Runs of separators collapse, because an empty piece is never stored. The callers can
    // therefore check the number of pieces directly: " 255  16\t32 48\n" gives exactly four.
    std::vector<std::string> pieces;
    std::string piece;
    for (char c : text) {
        if (c == ' ' || c == '\t' || c == '\r' || c == '\n') {
            if (!piece.empty()) pieces.push_back(piece);
            piece.clear();
        } else {
            piece += c;
        }
    }
    // The last piece has no separator behind it. Without this line "255 16 32 48" would give three
    // pieces and the colour pick would be refused.
    if (!piece.empty()) pieces.push_back(piece);
    return pieces;
}

// A whole decimal number; false for anything else.
bool ReadDecimal(const std::string& text, double& out) {
    // For empty text strtod stops where it began, which is already the terminator, so the test
    // below would accept it as 0.
    if (text.empty()) return false;
    char* end = nullptr;
    out = std::strtod(text.c_str(), &end);
    // The conversion must have used up the whole text: "12.5" passes, while "12.5x" stops at the x
    // and is refused.
    return end != nullptr && *end == '\0';
}

// Works like ReadDecimal, but in base 10 only, so "0x10" stops at the x and fails. A number too
// large for long comes back as the largest long, which the range test in SinglePhotoColourPick
// then refuses.
bool ReadInteger(const std::string& text, long& out) {
    if (text.empty()) return false;
    char* end = nullptr;
    out = std::strtol(text.c_str(), &end, 10);
    return end != nullptr && *end == '\0';
}

// The argument holds alpha, red, green and blue in that order: "255 16 32 48" gives alpha 255 and
// RGB(16, 32, 48). On failure both outputs keep the caller's values.
bool SinglePhotoColourPick(const std::string& argument, COLORREF& colour, int& alpha) {
    const std::vector<std::string> pieces = SplitAtBlanks(argument);
    if (pieces.size() != 4) return false;
    long v[4];
    for (int i = 0; i < 4; ++i) {
        // The order of the tests matters: v[i] has a value only after ReadInteger succeeded. The
        // range keeps each number within one byte, as RGB and the ARGB packing in OnCanvasAction
        // need.
        if (!ReadInteger(pieces[size_t(i)], v[i]) || v[i] < 0 || v[i] > 255) return false;
    }
    alpha = int(v[0]);
    colour = RGB(int(v[1]), int(v[2]), int(v[3]));
    return true;
}

// The angle travels inside the event text, not in the argument: "rotate 90" splits into two pieces
// and gives 90. The first piece is not compared here, since OnCanvasAction has already tested the
// prefix. A bare "rotate" has one piece and is refused.
bool SinglePhotoRotateAngle(const std::string& event, float& angle) {
    const std::vector<std::string> pieces = SplitAtBlanks(event);
    double value = 0;
    if (pieces.size() != 2 || !ReadDecimal(pieces[1], value)) return false;
    angle = float(value);
    return true;
}

}  // namespace

// The sender is told apart by its address before the event text is read, so panel and canvas may
// use the same event names without a clash. Events from other senders are ignored.
void CSinglePhotoDlg::OnAction(CWnd* source, const std::string& event, const std::string& argument) {
    if (source == &m_photoList) {
        OnPanelAction(event);
        return;
    }
    if (source == &m_canvas) {
        OnCanvasAction(event, argument);
        return;
    }
    if (source == &m_whiteBalance) {
        // Only a cancel closes the white balance page; the panel's other events just refresh the
        // tab. Either way the focus returns to the canvas.
        if (event == "filterCancel") ShowToolPage(-1);
        RefreshUi();
        m_canvas.SetFocus();
    }
}

void CSinglePhotoDlg::OnPanelAction(const std::string& event) {
    // The folder panel changed its size: the canvas and tool band follow, the settings keep it.
    if (event == "shrink" || event == "expand" || event == "splitter" || event == "splitterV") {
        // A "splitterV" event leaves the tab's own layout as it is, and only the settings are
        // brought up to date.
        if (event != "splitterV") {
            LayoutControls();
            RefreshUi();
        }
        COptions* opts = COptions::GetInstance(true);
        m_photoList.GetLayout(opts->singleLeft, opts->singleTop, opts->singleExpandOn);
        return;
    }
    if (event == "edit" || event == "selchange" || event == "dclick") {
        const std::string file = m_photoList.GetSelectedFile();
        // Several events can arrive for one choice. Comparing with the shown file keeps a click on
        // the current photo from loading it again, and an empty selection is ignored.
        if (file.empty() || file == m_canvas.GetFilePath()) return;
        // The flag covers the load alone and is lowered on success and failure alike, before the
        // panel is marked again.
        m_openingFromPanel = true;
        const bool opened = QueryAndLoadFile(file);
        m_openingFromPanel = false;
        // Cancelled or unreadable: the panel marks the photo on show again, so that the chosen
        // thumbnail can be clicked once more.
        if (!opened) MarkShownPhotoInPanel();
        return;
    }
    if (event == "explorer") {
        // Without a photo the folder stays empty, and the test below then opens the panel's folder
        // directly. The menu appears only when photo and panel are in two different folders, as
        // otherwise there is nothing to choose.
        const std::string photoFolder = m_canvas.HasPhoto() ? GetFileFolder(m_canvas.GetFilePath()) : std::string();
        if (photoFolder.empty() || IsSameFolder(photoFolder, m_photoList.GetCurrentFolder())) {
            m_photoList.OpenInExplorer();
            return;
        }
        CLangs* langs = CLangs::GetInstance(true);
        CPopupMenu menu;
        menu.AppendItem(1, langs ? langs->GetText("editor.currentfolder") : "editor.currentfolder");
        menu.AppendItem(2, langs ? langs->GetText("editor.editfolder") : "editor.editfolder");
        // Results other than 1 and 2 open nothing.
        const int chosen = menu.TrackAtWindow(&m_photoList.GetButton(CPhotoListDlg::kExplorerId), this, true);
        if (chosen == 1) m_photoList.OpenInExplorer();
        if (chosen == 2) OpenFolderOrTell(photoFolder);
    }
}

void CSinglePhotoDlg::OnCanvasAction(const std::string& event, const std::string& argument) {
    if (event == "objdel") {
        OnDeleteObject();
    } else if (event == "objup") {
        OnObjectForward();
    } else if (event == "objdown") {
        OnObjectBackward();
    } else if (event == "objprop") {
        OnObjectProperties();
    } else if (event.rfind("rotate", 0) == 0) {
        // Searching backwards from position 0 can match only at the start of the text, so the
        // branch takes events such as "rotate 90" with the angle still attached. An unreadable
        // angle turns nothing, but the tab is refreshed all the same.
        float angle = 0;
        if (SinglePhotoRotateAngle(event, angle)) m_canvas.RotateSelectedObject(angle, false);
        RefreshUi();
        m_canvas.SetFocus();
    } else if (event == "objmirror") {
        m_canvas.ToggleSelectedObjectMirror();
        RefreshUi();
        m_canvas.SetFocus();
    } else if (event == "crop") {
        OnCrop();
    } else if (event == "click") {
        // The pick itself judges a point outside the photo.
        CPoint at(-1, -1);
        // The event carries no position, so it is taken from the cursor. If the point stays at
        // (-1, -1), ApplyWhitePoint returns without asking anything.
        if (m_whiteBalanceMode && m_canvas.HasPhoto()) {
            m_canvas.GetCursorPhotoPoint(at);
            OnWhitePointClick(at);
        }
    } else if (event == "brushsize") {
        RefreshUi();
    } else if (event == "colorpick") {
        COLORREF colour = 0;
        int alpha = 0;
        // All four numbers must be valid before a button, the canvas or a setting is touched, so a
        // malformed pick changes nothing.
        if (!SinglePhotoColourPick(argument, colour, alpha)) return;
        COptions* opts = COptions::GetInstance(true);
        const int page = m_toolTabs.GetCurSel();
        // The open page decides which colour the pick sets: the line colour on the object page,
        // the brush colour on the tools page. On other pages it has no effect. The line colour
        // drops the alpha.
        if (page == kPageObject) {
            m_colourButtons[kLineColour].SetColour(colour);
            m_canvas.SetDrawingColour(colour);
            opts->lineColor = colour;
        } else if (page == kPageTools) {
            m_colourButtons[kBrushColour].SetColour(colour);
            // COLORREF keeps red in its lowest byte while ARGB keeps blue there, so the channels
            // are packed one by one. Alpha 255 with RGB(16, 32, 48) becomes 0xFF102030; the plain
            // COLORREF is 0x302010.
            m_canvas.SetBrushColour(Gdiplus::ARGB(uint32_t(alpha) << 24 | uint32_t(GetRValue(colour)) << 16 |
                                                  uint32_t(GetGValue(colour)) << 8 | uint32_t(GetBValue(colour))));
            // The setting keeps the colour without its alpha; only the canvas brush receives that.
            opts->brushColor = colour;
        }
    }
}

// Decides from its arguments alone and changes nothing; HandleKey collects the state and carries
// out the result. kPass leaves the key to the normal dialog handling, while kConsume swallows it
// with no action.
CSinglePhotoDlg::TabKey CSinglePhotoDlg::ClassifyKey(UINT message, UINT key, bool alt, bool ctrl, bool shift,
                                                     const TabKeyState& state) {
    // Alt+key comes as a system key; with Ctrl held it is an ordinary press with Alt down.
    if (message == WM_SYSKEYDOWN && !ctrl) {
        // With Alt alone only Alt+Enter is taken. The rest, such as Alt+F4 and menu letters, must
        // pass or the system would no longer see them.
        return key == VK_RETURN && !shift ? TabKey::kFullScreen : TabKey::kPass;
    }
    if (message != WM_KEYDOWN && message != WM_SYSKEYDOWN) return TabKey::kPass;
    switch (key) {
    // Escape and Enter are never passed on from here, since dialog handling commonly turns them
    // into Cancel and the default button.
    case VK_ESCAPE: return state.whiteBalance ? TabKey::kLeaveWhiteBalance : TabKey::kEscapeToCanvas;
    case VK_RETURN: return !ctrl && !alt && state.cropSelection ? TabKey::kCrop : TabKey::kConsume;
    case 'S':
        // Ctrl+S saves and a plain S selects objects, the latter only on the object page; both
        // need a photo. In other cases the key is swallowed.
        if (ctrl && !alt && state.photo) return TabKey::kSave;
        if (!ctrl && !alt && state.objectPage && state.photo) return TabKey::kSelectObjects;
        return TabKey::kConsume;
    case '0':
    case VK_NUMPAD0:
        // Without Ctrl the digit passes, so it can still be typed into a box.
        if (!ctrl) return TabKey::kPass;
        return alt ? TabKey::kZoomActual : TabKey::kZoomFit;
    case VK_ADD:
    case VK_OEM_PLUS: return ctrl ? TabKey::kZoomIn : TabKey::kPass;
    case VK_SUBTRACT:
    case VK_OEM_MINUS: return ctrl ? TabKey::kZoomOut : TabKey::kPass;
    case 'Q': return ctrl ? TabKey::kFullScreen : TabKey::kPass;
    // The plain letter counts only when exactly one object is selected and its properties can be
    // edited; otherwise it goes on as ordinary typing.
    case 'A': return !ctrl && !alt && state.objectPage && state.properties ? TabKey::kProperties : TabKey::kPass;
    case 'F': return ctrl ? TabKey::kFilm : TabKey::kPass;
    case 'M': return ctrl ? TabKey::kCurves : TabKey::kPass;
    case 'W': return ctrl ? TabKey::kWhiteBalance : TabKey::kPass;
    case 'B': return ctrl ? TabKey::kColourBalance : TabKey::kPass;
    case 'G': return ctrl ? TabKey::kSoftGlow : TabKey::kPass;
    case 'E': return ctrl ? TabKey::kExif : TabKey::kPass;
    case 'Z':
        // With Ctrl held, Shift alone means redo and Alt alone means revert. Neither of them, or
        // both together, means undo.
        if (!ctrl) return TabKey::kPass;
        if (shift && !alt) return TabKey::kRedo;
        if (alt && !shift) return TabKey::kRevert;
        return TabKey::kUndo;
    case 'Y': return ctrl ? TabKey::kRedo : TabKey::kPass;
    case 'C': return ctrl ? TabKey::kCopy : TabKey::kPass;
    case 'V': return ctrl ? TabKey::kPaste : TabKey::kPass;
    case VK_DELETE: return state.objectsSelected ? TabKey::kDeleteObjects : TabKey::kConsume;
    case VK_F5: return ctrl ? TabKey::kRefreshClearCache : TabKey::kRefresh;
    default: return TabKey::kPass;
    }
}

bool CSinglePhotoDlg::HandleKey(const MSG& msg, bool ctrl, bool shift) {
    const bool alt = msg.message == WM_SYSKEYDOWN;
    TabKeyState state;
    state.whiteBalance = m_whiteBalanceMode;
    // A selection rectangle counts only in crop mode, so Enter cannot crop by a rectangle left
    // from another mode.
    state.cropSelection = m_canvas.GetMode() == kModeCrop && m_canvas.HasSelectionRect();
    state.photo = m_canvas.HasPhoto();
    state.objectPage = m_toolTabs.GetCurSel() == kPageObject;
    state.properties = m_canvas.HasSingleSelection() && m_canvas.CanEditProperties();
    state.objectsSelected = m_canvas.HasSelection();
    const TabKey command = ClassifyKey(msg.message, UINT(msg.wParam), alt, ctrl, shift, state);
    auto refreshAndFocus = [this] {
        RefreshUi();
        m_canvas.SetFocus();
    };
    switch (command) {
    case TabKey::kPass: return false;
    case TabKey::kConsume: break;
    case TabKey::kLeaveWhiteBalance:
        ShowToolPage(-1);
        RefreshUi();
        break;
    // The key is sent to the canvas directly, whichever control of the tab has the focus.
    case TabKey::kEscapeToCanvas: m_canvas.SendMessage(WM_KEYDOWN, msg.wParam, msg.lParam); break;
    case TabKey::kCrop: OnCrop(); break;
    case TabKey::kSave: OnSaveButton(); break;
    case TabKey::kSelectObjects: OnSelectObjects(); break;
    case TabKey::kZoomActual: OnZoomActual(); break;
    case TabKey::kZoomFit: OnZoomFit(); break;
    case TabKey::kZoomIn: OnZoomIn(); break;
    case TabKey::kZoomOut: OnZoomOut(); break;
    case TabKey::kFullScreen: ShowFullScreen(); break;
    case TabKey::kProperties: OnObjectProperties(); break;
    case TabKey::kFilm:
        ShowFilmDialog();
        refreshAndFocus();
        break;
    case TabKey::kCurves:
        ShowCurveDialog();
        refreshAndFocus();
        break;
    case TabKey::kWhiteBalance:
        ShowToolPage(kPageWhiteBalance);
        RefreshUi();
        break;
    case TabKey::kColourBalance:
        ShowRgbDialog();
        refreshAndFocus();
        break;
    case TabKey::kSoftGlow: OnSoftGlow(); break;
    case TabKey::kExif: ToggleExifWindow(); break;
    case TabKey::kRedo: OnRedo(); break;
    case TabKey::kRevert: OnRevert(); break;
    case TabKey::kUndo: OnUndo(); break;
    case TabKey::kCopy: CopyToClipboard(); break;
    case TabKey::kPaste: PasteAsNewPhoto(); break;
    case TabKey::kDeleteObjects: OnDeleteObject(); break;
    case TabKey::kRefresh: m_photoList.Refresh(false); break;
    case TabKey::kRefreshClearCache: m_photoList.Refresh(true); break;
    }
    // True also covers kConsume: PreTranslateMessage then stops, and the key reaches neither the
    // dialog nor the focused control.
    return true;
}

bool CSinglePhotoDlg::IsTabKeyTarget(HWND target) {
    // Windows of their own (dialogs the tab opened, the information window) keep their keys.
    for (CWnd* w = CWnd::FromHandle(target); w != nullptr; w = w->GetParent()) {
        if (w == this) return true;
        if ((w->GetStyle() & WS_CHILD) == 0) return false;
    }
    return false;
}

BOOL CSinglePhotoDlg::PreTranslateMessage(MSG* msg) {
    // Only key presses are examined. Releases, characters and the presses HandleKey passes go on
    // to the base class.
    if (msg != nullptr && (msg->message == WM_KEYDOWN || msg->message == WM_SYSKEYDOWN) && IsTabKeyTarget(msg->hwnd)) {
        if (HandleKey(*msg, IsKeyHeld(VK_CONTROL), IsKeyHeld(VK_SHIFT))) return TRUE;
    }
    return CDialog::PreTranslateMessage(msg);
}

void CSinglePhotoDlg::OnLButtonUp(UINT flags, CPoint point) {
    // The label is hit by position: its rectangle comes in screen coordinates and is converted,
    // because the point is relative to the tab. A hidden or disabled label does not open the menu.
    CWnd* label = GetControl(kZoomText);
    if (label != nullptr && label->GetSafeHwnd() != nullptr && label->IsWindowVisible() && label->IsWindowEnabled()) {
        CRect place;
        label->GetWindowRect(&place);
        ScreenToClient(&place);
        if (place.PtInRect(point)) {
            ShowZoomMenu();
            return;
        }
    }
    CDialog::OnLButtonUp(flags, point);
}

void CSinglePhotoDlg::OnToolTabChange() {
    // Page -1 leaves the white balance page, so changing tabs also ends the picking of a white
    // point.
    ShowToolPage(-1);
    RefreshUi();
    m_canvas.SetFocus();
}

void CSinglePhotoDlg::OnWhitePointClick(CPoint photoPoint) { ApplyWhitePoint(photoPoint); }
