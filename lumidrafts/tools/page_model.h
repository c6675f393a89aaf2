// The page model: one template being filled by the user. Every template element gets a state
// object that draws it and holds what the user put there; the page owns them, its colour,
// margins, vertical stretch and selection, and runs the commands on several photo cells at once.
#pragma once

#include "lumidrafts/controls/listeners.h"
#include "lumidrafts/platform/imaging/gdiplus.h"
#include "lumidrafts/tools/page_template.h"

#include <string>
#include <vector>

class CPagePhotoData;
class CPhotoFrame;
class CWnd;

// Drawing modes of the page.
enum PageDrawMode : int {
    kPageDrawOutput = 0,     // saving, clipboard, editor tab: no placeholders, no text boxes
    kPageDrawScreen = 1,     // the page control: placeholders with caption, tracker
    kPageDrawThumbnail = 2,  // template thumbnails: placeholders without caption
};

// The state of one element on a page.
class CPageEntityData {
public:
    CPageEntityData() = default;
    virtual ~CPageEntityData() = default;
    CPageEntityData(const CPageEntityData&) = delete;
    CPageEntityData& operator=(const CPageEntityData&) = delete;

    virtual int GetType() const = 0;
    virtual CPageEntity* GetEntity() const = 0;
    virtual void SetYRatio(double yRatio) { m_yRatio = yRatio; }
    // Shows the element's context menu; true when something was done.
    virtual bool OnContextMenu(CWnd* window, std::string& action) = 0;
    virtual void SetColour(COLORREF colour) = 0;
    // (x, y) is the page origin already moved by half the margin.
    virtual void Draw(Gdiplus::Graphics* graphics, int x, int y, double scale, int inner, int round, int mode) = 0;
    virtual bool IsSelectable() const { return false; }
    virtual int HitTestHandle(int, int, int, int, double) const { return -1; }
    virtual void DrawTracker(Gdiplus::Graphics*, int, int, double, int, int, int) {}
    virtual void BeginDrag() {}
    virtual void Drag(int, int, int, double) {}

    double GetYRatio() const { return m_yRatio; }

protected:
    double m_yRatio = 1.0;
};

class CPageTextData : public CPageEntityData {
public:
    explicit CPageTextData(CPageText* element) : m_element(element) {}
    int GetType() const override { return CPageEntity::kText; }
    CPageEntity* GetEntity() const override { return m_element; }
    bool OnContextMenu(CWnd*, std::string&) override { return false; }
    void SetColour(COLORREF colour) override { m_colour = colour; }
    // Its dotted outline in the screen and thumbnail modes; nothing in output.
    void Draw(Gdiplus::Graphics* graphics, int x, int y, double scale, int inner, int round, int mode) override;

private:
    CPageText* m_element;
    COLORREF m_colour = 0xFFFFFF;
};

class CPageFillData : public CPageEntityData {
public:
    explicit CPageFillData(CPageFill* element) : m_element(element) {}
    int GetType() const override { return CPageEntity::kFill; }
    CPageEntity* GetEntity() const override { return m_element; }
    bool OnContextMenu(CWnd*, std::string&) override { return false; }
    void SetColour(COLORREF colour) override { m_colour = colour; }
    void Draw(Gdiplus::Graphics* graphics, int x, int y, double scale, int inner, int round, int mode) override;

private:
    CPageFill* m_element;
    COLORREF m_colour = 0xFFFFFF;
};

// The frame list's frame of that definition name or index; null for the no-frame entry, an
// unknown name or without a list.
CPhotoFrame* FindPageFrame(const std::string& name);
CPhotoFrame* GetPageFrame(int index);

class CPopupMenu;
// The text of a key of the language table (the key itself without a table).
std::string PageText(const std::string& key);
// The quick filter and vignetting items 100 to 109 of the page's menus; the vignetting item of
// checkedKind (0 to 2; any other value: none) is ticked.
void AppendPageFilterItems(CPopupMenu& menu, bool hasPhoto, bool hasBackup, int checkedKind);

// The window the live frame preview repaints; one process-wide value, set by each frame dialog
// of a page or cell while it is open.
void SetPageFramePreviewWindow(CWnd* window);
CWnd* GetPageFramePreviewWindow();
// Repaints that window at once, when there is one.
void RepaintPageFramePreview();

// The page: one template being filled.
class CPageTemplateData : public CActionListener {
public:
    explicit CPageTemplateData(CPageTemplate* pageTemplate);
    virtual ~CPageTemplateData();
    CPageTemplateData(const CPageTemplateData&) = delete;
    CPageTemplateData& operator=(const CPageTemplateData&) = delete;

    CPageTemplate* GetTemplate() const { return m_template; }
    void SetYRatio(double yRatio);
    double GetYRatio() const { return m_yRatio; }
    // (round(W*s) + m, round(H*s*r) + m).
    Gdiplus::Size GetPageSize(double scale) const;
    Gdiplus::Size GetTemplateSize() const;

    bool HitTestPage(int px, int py, int ox, int oy, double scale) const;
    // The last element state whose element is hit, or -1.
    int HitTestElement(int px, int py, int ox, int oy, double scale) const;
    CPageEntityData* ElementAt(int px, int py, int ox, int oy, double scale) const;
    int GetElementCount() const { return int(m_states.size()); }
    CPageEntityData* GetElementState(int index) const;
    // The photo cells without decoration cells, numbered from 0 here (1 in page files).
    int GetPhotoCellCount() const { return int(m_photoCells.size()); }
    CPagePhotoData* GetPhotoCell(int index) const;

    CPageEntityData* GetSelected() const { return m_selected; }
    // True when the selection changed.
    bool SetSelected(CPageEntityData* state);
    int HitTestSelectedHandle(int px, int py, int ox, int oy, double scale) const;

    void SetBackgroundColour(COLORREF colour);
    COLORREF GetBackgroundColour() const { return m_colour; }
    // Margin and inner margin go together; the page control sets them for blank templates only.
    void SetMargin(int margin) { m_margin = m_inner = margin; }
    int GetMargin() const { return m_margin; }
    int GetInner() const { return m_inner; }
    void SetRound(int round) { m_round = round; }
    int GetRound() const { return m_round; }

    void Draw(Gdiplus::Graphics* graphics, int ox, int oy, double scale, int mode);

    // The folder of the first photo cell's photo file; empty when none came from a file.
    std::string GetFirstPhotoFolder() const;
    void SaveFramesAll();
    void RestoreFramesAll();

    // The selected photo cell when one is selected, else every photo cell.
    std::vector<CPagePhotoData*> GetTargets() const;
    // A command of the filter menu (100 restore, 101-106 filters, 107-109 vignetting) on every
    // target, last first; false for another code.
    bool ApplyFilterCommand(int code);
    // Assigns the frame (null or the list's no-frame entry for none) to every target.
    void AssignFrame(CPhotoFrame* frame);
    // The definition name of the first target's frame, or "empty".
    std::string GetCurrentFrameName() const;

    bool ShowFilterMenu(CWnd* window);
    bool ShowFrameDialog(CWnd* previewWindow, POINT point);
    bool ShowFrameFavourites(CWnd* window);
    // "frameChange" with a decimal frame index: the live preview of the frame dialog.
    void OnAction(CWnd* source, const std::string& event, const std::string& argument) override;

private:
    CPageTemplate* m_template;
    std::vector<CPageEntityData*> m_states;
    std::vector<CPagePhotoData*> m_photoCells;
    CPageEntityData* m_selected = nullptr;
    COLORREF m_colour;
    int m_margin = 0, m_inner = 0, m_round = 0;
    double m_yRatio = 1.0;
};
