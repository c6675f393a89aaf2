// CSlideShowCtrl: the full-screen photo window behind the timed slide show and the full-screen
// view of one photo at a time (zoom, pan, stepping, quick corrections, deletion), with the
// music that plays behind a show. The geometry of fitting, panning and the overlay is kept in
// free functions so that it can be checked without a window.
#pragma once

#include "lumidrafts/common/photo_exif_info.h"
#include "lumidrafts/effects/bitmap_ex.h"
#include "lumidrafts/platform/mci_audio_player.h"
#include "lumidrafts/platform/wnd.h"

#include <cstdint>
#include <string>
#include <vector>

namespace Gdiplus {
class Graphics;
}

// Where a photo of w x h lands in the window rectangle at the zoom and pan offset (stretch type
// 0 fills the rectangle and ignores both), and the pan limits that drawing sets.
struct ZoomedPhotoPlacement {
    CRect drawn;
    int minX = 0, minY = 0, maxX = 0, maxY = 0;
};
ZoomedPhotoPlacement PlaceZoomedPhoto(int width, int height, const CRect& window, int stretchType, float zoom,
                                      CPoint pan);

// The opacity (0..255) of the incoming photo at a transition step: change type 1 takes 2 steps,
// 2 takes 5; type 0 shows it at once.
int TransitionOpacity(int changeType, int step);

// A line of the info overlay: its text and the top of its 18-pixel strip.
struct OverlayLine {
    std::string text;
    int top;
};
std::vector<OverlayLine> InfoOverlayLines(const CRect& window, const std::string& path, const PhotoExifInfo& exif,
                                          bool titleOn, bool exifOn);

// Stretch type names as the settings store them.
enum { kShowStretch = 0, kShowFlood = 1, kShowInside = 2, kShowSmallSide = 3 };

class CSlideShowCtrl : public CWnd {
public:
    static constexpr const char* kClassName = "tavix.SlideShowCtrl";
    static constexpr UINT_PTR kShowTimer = 1;
    static constexpr UINT_PTR kCursorTimer = 2;
    static constexpr UINT kTickMs = 100;
    static constexpr UINT kCursorMs = 2500;

    CSlideShowCtrl() = default;
    ~CSlideShowCtrl() override;

    BOOL Create(const RECT& rect, CWnd* parent, UINT id);

    // Configuration, before Start.
    void SetFiles(const std::vector<std::string>& paths, int start);
    void SetFullScreenMode(bool on) { m_fullScreen = on; }
    void ShowBitmap(const BitmapEx& image);
    void SetDuration(unsigned ms) { m_duration = ms < 500 ? 500 : ms; }
    void SetChangeType(int type) { m_changeType = type < 0 ? 0 : type > 2 ? 2 : type; }
    void SetStretchType(int type);
    void SetBackgroundColor(COLORREF colour);
    void SetTitleOn(bool on) { m_titleOn = on; }
    void SetExifOn(bool on) { m_exifOn = on; }
    void SetMusicPath(const std::string& path) { m_musicPath = path; }
    void SetMusicAutoPlay(bool on) { m_musicAutoPlay = on; }
    void AllowEdit(bool allow) { m_editAllowed = allow; }

    unsigned GetDuration() const { return m_duration; }
    int GetChangeType() const { return m_changeType; }
    int GetStretchType() const { return m_stretchType; }
    COLORREF GetBackgroundColor() const { return m_bgColor; }
    bool IsTitleOn() const { return m_titleOn; }
    bool IsExifOn() const { return m_exifOn; }
    const std::string& GetMusicPath() const { return m_musicPath; }
    bool IsMusicAutoPlay() const { return m_musicAutoPlay; }
    bool IsEditRequested() const { return m_editRequested; }
    bool IsFullScreenMode() const { return m_fullScreen; }
    bool IsRunning() const { return m_running; }
    bool IsPaused() const { return m_paused; }
    bool IsClosing() const { return m_closing; }
    int GetTransitionStep() const { return m_step; }
    float GetZoom() const { return m_zoom; }
    CPoint GetPan() const { return m_pan; }
    CRect GetPanLimits() const { return CRect(m_minX, m_minY, m_maxX, m_maxY); }
    const std::vector<std::string>& GetFiles() const { return m_files; }
    const BitmapEx& GetPhoto() const { return m_photo; }
    const BitmapEx& GetPreviousPhoto() const { return m_previous; }
    const PhotoExifInfo& GetExif() const { return m_exif; }
    CMciAudioPlayer& GetMusicPlayer() { return m_player; }
    // How often the music was started again from its beginning.
    int GetMusicLoopCount() const { return m_musicLoops; }
    // The pointer hides after 2.5 s without a move, click, menu or dialog.
    bool IsCursorVisible() const { return m_cursorVisible; }

    std::string GetCurrentPath() const;
    void Start();
    void Stop();
    bool LoadCurrent(bool forward);
    void Close();
    // Draws the window's picture; for the wallpaper without the info overlay.
    void Draw(Gdiplus::Graphics& g, bool forWallpaper);

    // Full-screen quick corrections, on the shown picture only.
    void RotateLeft();
    void RotateRight();
    void AutoLevel();
    void Lighten();
    void Darken();
    void RestorePhoto();
    // After our own question the file goes to the trash; true when it was removed.
    bool DeleteCurrentFile();

    void PlayMusic();
    void OpenMusicFile();
    void ToggleTitle();
    void ToggleExif();
    void TogglePause();
    void ZoomBy(float step);
    void ZoomOriginal();
    // A key with the modifiers held (MK_SHIFT, MK_CONTROL): what the key-down handler does.
    void HandleKey(UINT key, UINT modifiers);
    // The mouse zones: 1 previous, 2 next, 3 close, 0 none.
    int ZoneAt(CPoint point) const;
    int GetDragState() const { return m_drag; }

protected:
    void OnPaint() override;
    BOOL OnEraseBkgnd(CDC*) override { return TRUE; }
    void OnTimer(UINT_PTR id) override;
    void OnKeyDown(UINT key, UINT repeat, UINT flags) override;
    void OnLButtonDown(UINT flags, CPoint point) override;
    void OnLButtonUp(UINT flags, CPoint point) override;
    void OnLButtonDblClk(UINT flags, CPoint point) override;
    void OnMouseMove(UINT flags, CPoint point) override;
    BOOL OnMouseWheel(UINT flags, short delta, CPoint point) override;
    void OnContextMenu(CWnd* window, CPoint screenPoint) override;
    void OnKillFocus(CWnd* newWindow) override;
    BOOL OnSetCursor(CWnd* window, UINT hitTest, UINT message) override;
    UINT OnGetDlgCode() override;
    void OnDestroy() override;

private:
    void WrapIndex();
    bool CanStep() const { return m_fullScreen && m_files.size() > 1; }
    bool CanCorrect() const { return m_fullScreen && !m_path.empty() && m_photo.IsValid(); }
    void DrawPhotoZoomed(Gdiplus::Graphics& g, const CRect& r);
    void DrawOverlay(Gdiplus::Graphics& g, const CRect& r);
    void DrawNow();
    void Step(int by);
    void RestartCursorTimer();
    void UpdateCursor();
    void PostKey(UINT key);
    void RunMenu(CPoint screenPoint);
    void ChooseBackgroundColor();
    void SetWallpaper();

    COLORREF m_bgColor = 0xFFFFFF;
    std::vector<std::string> m_files;
    int m_index = 0;
    unsigned m_duration = 3000;
    int64_t m_lastChange = 0;
    int m_changeType = 1;
    int m_stretchType = kShowSmallSide;
    bool m_titleOn = false, m_exifOn = false;
    bool m_running = false, m_paused = false;
    int m_step = -1;
    bool m_fullScreen = false;
    bool m_editAllowed = false, m_editRequested = false;
    bool m_busy = false;
    float m_zoom = 1.0f;
    CPoint m_pan{0, 0};
    int m_minX = 0, m_minY = 0, m_maxX = 0, m_maxY = 0;
    int m_drag = 0;
    CPoint m_press{0, 0}, m_pressPan{0, 0};
    std::string m_path;
    PhotoExifInfo m_exif;
    BitmapEx m_photo, m_previous;
    BitmapEx m_buffer;  // the composition buffer of transitions
    CMciAudioPlayer m_player;
    std::string m_musicPath;
    bool m_musicAutoPlay = false;
    int m_musicLoops = 0;
    bool m_cursorVisible = true, m_menuOpen = false;
    int64_t m_menuClosed = 0;
    bool m_firstMove = true;
    CPoint m_lastMove{-1, -1};
    bool m_closing = false;
};
