// CPopupMenu: the builder of every context and drop-down menu (text items, separators, nested
// sub-menus and image items), shown beside a window or at the cursor and giving the chosen
// command back; CBitmapMenu draws the image items.
#pragma once

#include "lumidrafts/effects/bitmap_ex.h"
#include "lumidrafts/platform/menu.h"

#include <memory>
#include <string>
#include <vector>

class CBitmapMenu : public CMenu {
public:
    ~CBitmapMenu() override = default;
    // A copy of a valid image becomes an owner-drawn item; an invalid one appends nothing.
    BOOL AppendImageItem(int id, const BitmapEx* image, bool enabled, bool checked);
    void MeasureItem(LPMEASUREITEMSTRUCT item) override;
    void DrawItem(LPDRAWITEMSTRUCT item) override;
    size_t GetImageCount() const { return m_images.size(); }

private:
    std::vector<std::unique_ptr<BitmapEx>> m_images;
};

// Where a menu opens beside an anchor: the screen point and the alignment flags.
struct PopupPlacement {
    int x = 0, y = 0;
    UINT flags = 0;
};
// The placement beside the anchor rectangle within the work area (both on the screen).
PopupPlacement PlacePopupBeside(const RECT& anchor, const RECT& workArea, bool openBeside);

class CPopupMenu {
public:
    CPopupMenu();
    virtual ~CPopupMenu();
    CPopupMenu(const CPopupMenu&) = delete;
    CPopupMenu& operator=(const CPopupMenu&) = delete;

    BOOL AppendItem(int id, const std::string& text, bool enabled = true, bool checked = false);
    BOOL BeginSubMenu(const std::string& text, bool enabled = true);
    // Never pops the root level.
    void EndSubMenu();
    void AppendSeparator();
    void AppendImageItem(int id, const BitmapEx* image, bool enabled = true, bool checked = false);
    // The chosen command id, 0 when dismissed.
    int TrackAt(int x, int y, CWnd* owner, bool noNotify = false);
    int TrackAtCursor(CWnd* owner, bool noNotify = false);
    int TrackAtWindow(CWnd* anchor, CWnd* owner, bool noNotify = false);
    void Clear();

    bool IsBuilt() const { return m_built; }
    CBitmapMenu& GetRoot() { return *m_root; }
    // The menu the next item goes to.
    CBitmapMenu* GetInnermost() const { return m_levels.empty() ? nullptr : m_levels.back(); }

    bool openBeside = false;

private:
    void EnsureRoot();

    std::unique_ptr<CBitmapMenu> m_root;
    std::vector<std::unique_ptr<CBitmapMenu>> m_subMenus;
    std::vector<CBitmapMenu*> m_levels;
    bool m_built = false;
};
