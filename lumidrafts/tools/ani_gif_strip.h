// CAniGifCtrl: the animated GIF tab's frame strip. It owns the canvas settings and the ordered
// frames, shows them as a row of thumbnails with their display times, and carries every list
// operation (selection, drag reordering, adding files and clipboard images, deleting, turning,
// delays, effects, the canvas size rule) and the GIF build over its frames.
#pragma once

#include "lumidrafts/controls/listeners.h"
#include "lumidrafts/tools/ani_gif_writer.h"

#include <memory>
#include <string>
#include <vector>

class CAniGifCtrl;

// Told when a mouse action of the strip changed its selection.
class CAniGifListener {
public:
    virtual void OnAniGifSelChange(CAniGifCtrl* strip) = 0;

protected:
    ~CAniGifListener() = default;
};

class CAniGifCtrl : public CWnd {
public:
    static constexpr const char* kClassName = "tavix.AniGifCtrl";
    static constexpr int kGap = 6;
    static constexpr UINT_PTR kScrollTimer = 1;
    // Drop allowed, drop refused.
    enum : int { kCursorDrop = 2222, kCursorNoDrop = 2230 };
    // Menu item ids: 1-12 the list commands, 100-107 the effects.
    static constexpr int kMenuEffectBase = 100;
    // Above this many canvas pixels the build asks first.
    static constexpr int kLargeCanvasPixels = 307200;

    CAniGifCtrl();
    ~CAniGifCtrl() override;

    BOOL Create(const RECT& rect, CWnd* parent, UINT id);
    void SetCellSize(int width, int height);
    int GetCellWidth() const { return m_cellWidth; }
    int GetCellHeight() const { return m_cellHeight; }
    void SetSelectionListener(CAniGifListener* listener) { m_selectionListener = listener; }
    void SetMenuListener(CMenuListener* listener) { m_menuListener = listener; }
    void SetDropListener(CDropListener* listener) { m_dropListener = listener; }

    AniGifSettings& GetSettings() { return m_settings; }
    const AniGifSettings& GetSettings() const { return m_settings; }
    int GetFrameCount() const { return int(m_frames.size()); }
    AniGifFrame* GetFrame(int index) const;
    const std::vector<int>& GetSelection() const { return m_selection; }
    void SetSelection(const std::vector<int>& selection);
    int GetScrollX() const { return m_scrollX; }
    int GetDropIndex() const { return m_dropIndex; }
    bool IsDragging() const { return m_dragging; }
    bool IsBanding() const { return m_banding; }
    int GetCursorId() const { return m_cursorId; }

    // ---- frame list
    bool AddFiles(const std::vector<std::string>& paths, bool append);
    bool PasteClipboard(bool append);
    // Takes the images over as new frames (append, or before the first selected one); false when
    // none was taken.
    bool AddImages(std::vector<CDibImage>& images, const std::vector<std::string>& paths, bool append);
    void DeleteSelected();
    void ClearAll(bool silent);
    bool MoveSelectedLeft();
    bool MoveSelectedRight();
    bool MoveSelectedTo(int index);
    void RotateSelectedRight();
    void RotateSelectedLeft();
    void SetSelectedDelay(int delay);
    void SetAllDelays(int delay);
    void SetEffect(int effect, bool selectedOnly);
    bool CopyFirstSelected();
    void SetCanvasType(int type);
    std::string GetFramePath(int index) const;

    // ---- queries
    bool HasSelection() const { return !m_selection.empty(); }
    bool HasFrames() const { return !m_frames.empty(); }
    static bool ClipboardHasImage();
    bool CanInsertClipboard() const;
    bool CanMoveLeft() const;
    bool CanMoveRight() const;
    bool IsSelected(int index) const;
    int FirstSelected() const;
    int FirstSelectedDelay() const;
    bool AllHaveEffect(int effect, bool selectedOnly) const;

    // ---- selection moves (false when nothing changed or there are no frames)
    bool SelectPrevious();
    bool SelectNext();
    bool SelectFirst();
    bool SelectLast();
    bool SelectAll();
    void ToggleSelection(int index);
    void MakeSelectionVisible();

    // ---- menus
    void ShowContextMenu();
    void ShowEffectMenu(CWnd* button);
    // The action a context or effect menu item sends (empty for an unknown id).
    static std::string MenuAction(int id, bool effectMenu, std::string* argument);

    // ---- output
    int GetFrameDelay(int i) const;
    int GetFrameEffect(int i) const;
    void PaintFrameStep(CDC& dc, int x, int y, int w, int h, int index, int step, int pattern);
    bool RenderOutputFrame(int index, int step, CDibImage& image);
    bool BuildAnimatedGif(const std::string& path);
    bool ConfirmLargeCanvas();

    // ---- geometry (content coordinates unless said otherwise)
    int GetPitch() const { return m_cellWidth + 2 * kGap; }
    int GetContentWidth() const { return kGap + GetFrameCount() * GetPitch(); }
    // The canvas fitted and centred into an area of that size; false when nothing fits.
    bool FitCanvasRect(int width, int height, RECT& rect) const;
    // Client point tests: the frame index or -1.
    int HitTimeLabel(CPoint point) const;
    int HitThumbnail(CPoint point) const;
    // The rubber band slot of a content x (even: gaps, odd 2i + 1: frame i's middle).
    int BandSlot(int x) const;
    // Frames a band from content x1 to x2 covers, in the order from x1 towards x2.
    std::vector<int> BandFrames(int x1, int x2) const;
    // The drop index for a client point during a drag; -1 when a drop there changes nothing.
    int DropIndexAt(CPoint point) const;
    // One scroll bar request (SB_* codes).
    void Scroll(UINT code, int position);
    // What the window shows, painted into a surface of the client size.
    void PaintStrip(CDC& dc, int width, int height);

protected:
    void OnPaint() override;
    BOOL OnEraseBkgnd(CDC*) override { return TRUE; }
    void OnSize(UINT type, int cx, int cy) override;
    void OnLButtonDown(UINT flags, CPoint point) override;
    void OnLButtonUp(UINT flags, CPoint point) override;
    void OnLButtonDblClk(UINT flags, CPoint point) override;
    void OnMouseMove(UINT flags, CPoint point) override;
    void OnTimer(UINT_PTR id) override;
    void OnKeyDown(UINT key, UINT repeat, UINT flags) override;
    BOOL OnSetCursor(CWnd* window, UINT hitTest, UINT message) override;
    void OnContextMenu(CWnd* window, CPoint screenPoint) override;
    void OnHScroll(UINT code, UINT pos, CScrollBar* bar) override;
    void OnDropFiles(HDROP drop) override;
    UINT OnGetDlgCode() override;

private:
    void Repaint();
    void UpdateScrollBar();
    void SetScrollX(int x);
    void RecomputeCanvas();
    void SetCursorById(int id);
    void EndDrag(CPoint point);
    void EndBand(CPoint point);
    // The band to a client point; flags are the mouse message's MK_* bits.
    void UpdateBand(CPoint point, UINT flags);
    void SelectOnly(int index);
    void Notify();
    void InsertFrames(std::vector<std::unique_ptr<AniGifFrame>>& added, bool append);
    void SendAction(const std::string& action, const std::string& argument);
    int ClientWidth() const;

    AniGifSettings m_settings;
    std::vector<std::unique_ptr<AniGifFrame>> m_frames;
    int m_cellWidth = 96;
    int m_cellHeight = 96;
    int m_scrollX = 0;
    int m_scrollY = 0;
    std::vector<int> m_selection;  // in the order selected
    CPoint m_anchor{0, 0};
    bool m_dragging = false;
    bool m_moved = false;
    int m_dropIndex = -1;
    bool m_banding = false;
    CPoint m_bandEnd{0, 0};
    std::vector<int> m_savedSelection;
    UINT m_bandFlags = 0;
    bool m_acceptsDrops = false;
    int m_cursorId = 0;
    CAniGifListener* m_selectionListener = nullptr;
    CMenuListener* m_menuListener = nullptr;
    CDropListener* m_dropListener = nullptr;
};
