// File drops: the OLE drop target that forwards drags to its window's handler, and the list and
// bare window that hand dropped files to a drop listener.
#pragma once

#include "lumidrafts/controls/listeners.h"
#include "lumidrafts/platform/list_view.h"
#include "lumidrafts/platform/ole_drop.h"
#include "lumidrafts/platform/wnd.h"

// Told of each drag step after the handler, with the handler's effect, so that a drag image
// can show what the window chose. The desktop draws drag images itself here, so the target
// has none unless one is installed.
class CDragImageHelper {
public:
    virtual ~CDragImageHelper() = default;
    virtual void DragEnter(CWnd* window, COleDataObject* data, CPoint point, DROPEFFECT effect) = 0;
    virtual void DragOver(CPoint point, DROPEFFECT effect) = 0;
    virtual void Drop(COleDataObject* data, CPoint point, DROPEFFECT effect) = 0;
    virtual void DragLeave() = 0;
};

class CTavixDropTarget : public COleDropTarget {
public:
    CTavixDropTarget() = default;
    ~CTavixDropTarget() override;

    // False, changing nothing, when a handler is registered already.
    bool Register(CTavixDropTargetHandler* handler);
    // Takes ownership of the drag-image helper; only before the first drag.
    void SetDragImageHelper(CDragImageHelper* helper);
    CTavixDropTargetHandler* GetHandler() const { return m_handler; }

    DROPEFFECT OnDragEnter(CWnd* window, COleDataObject* data, DWORD keyState, CPoint point) override;
    DROPEFFECT OnDragOver(CWnd* window, COleDataObject* data, DWORD keyState, CPoint point) override;
    BOOL OnDrop(CWnd* window, COleDataObject* data, DROPEFFECT effect, CPoint point) override;
    void OnDragLeave(CWnd* window) override;

private:
    CTavixDropTargetHandler* m_handler = nullptr;
    CDragImageHelper* m_dragImage = nullptr;
};

// A list that hands dropped files to its listener.
class CTavixListCtrl : public CListCtrl {
public:
    CTavixListCtrl() = default;
    ~CTavixListCtrl() override = default;
    // After the window exists.
    void EnableDropFiles(CDropListener* listener);

protected:
    void OnDropFiles(HDROP drop) override;

private:
    CDropListener* m_dropListener = nullptr;
};

// A bare window its owner draws on, handing dropped files to its listener.
class CDrawCtrl : public CWnd {
public:
    static constexpr const char* kClassName = "tavix.DrawCtrl";
    CDrawCtrl();
    ~CDrawCtrl() override = default;
    void EnableDropFiles(CDropListener* listener);

protected:
    void OnDropFiles(HDROP drop) override;
    BOOL OnEraseBkgnd(CDC*) override { return TRUE; }

private:
    CDropListener* m_dropListener = nullptr;
};

// Hands the drop's paths to the listener when there is one and a path was read; frees the drop
// in every case.
void DeliverDroppedFiles(CWnd* source, CDropListener* listener, HDROP drop);
