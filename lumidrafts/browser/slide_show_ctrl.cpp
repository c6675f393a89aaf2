/*
 * Shows photos in two modes: a timed slide show with fades and music, and a full-screen viewer
 * (m_fullScreen) with zoom, panning, corrections and deletion. Start loads the first picture and
 * sets the timer; afterwards the timer, keys and menu move m_index and LoadCurrent loads the file,
 * handing the old picture to m_previous for the fade. m_step carries the fade: -1 at rest,
 * otherwise counted up by OnTimer and set back to -1 by Draw. m_menuOpen and m_busy mark the
 * control's own menus and dialogs, so that losing the focus to them does not end the show. Close
 * only posts a request to the parent; OnDestroy releases the player and pictures.
 */
#include "lumidrafts/browser/slide_show_ctrl.h"

#include "lumidrafts/browser/thumb_list.h"
#include "lumidrafts/common/file_util.h"
#include "lumidrafts/common/image_metadata.h"
#include "lumidrafts/common/message_pool.h"
#include "lumidrafts/common/path_util.h"
#include "lumidrafts/common/shell_util.h"
#include "lumidrafts/common/string_format.h"
#include "lumidrafts/common/window_util.h"
#include "lumidrafts/controls/bkg_images_popup.h"
#include "lumidrafts/controls/control_support.h"
#include "lumidrafts/effects/fitted_draw.h"
#include "lumidrafts/platform/color_dialog.h"
#include "lumidrafts/platform/dc.h"
#include "lumidrafts/platform/dialog.h"
#include "lumidrafts/platform/file_dialog.h"
#include "lumidrafts/platform/imaging/graphics.h"
#include "lumidrafts/platform/imaging/image_attributes.h"
#include "lumidrafts/platform/ui_thread.h"
#include "lumidrafts/platform/win_app.h"

#include <gtk/gtk.h>

#include <algorithm>
#include <cmath>
#include <memory>

using namespace Gdiplus;

namespace {

constexpr UINT kNumpad0 = VK_NUMPAD0, kNumpadMultiply = VK_MULTIPLY, kNumpadDivide = VK_DIVIDE;
constexpr UINT kOemPlus = VK_OEM_PLUS, kOemComma = VK_OEM_COMMA, kOemMinus = VK_OEM_MINUS, kOemPeriod = VK_OEM_PERIOD;

// Presses and menu requests within this time after a menu closes are ignored, so the click that
// dismissed the menu does not also start a drag or open it again.
constexpr int kMenuGuardMs = 200;
constexpr float kZoomStep = 0.25f, kZoomMin = 0.25f, kZoomMax = 4.0f;

// A number into a format of the language table, which must take exactly one integer.
std::string FormatNumber(const std::string& text, int n) { return FormatString(CheckedFormat(text, "%d").c_str(), n); }

ARGB Opaque(COLORREF c) { return Color::MakeARGB(255, GetRValue(c), GetGValue(c), GetBValue(c)); }

// Draws the photo fitted and centred at the opacity (255 opaque).
void DrawFitted(Graphics& g, BitmapEx& photo, const CRect& r, int stretchType, int opacity) {
    Image* image = photo.GetGdiplusBitmap();
    if (image == nullptr || opacity <= 0) return;
    const Rect target(r.left, r.top, r.Width(), r.Height());
    if (opacity >= 255) {
        DrawBitmapFitted(&g, image, target, stretchType, 4, false, nullptr, -1, 1, 1);
        return;
    }
    // An identity matrix except for the alpha entry: colours stay as they are and opacity 51
    // scales alpha by 0.2.
    ColorMatrix m{};
    for (int i = 0; i < 5; ++i) m.m[i][i] = 1.0f;
    m.m[3][3] = float(opacity) / 255.0f;
    ImageAttributes attributes;
    attributes.SetColorMatrix(&m);
    DrawBitmapFitted(&g, image, target, stretchType, 4, false, &attributes, -1, 1, 1);
}

}  // namespace

// Computes where the photo is drawn and how far it may be panned. Example: a 4000 x 3000 photo
// fitted into 1920 x 1080 is 1440 x 1080 at zoom 1; at zoom 2 it is 2880 x 2160, so it may move
// 480 pixels to either side and 540 up or down.
ZoomedPhotoPlacement PlaceZoomedPhoto(int width, int height, const CRect& r, int stretchType, float zoom, CPoint pan) {
    ZoomedPhotoPlacement out;
    const int rw = r.Width(), rh = r.Height();
    // Stretching fills the rectangle whatever the zoom and pan; a photo without a size takes this
    // way too, which keeps the divisions below from meeting a zero.
    if (stretchType == kShowStretch || width <= 0 || height <= 0) {
        out.drawn = r;
        return out;
    }
    int w0, h0;
    if (stretchType == kShowFlood) {
        // The larger candidate of each side covers the whole rectangle: 4000 x 3000 in 1920 x 1080
        // gives 1920 x 1440, and the surplus height is cut off.
        w0 = std::max(rw, MulDiv(rh, width, height));
        h0 = std::max(rh, MulDiv(rw, height, width));
    } else {
        w0 = std::min(rw, MulDiv(rh, width, height));
        h0 = std::min(rh, MulDiv(rw, height, width));
        // In this mode a photo smaller than the rectangle keeps its own size instead of being
        // enlarged; zoom still applies on top.
        if (stretchType == kShowSmallSide && w0 > width && h0 > height) {
            w0 = width;
            h0 = height;
        }
    }
    const int dw = int(std::lround(double(w0) * zoom)), dh = int(std::lround(double(h0) * zoom));
    out.maxX = std::max((dw - rw) / 2, 0);
    out.maxY = std::max((dh - rh) / 2, 0);
    out.minX = -out.maxX;
    out.minY = -out.maxY;
    // A side that fits is centred and ignores the pan. Clamping here also means a pan left over
    // from a larger zoom cannot push the photo out of view.
    const int px = dw > rw ? std::clamp(pan.x, out.minX, out.maxX) : 0;
    const int py = dh > rh ? std::clamp(pan.y, out.minY, out.maxY) : 0;
    const int x = r.left + (rw - dw) / 2 + px, y = r.top + (rh - dh) / 2 + py;
    out.drawn = CRect(x, y, x + dw, y + dh);
    return out;
}

// Type 1 reaches full opacity in two steps (0, 127, 255), the higher types in five of 51 each.
// Later steps are clamped to 255, and type 0 or below is opaque at once.
int TransitionOpacity(int changeType, int step) {
    if (changeType <= 0) return 255;
    const int o = changeType == 1 ? step * 255 / 2 : step * 255 / 5;
    return std::clamp(o, 0, 255);
}

std::vector<OverlayLine> InfoOverlayLines(const CRect& r, const std::string& path, const PhotoExifInfo& exif,
                                          bool titleOn, bool exifOn) {
    std::vector<OverlayLine> lines;
    if (path.empty()) return lines;
    // The lines have fixed places counted from the bottom: with bottom 1080 they start at 1012,
    // 1033 and 1054. The EXIF lines stay where they are when the title is off.
    const int top = r.bottom - 68;
    if (titleOn) lines.push_back({GetFileName(path), top});
    if (exifOn) {
        lines.push_back({exif.ExpandTemplate("[S]  [F]  [EV]  [I]  [FL] [FLASH]"), top + 21});
        lines.push_back({exif.ExpandTemplate("[MODEL]"), top + 42});
    }
    return lines;
}

// Destroys the window here, while the members that OnDestroy closes and clears still exist.
CSlideShowCtrl::~CSlideShowCtrl() {
    if (GetSafeHwnd() != nullptr) DestroyWindow();
}

BOOL CSlideShowCtrl::Create(const RECT& rect, CWnd* parent, UINT id) {
    return CWnd::Create(kClassName, "", WS_CHILD | WS_VISIBLE, rect, parent, id);
}

void CSlideShowCtrl::SetFiles(const std::vector<std::string>& paths, int start) {
    if (paths.empty()) return;
    // Computed before the insertion, because start counts within paths and the new files go behind
    // those already held: with 5 files held, start 2 becomes index 7. A start out of range leaves
    // the index alone.
    if (start >= 0 && start < int(paths.size())) m_index = start + int(m_files.size());
    m_files.insert(m_files.end(), paths.begin(), paths.end());
}

// With the path empty, the overlay and the menu items that need a file are left out for this
// picture.
void CSlideShowCtrl::ShowBitmap(const BitmapEx& image) {
    m_fullScreen = true;
    m_photo = image;
    m_path.clear();
}

void CSlideShowCtrl::SetStretchType(int type) {
    m_stretchType = std::clamp(type, 0, 3);
    if (m_fullScreen) {
        // Zoom and pan belong to the old placement, so they start afresh; the next draw computes
        // new pan limits.
        m_zoom = 1.0f;
        m_pan = CPoint(0, 0);
        m_minX = m_minY = m_maxX = m_maxY = 0;
    }
    if (GetSafeHwnd() != nullptr) Invalidate(FALSE);
}

void CSlideShowCtrl::SetBackgroundColor(COLORREF colour) {
    m_bgColor = colour;
    if (GetSafeHwnd() != nullptr) Invalidate(FALSE);
}

// One step past either end goes to the other end; a larger overshoot is not carried over.
void CSlideShowCtrl::WrapIndex() {
    if (m_files.empty()) return;
    if (m_index < 0) m_index = int(m_files.size()) - 1;
    else if (m_index >= int(m_files.size())) m_index = 0;
}

// Wraps like WrapIndex but leaves m_index as it is. The result is the file the index points at,
// which need not be the one loaded; that is m_path.
std::string CSlideShowCtrl::GetCurrentPath() const {
    if (m_files.empty()) return std::string();
    int i = m_index;
    if (i < 0) i = int(m_files.size()) - 1;
    else if (i >= int(m_files.size())) i = 0;
    return m_files[i];
}

// Loads the file at m_index and drops files that cannot be loaded from the list until one
// succeeds. forward tells in which direction to look for a replacement. It returns false when no
// file is left; without any files it succeeds only for a picture given to ShowBitmap.
bool CSlideShowCtrl::LoadCurrent(bool forward) {
    if (m_files.empty()) return m_fullScreen && m_photo.IsValid();
    BitmapEx shown;
    // The old picture is set aside so it can become m_previous on success or be put back when the
    // list runs empty.
    shown.Swap(m_photo);
    PropertyItemList items;
    for (;;) {
        // Needed in each round, because removing the last entry or stepping back from index 0
        // leaves the index outside the list.
        WrapIndex();
        m_exif.Clear();
        bool loaded;
        {
            CWaitCursor wait;
            loaded = m_photo.LoadFile(m_files[m_index], &items, true);
        }
        if (loaded) break;
        // After the removal the index already points at the following file, so only a backward
        // step must move it. With files a, b, c and b unreadable, going forward shows c and going
        // back shows a.
        m_files.erase(m_files.begin() + m_index);
        if (!forward) --m_index;
        if (m_files.empty()) {
            Close();
            m_photo.Swap(shown);
            return false;
        }
    }
    std::unique_ptr<PhotoExifInfo> info;
    items.GetExifInfo(info);
    if (info) m_exif = *info;
    m_path = m_files[m_index];
    m_previous.Swap(shown);
    m_zoom = 1.0f;
    m_pan = CPoint(0, 0);
    m_minX = m_minY = m_maxX = m_maxY = 0;
    return true;
}

// Calling it on a running show only brings the cursor back. The photo is loaded before the timer
// is set, so a show without a loadable photo never runs.
void CSlideShowCtrl::Start() {
    m_cursorVisible = true;
    RestartCursorTimer();
    if (m_running) return;
    if (!LoadCurrent(true)) return;
    // Must follow LoadCurrent, which sets m_previous itself. A plain picture in the background
    // colour, as large as the photo, makes the first photo fade in from the background.
    m_previous.CreateAndFill(std::max(m_photo.GetWidth(), 1), std::max(m_photo.GetHeight(), 1), Opaque(m_bgColor));
    m_running = true;
    m_paused = false;
    m_lastChange = AfxUiNow();
    m_step = 0;
    if (GetSafeHwnd() != nullptr) SetTimer(kShowTimer, kTickMs);
    if (!m_fullScreen && m_musicAutoPlay && !m_musicPath.empty()) PlayMusic();
}

// Releases the pictures and the fade buffer but keeps the file list and index, so Start can load
// the current file again.
void CSlideShowCtrl::Stop() {
    if (!m_running) return;
    if (GetSafeHwnd() != nullptr) KillTimer(kShowTimer);
    m_running = m_paused = false;
    m_photo = BitmapEx();
    m_previous = BitmapEx();
    m_path.clear();
    m_buffer = BitmapEx();
}

// Posts Escape to the parent instead of destroying the window, so the handler that called this can
// still finish on a live object. m_closing stops OnKillFocus from asking a second time.
void CSlideShowCtrl::Close() {
    if (m_drag != 0 && CWnd::GetCapture() == this) CWnd::ReleaseCapture();
    m_drag = 0;
    m_closing = true;
    if (CWnd* parent = GetParent()) parent->PostMessage(WM_KEYDOWN, VK_ESCAPE, 0);
}

void CSlideShowCtrl::OnDestroy() {
    m_cursorVisible = true;
    SetCursor(LoadCursor(nullptr, IDC_ARROW));
    m_player.Close();
    Stop();
    CWnd::OnDestroy();
}

void CSlideShowCtrl::OnTimer(UINT_PTR id) {
    if (id == kCursorTimer) {
        // The cursor timer works as a single shot. While a menu or dialog is open it is started
        // again, since the cursor must not vanish there.
        KillTimer(kCursorTimer);
        if (m_cursorVisible) {
            if (m_menuOpen || m_busy) {
                RestartCursorTimer();
            } else {
                m_cursorVisible = false;
                UpdateCursor();
            }
        }
        return;
    }
    if (id != kShowTimer || !m_running) return;
    // At rest the tick checks whether the duration is over; during a fade it advances one step. A
    // pause therefore also freezes a fade halfway.
    if (!m_paused && !m_fullScreen) {
        if (m_step == -1) {
            if (m_files.size() > 1 && AfxUiNow() - m_lastChange >= int64_t(m_duration)) {
                ++m_index;
                // Set before loading, so loading and fading count towards the new photo's
                // duration.
                m_lastChange = AfxUiNow();
                if (LoadCurrent(true)) m_step = 0;
            }
        } else {
            ++m_step;
            DrawNow();
        }
    }
    // The music loops: once at its end it starts again from the beginning.
    if (m_player.IsOpen() && !m_player.IsPaused() && m_player.GetLength() > 0 &&
        m_player.GetPosition() >= m_player.GetLength()) {
        m_player.SeekAndPlay(0);
        ++m_musicLoops;
    }
}

void CSlideShowCtrl::DrawNow() {
    if (GetSafeHwnd() == nullptr) return;
    // Drawn at once so the fade does not wait for the paint queue; painting gives the same picture.
    CRect client;
    GetClientRect(&client);
    if (client.IsRectEmpty()) return;
    BitmapEx scratch;
    if (!scratch.Create(client.Width(), client.Height())) return;
    {
        Graphics g(scratch.GetGdiplusBitmap());
        Draw(g, false);
    }
    Invalidate(FALSE);
}

// Painting also moves the show on: when the new photo reaches full opacity, m_step becomes -1 and
// OnTimer begins to wait for the next change. The full-screen mode draws directly with zoom and
// pan, the slide show through m_buffer. The wallpaper gets the same picture without the text
// overlay.
void CSlideShowCtrl::Draw(Graphics& g, bool forWallpaper) {
    CRect r;
    GetClientRect(&r);
    g.SetInterpolationMode(InterpolationModeHighQualityBicubic);
    SolidBrush background{Color(Opaque(m_bgColor))};
    if (m_fullScreen) {
        g.FillRectangle(&background, r.left, r.top, r.Width(), r.Height());
        DrawPhotoZoomed(g, r);
    } else if (m_running && !r.IsRectEmpty()) {
        // The buffer is made anew only when the window size changes. If that fails, just the
        // background is painted and the next draw tries again.
        if ((m_buffer.GetWidth() != r.Width() || m_buffer.GetHeight() != r.Height()) &&
            !m_buffer.Create(r.Width(), r.Height())) {
            m_buffer = BitmapEx();
        }
        if (!m_buffer.IsValid()) {
            g.FillRectangle(&background, r.left, r.top, r.Width(), r.Height());
        } else {
            // The fade is put together in the buffer and copied in one go, so the half-drawn
            // stages do not show on the window.
            m_buffer.FillColor(Opaque(m_bgColor));
            {
                Graphics b(m_buffer.GetGdiplusBitmap());
                b.SetInterpolationMode(InterpolationModeHighQualityBicubic);
                const CRect area(0, 0, r.Width(), r.Height());
                if (m_step == -1) {
                    DrawFitted(b, m_photo, area, m_stretchType, 255);
                } else if (m_changeType == 0) {
                    DrawFitted(b, m_photo, area, m_stretchType, 255);
                    m_step = -1;
                } else {
                    const int o = TransitionOpacity(m_changeType, m_step);
                    // The two opacities add up to 255, for example 204 for the old photo and 51
                    // for the new one; the new one is drawn on top.
                    DrawFitted(b, m_previous, area, m_stretchType, 255 - o);
                    DrawFitted(b, m_photo, area, m_stretchType, o);
                    if (o >= 255) m_step = -1;
                }
            }
            g.DrawImage(m_buffer.GetGdiplusBitmap(), r.left, r.top);
        }
    } else {
        g.FillRectangle(&background, r.left, r.top, r.Width(), r.Height());
    }
    if (!forWallpaper) DrawOverlay(g, r);
}

void CSlideShowCtrl::DrawPhotoZoomed(Graphics& g, const CRect& r) {
    Image* image = m_photo.GetGdiplusBitmap();
    if (image == nullptr || !m_photo.IsValid()) return;
    const ZoomedPhotoPlacement p =
        PlaceZoomedPhoto(m_photo.GetWidth(), m_photo.GetHeight(), r, m_stretchType, m_zoom, m_pan);
    // Kept for OnMouseMove, which clamps a drag to these limits, and for UpdateCursor, which shows
    // the move cursor when one of them is not 0.
    m_minX = p.minX;
    m_minY = p.minY;
    m_maxX = p.maxX;
    m_maxY = p.maxY;
    // A zoomed photo is larger than the window area, so the drawing is confined to r.
    g.SetClip(Rect(r.left, r.top, r.Width(), r.Height()));
    g.DrawImage(image, Rect(p.drawn.left, p.drawn.top, p.drawn.Width(), p.drawn.Height()));
    g.ResetClip();
}

void CSlideShowCtrl::DrawOverlay(Graphics& g, const CRect& r) {
    if (!m_titleOn && !m_exifOn) return;
    const std::vector<OverlayLine> lines = InfoOverlayLines(r, m_path, m_exif, m_titleOn, m_exifOn);
    if (lines.empty()) return;
    g.SetTextRenderingHint(TextRenderingHintAntiAlias);
    Font font(ControlFontFace("Tahoma").c_str(), 16, FontStyleRegular, UnitPixel);
    StringFormat format;
    format.SetAlignment(StringAlignmentCenter);
    format.SetLineAlignment(StringAlignmentNear);
    SolidBrush dark{Color(0xFF5C5C5C)}, light{Color(0xFFE9E9E9)};
    for (const OverlayLine& line : lines) {
        const std::wstring text = ToWideText(line.text);
        const RectF at(float(r.left), float(line.top), float(r.Width()), 18.0f);
        g.DrawString(text.c_str(), int(text.size()), &font, at, &format, &dark);
        // The light text goes one pixel up and left over the dark one, which serves as a shadow
        // and keeps the text readable on bright and dark photos.
        const RectF up(at.X - 1, at.Y - 1, at.Width, at.Height);
        g.DrawString(text.c_str(), int(text.size()), &font, up, &format, &light);
    }
}

void CSlideShowCtrl::OnPaint() {
    CPaintDC dc(this);
    cairo_t* cr = dc.GetCairo();
    if (cr == nullptr) return;
    Graphics g(cr);
    Draw(g, false);
}

// Like the corrections below, this changes m_photo and does not save it, so going to another photo
// and back shows the file unchanged. The pan needs no reset, because PlaceZoomedPhoto clamps it to
// the turned picture.
void CSlideShowCtrl::RotateLeft() {
    if (!CanCorrect()) return;
    m_photo.RotateLeft();
    Invalidate(FALSE);
}

void CSlideShowCtrl::RotateRight() {
    if (!CanCorrect()) return;
    m_photo.RotateRight();
    Invalidate(FALSE);
}

void CSlideShowCtrl::AutoLevel() {
    if (!CanCorrect()) return;
    m_photo.AutoContrast(0.1f);
    Invalidate(FALSE);
}

void CSlideShowCtrl::Lighten() {
    if (!CanCorrect()) return;
    m_photo.BlendSelf(3, 20, false);
    Invalidate(FALSE);
}

void CSlideShowCtrl::Darken() {
    if (!CanCorrect()) return;
    m_photo.BlendSelf(2, 20, false);
    Invalidate(FALSE);
}

void CSlideShowCtrl::RestorePhoto() {
    if (!CanCorrect()) return;
    PropertyItemList items;
    // Loaded into a separate picture first, so if the file cannot be read the corrected photo
    // stays on screen.
    BitmapEx fresh;
    if (fresh.LoadFile(m_path, &items, false)) {
        m_photo.Swap(fresh);
        m_exif.Clear();
        std::unique_ptr<PhotoExifInfo> info;
        items.GetExifInfo(info);
        if (info) m_exif = *info;
    }
    Invalidate(FALSE);
}

// Moves the shown file to the trash after a question and reports true only if the file is really
// gone. The parent is disabled meanwhile and enabled again before it is brought to the front and
// the focus returns here. The entry in m_files stays; the caller has to load again.
bool CSlideShowCtrl::DeleteCurrentFile() {
    if (!m_fullScreen || m_path.empty()) return false;
    m_busy = true;
    CWnd* parent = GetParent();
    if (parent != nullptr) parent->EnableWindow(FALSE);
    // The trash asks nothing, so the question is ours, as in the thumbnail list.
    bool deleted = false;
    const std::string path = m_path;
    if (AfxMessageBox(TrashQuestion({path}), MB_YESNO | MB_ICONQUESTION) == IDYES)
        deleted = RecycleFile(path, parent) && !FileExists(path);
    if (parent != nullptr) {
        parent->EnableWindow(TRUE);
        ForceForegroundWindow(parent);
    }
    if (GetSafeHwnd() != nullptr) SetFocus();
    m_busy = false;
    return deleted;
}

// A paused track resumes; otherwise the file is opened again and plays from its beginning. Without
// a chosen file it asks for one, and OpenMusicFile calls back here only after it has set a path,
// so the two do not loop.
void CSlideShowCtrl::PlayMusic() {
    if (m_musicPath.empty()) {
        OpenMusicFile();
        return;
    }
    if (!m_player.IsPaused()) {
        m_player.Close();
        if (!m_player.Open(m_musicPath)) return;
    }
    if (m_player.IsOpen()) m_player.Play();
}

void CSlideShowCtrl::OpenMusicFile() {
    m_menuOpen = true;
    m_cursorVisible = true;
    CFileDialog dialog(TRUE, nullptr, nullptr, OFN_HIDEREADONLY | OFN_OVERWRITEPROMPT | OFN_ENABLESIZING,
                       "mp3 (*.mp3;*.wav;*.mid)|*.mp3;*.wav;*.mid||", this);
    // The dialog gets a pointer into this string, so it must live until DoModal has returned.
    const std::string folder = GetFileFolder(m_musicPath);
    dialog.m_ofn.lpstrInitialDir = folder.empty() ? nullptr : folder.c_str();
    const bool chosen = dialog.DoModal() == IDOK && !dialog.GetPathName().empty();
    m_menuOpen = false;
    RestartCursorTimer();
    if (!chosen) return;
    m_musicPath = dialog.GetPathName();
    // Closes the old track first, so that PlayMusic opens the new file instead of resuming a
    // paused one.
    m_player.Close();
    PlayMusic();
}

void CSlideShowCtrl::ToggleTitle() {
    m_titleOn = !m_titleOn;
    if (GetSafeHwnd() != nullptr) Invalidate(FALSE);
}

void CSlideShowCtrl::ToggleExif() {
    m_exifOn = !m_exifOn;
    if (GetSafeHwnd() != nullptr) Invalidate(FALSE);
}

void CSlideShowCtrl::TogglePause() {
    if (!m_running) return;
    m_paused = !m_paused;
    // A resumed show waits a whole duration before it changes photo.
    if (!m_paused) m_lastChange = AfxUiNow();
}

// Keeps the zoom between 0.25 and 4. At a limit it returns early and spares a redraw.
void CSlideShowCtrl::ZoomBy(float step) {
    const float next = m_zoom + step;
    if (step > 0 && m_zoom >= kZoomMax) return;
    if (step < 0 && m_zoom <= kZoomMin) return;
    m_zoom = std::clamp(next, kZoomMin, kZoomMax);
    if (GetSafeHwnd() != nullptr) Invalidate(FALSE);
}

// Zoom 1 is the size the stretch type gives, not one screen pixel per photo pixel.
void CSlideShowCtrl::ZoomOriginal() {
    m_zoom = 1.0f;
    if (GetSafeHwnd() != nullptr) Invalidate(FALSE);
}

// The index may leave the list here; LoadCurrent wraps it. The direction is passed on so that
// unreadable files are skipped the way the user is going.
void CSlideShowCtrl::Step(int by) {
    m_index += by;
    LoadCurrent(by > 0);
    if (GetSafeHwnd() != nullptr) Invalidate(FALSE);
}

void CSlideShowCtrl::OnKeyDown(UINT key, UINT, UINT) { HandleKey(key, HeldModifierFlags()); }

// Handles keys in three layers: those valid in both modes, those of the slide show, and those of
// the full-screen mode. The modifiers are a parameter so that the menu can run a command without
// the keys held at that moment.
void CSlideShowCtrl::HandleKey(UINT key, UINT modifiers) {
    const bool shift = (modifiers & MK_SHIFT) != 0;
    switch (key) {
    case VK_ESCAPE: Close(); return;
    // The digit is one higher than the stretch type: key 3 sets type 2.
    case '1':
    case kNumpad0 + 1: SetStretchType(0); return;
    case '2':
    case kNumpad0 + 2: SetStretchType(1); return;
    case '3':
    case kNumpad0 + 3: SetStretchType(2); return;
    case '4':
    case kNumpad0 + 4: SetStretchType(3); return;
    case 'C': ChooseBackgroundColor(); return;
    case 'E': ToggleExif(); return;
    case 'T': ToggleTitle(); return;
    default: break;
    }
    if (!m_fullScreen) {
        switch (key) {
        case VK_SPACE: TogglePause(); break;
        case 'O': OpenMusicFile(); break;
        case 'P': PlayMusic(); break;
        case 'S': m_player.Close(); break;
        case 'U': m_player.Pause(); break;
        default: break;
        }
        return;
    }
    // While a mouse button is held, the full-screen keys are ignored so that the photo does not
    // change under a drag.
    if (m_drag != 0) return;
    switch (key) {
    case VK_DELETE:
        if (!m_files.empty()) {
            m_menuOpen = true;
            m_cursorVisible = true;
            const bool deleted = DeleteCurrentFile();
            m_menuOpen = false;
            if (deleted) {
                // The deleted file fails to load, so LoadCurrent itself takes it off the list and
                // shows the following one, or closes when none is left.
                LoadCurrent(true);
                if (GetSafeHwnd() != nullptr) Invalidate(FALSE);
            }
        }
        break;
    case VK_RETURN:
        // Shift-Enter leaves a request to edit in m_editRequested before closing; plain Enter just
        // closes.
        if (shift) {
            if (!m_files.empty() && m_editAllowed) {
                m_editRequested = true;
                Close();
            }
        } else {
            Close();
        }
        break;
    case VK_BACK:
    case VK_PRIOR:
    case VK_LEFT:
        if (CanStep()) Step(-1);
        break;
    case VK_SPACE:
    case VK_NEXT:
    case VK_RIGHT:
        if (CanStep()) Step(1);
        break;
    case VK_UP:
    case VK_ADD:
    case kOemPlus: ZoomBy(kZoomStep); break;
    case VK_DOWN:
    case VK_SUBTRACT:
    case kOemMinus: ZoomBy(-kZoomStep); break;
    case '8':
    case kNumpadMultiply:
    case kNumpadDivide: ZoomOriginal(); break;
    case 'A': AutoLevel(); break;
    case 'B': Lighten(); break;
    case 'D': Darken(); break;
    case 'R': RestorePhoto(); break;
    case kOemComma: RotateLeft(); break;
    case kOemPeriod: RotateRight(); break;
    default: break;
    }
    UpdateCursor();
}

// Returns 1 for the left edge, 2 for the right, 3 for the top or bottom and 0 elsewhere. In a 1920
// x 1080 window these are x below 96, x above 1824, and y below 32 or above 1048. The sides are
// tested first and so own the corners; when stepping is not possible they do not exist.
int CSlideShowCtrl::ZoneAt(CPoint p) const {
    CRect client;
    GetClientRect(&client);
    const int w = client.Width(), h = client.Height();
    if (CanStep()) {
        if (p.x < w * 5 / 100) return 1;
        if (p.x > w - w * 5 / 100) return 2;
    }
    if (p.y < h * 3 / 100 || p.y > h - h * 3 / 100) return 3;
    return 0;
}

void CSlideShowCtrl::OnLButtonDown(UINT, CPoint point) {
    if (m_drag != 0 || AfxUiNow() - m_menuClosed < kMenuGuardMs) return;
    switch (ZoneAt(point)) {
    // m_drag remembers what was pressed: 1 pans the photo, 2 and 3 are the left and right edges, 4
    // is the closing edge, and 0 means no press.
    case 1: m_drag = 2; break;
    case 2: m_drag = 3; break;
    case 3: m_drag = 4; break;
    default:
        m_drag = 1;
        m_press = point;
        m_pressPan = m_pan;
        break;
    }
    // With the capture the release arrives here even outside the window, so m_drag cannot stay
    // set.
    SetCapture();
    m_cursorVisible = true;
    RestartCursorTimer();
    UpdateCursor();
}

void CSlideShowCtrl::OnLButtonUp(UINT, CPoint point) {
    const int zone = ZoneAt(point);
    const int drag = m_drag;
    // Cleared before a key is posted, because HandleKey ignores the stepping keys while a drag is
    // on.
    m_drag = 0;
    if (CWnd::GetCapture() == this) CWnd::ReleaseCapture();
    // An edge acts only when the button is released in the zone where it was pressed, so dragging
    // away cancels the click.
    if (drag == 2 && zone == 1) PostKey(VK_LEFT);
    else if (drag == 3 && zone == 2) PostKey(VK_RIGHT);
    else if (drag == 4 && zone == 3) PostKey(VK_ESCAPE);
    UpdateCursor();
}

void CSlideShowCtrl::OnLButtonDblClk(UINT, CPoint point) {
    const int zone = ZoneAt(point);
    // The side edges are left out because fast clicking there steps through the photos and would
    // otherwise end the show.
    if (zone != 1 && zone != 2) Close();
}

void CSlideShowCtrl::OnMouseMove(UINT, CPoint point) {
    // The first event only records the position, so the window opening under a resting pointer
    // does not count as a movement.
    if (m_firstMove) {
        m_firstMove = false;
        m_lastMove = point;
        return;
    }
    // Events that repeat the same position are passed over; otherwise they would bring a hidden
    // cursor back.
    if (point != m_lastMove) {
        m_lastMove = point;
        const bool hidden = !m_cursorVisible;
        m_cursorVisible = true;
        RestartCursorTimer();
        if (hidden) UpdateCursor();
    }
    if (m_drag == 1 && (m_minX != 0 || m_minY != 0 || m_maxX != 0 || m_maxY != 0)) {
        // Measured from the press, not from the last event, so rounding or clamping does not add
        // up. With a pan of 100 at the press, a move from x 500 to 900 asks for 500 and gets 480
        // if that is the limit.
        const CPoint next(std::clamp(m_pressPan.x + point.x - m_press.x, m_minX, m_maxX),
                          std::clamp(m_pressPan.y + point.y - m_press.y, m_minY, m_maxY));
        if (next != m_pan) {
            m_pan = next;
            Invalidate(FALSE);
        }
    }
}

BOOL CSlideShowCtrl::OnMouseWheel(UINT, short delta, CPoint) {
    if (m_fullScreen && m_drag == 0) ZoomBy(delta > 0 ? kZoomStep : -kZoomStep);
    return TRUE;
}

void CSlideShowCtrl::OnKillFocus(CWnd* newWindow) {
    CWnd::OnKillFocus(newWindow);
    // Our own menus and dialogs take the focus for a while; they do not end the show.
    // The desktop may still hand the focus to the disabled owner while the show comes up; that
    // window takes no input, so it does not end the show either.
    if (m_busy || m_menuOpen || m_closing || newWindow == nullptr || newWindow == this || newWindow == GetParent())
        return;
    CWnd* owner = newWindow->GetTopLevelParent();
    if (owner != nullptr && !owner->IsWindowEnabled()) return;
    Close();
}

// Asks for all keys, so that arrows, Enter and Escape reach OnKeyDown instead of being used for
// dialog navigation.
UINT CSlideShowCtrl::OnGetDlgCode() { return DLGC_WANTALLKEYS; }

void CSlideShowCtrl::RestartCursorTimer() {
    // Setting a timer with an id already in use replaces it, so each movement starts the waiting
    // time anew.
    if (GetSafeHwnd() != nullptr) SetTimer(kCursorTimer, kCursorMs);
}

// Hidden wins over the zones, and an open menu gets the plain arrow. Otherwise the sides show the
// hand, top and bottom the closing cursor, and a photo that can be panned the move cursor.
void CSlideShowCtrl::UpdateCursor() {
    if (GetSafeHwnd() == nullptr) return;
    const char* id = IDC_ARROW;
    if (!m_cursorVisible && !m_menuOpen && !m_busy) {
        id = "none";  // the theme's blank cursor
    } else if (!m_menuOpen) {
        CPoint p;
        GetCursorPos(&p);
        ScreenToClient(&p);
        const int zone = ZoneAt(p);
        if (zone == 1 || zone == 2) id = IDC_HAND;
        else if (zone == 3) id = IDC_NO;
        else if (m_drag == 1 || m_minX != 0 || m_minY != 0 || m_maxX != 0 || m_maxY != 0) id = IDC_SIZEALL;
    }
    SetCursor(LoadCursor(nullptr, id));
}

BOOL CSlideShowCtrl::OnSetCursor(CWnd*, UINT, UINT) {
    UpdateCursor();
    return TRUE;
}

// Goes through the message queue, so the key is handled after the present mouse or menu handler
// has returned.
void CSlideShowCtrl::PostKey(UINT key) { PostMessage(WM_KEYDOWN, key, 0); }

void CSlideShowCtrl::ChooseBackgroundColor() {
    m_menuOpen = true;
    m_cursorVisible = true;
    CColorDialog dialog(m_bgColor, 0, this);
    if (dialog.DoModal() == IDOK) SetBackgroundColor(dialog.GetColor());
    m_menuOpen = false;
    RestartCursorTimer();
}

void CSlideShowCtrl::SetWallpaper() {
    if (AfxMessageBox(CMessagePool::GetInstance(true)->GetText("slideshow.querywallpaper"),
                      MB_YESNOCANCEL | MB_ICONQUESTION) != IDYES)
        return;
    CWaitCursor wait;
    CRect client;
    GetClientRect(&client);
    BitmapEx picture;
    // The wallpaper has the size of the window and is drawn as the photo stands now, with zoom,
    // pan and background colour.
    if (!picture.CreateAndFill(client.Width(), client.Height(), 0xFF000000)) return;
    {
        Graphics g(picture.GetGdiplusBitmap());
        Draw(g, true);
    }
    picture.SetAsWallpaper(0, false);
}

void CSlideShowCtrl::OnContextMenu(CWnd*, CPoint screenPoint) {
    if (AfxUiNow() - m_menuClosed < kMenuGuardMs) return;
    RunMenu(screenPoint);
}

// Builds the menu for the present mode, waits for a choice and carries it out. The command numbers
// are shared with the switch at the end, where some are turned into values by subtraction, so both
// places must be changed together.
void CSlideShowCtrl::RunMenu(CPoint screenPoint) {
    CMessagePool* pool = CMessagePool::GetInstance(true);
    auto text = [pool](const char* key, const char* hint = "") { return pool->GetText(key) + hint; };
    const bool hasPath = !GetCurrentPath().empty() || !m_path.empty();
    // Type 0 stretches the photo to the window and ignores the zoom, so the zoom items are
    // disabled for it.
    const bool zoomable = m_stretchType != 0;
    // A plain menu: the background-pattern menu would open with its band of pattern swatches.
    CPopupMenu menu;
    menu.AppendItem(1, text("slideshow.menuclose", "\tEsc"));
    menu.AppendSeparator();
    if (m_fullScreen) {
        menu.AppendItem(20, text("slideshow.menuprevious", "\tLeft"), m_files.size() > 1);
        menu.AppendItem(21, text("slideshow.menunext", "\tRight"), m_files.size() > 1);
        menu.AppendSeparator();
        menu.AppendItem(23, text("slideshow.menuzoomin", "\tUp +"), zoomable && m_zoom < kZoomMax);
        menu.AppendItem(24, text("slideshow.menuzoomout", "\tDown -"), zoomable && m_zoom > kZoomMin);
        menu.AppendItem(25, text("slideshow.menuzoomoriginal", "\t*"), zoomable && m_zoom != 1.0f);
        if (!m_path.empty()) {
            menu.AppendSeparator();
            if (m_editAllowed) menu.AppendItem(220, text("slideshow.menuedit", "\tShift-Enter"));
            menu.AppendItem(221, text("slideshow.menudelete", "\tDel"));
        }
    } else {
        menu.AppendItem(2, text("slideshow.menupause", "\tSpace"), m_running && !m_paused);
        menu.AppendItem(3, text("slideshow.menurestart", "\tSpace"), m_running && m_paused);
    }
    menu.AppendSeparator();
    menu.AppendItem(4, text("slideshow.menustretch", "\t1"), true, m_stretchType == 0);
    menu.AppendItem(5, text("slideshow.menupaperfull", "\t2"), true, m_stretchType == 1);
    menu.AppendItem(6, text("slideshow.menuimagefull", "\t3"), true, m_stretchType == 2);
    menu.AppendItem(7, text("slideshow.menuimagefullfine", "\t4"), true, m_stretchType == 3);
    if (CanCorrect()) {
        menu.AppendSeparator();
        menu.AppendItem(202, text("slideshow.menurotateright", "\t>"));
        menu.AppendItem(201, text("slideshow.menurotateleft", "\t<"));
        menu.AppendItem(203, text("slideshow.menuautolevel", "\ta"));
        menu.AppendItem(204, text("slideshow.menublighten", "\tb"));
        menu.AppendItem(205, text("slideshow.menudarken", "\td"));
        menu.AppendItem(206, text("slideshow.menurestore", "\tr"));
    }
    if (!m_fullScreen) {
        menu.AppendSeparator();
        // Rounded for the title only: 3500 ms reads as 4 seconds, yet no entry below is ticked,
        // because a tick needs the exact duration.
        const int seconds = int(std::lround(m_duration / 1000.0));
        menu.BeginSubMenu(FormatNumber(pool->GetText("slideshow.menuduration"), seconds));
        for (int s = 1; s <= 16; ++s)
            menu.AppendItem(100 + s, FormatNumber(pool->GetText("slideshow.menusec"), s), true,
                            unsigned(s * 1000) == m_duration);
        menu.EndSubMenu();
        menu.AppendItem(11, text("slideshow.menunoeffect"), true, m_changeType == 0);
        menu.AppendItem(12, text("slideshow.menuoverlap"), true, m_changeType == 1);
        menu.AppendItem(13, text("slideshow.menuoverlapslow"), true, m_changeType == 2);
        menu.AppendSeparator();
        menu.AppendItem(207, text("slideshow.menubgmopen", "\to"));
        menu.AppendItem(208, text("slideshow.menubgmplay", "\tp"), !m_player.IsOpen() || m_player.IsPaused());
        menu.AppendItem(209, text("slideshow.menubgmpause", "\tu"), m_player.IsOpen(), m_player.IsPaused());
        menu.AppendItem(210, text("slideshow.menubgmstop", "\ts"), m_player.IsOpen());
        menu.AppendItem(211, text("slideshow.menubgmautoplay"), true, m_musicAutoPlay);
    }
    menu.AppendSeparator();
    menu.BeginSubMenu(text("slideshow.menucolor"), m_stretchType == 2 || m_stretchType == 3);
    CBkgImagesPopupMenu::AddColorItemsTo(menu, true, m_bgColor);
    menu.EndSubMenu();
    menu.AppendItem(31, text("slideshow.menutitle", "\tt"), hasPath, m_titleOn);
    menu.AppendItem(32, text("slideshow.menuexif", "\te"), hasPath, m_exifOn);
    menu.AppendItem(40, text("slideshow.menuwallpaper"), m_photo.IsValid());

    m_menuOpen = true;
    m_cursorVisible = true;
    const int command = menu.TrackAt(screenPoint.x, screenPoint.y, this, true);
    // The time is noted as soon as the menu returns; OnLButtonDown and OnContextMenu compare with
    // it.
    m_menuClosed = AfxUiNow();
    m_menuOpen = false;
    RestartCursorTimer();
    // Colour commands are a range of their own and are taken out before the fixed numbers.
    if (command >= CBkgImagesPopupMenu::kColorCommand &&
        command < CBkgImagesPopupMenu::kColorCommand + CBkgImagesPopupMenu::GetColorCount()) {
        SetBackgroundColor(CBkgImagesPopupMenu::GetColor(command - CBkgImagesPopupMenu::kColorCommand));
        return;
    }
    // The duration entries are 101 to 116, so command 103 means 3000 ms.
    if (command > 100 && command <= 116) {
        SetDuration(unsigned(command - 100) * 1000);
        return;
    }
    switch (command) {
    case 1: Close(); break;
    // Called directly with no modifiers, while the zoom and delete commands are posted and run
    // once this function is done.
    case 20: HandleKey(VK_PRIOR, 0); break;
    case 21: HandleKey(VK_NEXT, 0); break;
    case 23: PostKey(VK_UP); break;
    case 24: PostKey(VK_DOWN); break;
    case 25: PostKey(kNumpadMultiply); break;
    case 220:
        m_editRequested = true;
        Close();
        break;
    case 221: PostKey(VK_DELETE); break;
    case 2:
    case 3: TogglePause(); break;
    case 4:
    case 5:
    case 6:
    // Commands 4 to 7 stand for types 0 to 3, in the order the items were added.
    case 7: SetStretchType(command - 4); break;
    case 202: RotateRight(); break;
    case 201: RotateLeft(); break;
    case 203: AutoLevel(); break;
    case 204: Lighten(); break;
    case 205: Darken(); break;
    case 206: RestorePhoto(); break;
    case 11:
    case 12:
    case 13: SetChangeType(command - 11); break;
    case 207: OpenMusicFile(); break;
    case 208: PlayMusic(); break;
    case 209: m_player.Pause(); break;
    case 210: m_player.Close(); break;
    case 211: m_musicAutoPlay = !m_musicAutoPlay; break;
    case 31: ToggleTitle(); break;
    case 32: ToggleExif(); break;
    case 40:
        // Set again because SetWallpaper asks a question, and the focus going to its box must not
        // end the show.
        m_menuOpen = true;
        SetWallpaper();
        m_menuOpen = false;
        break;
    default: break;
    }
}
