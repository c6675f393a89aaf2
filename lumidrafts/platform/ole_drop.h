// Drag and drop over GTK's: the data of a drag by format (COleDataObject), the drop target a
// window registers (COleDropTarget) and a source of data for the clipboard and for drags
// (COleDataSource).
#pragma once

#include "lumidrafts/platform/clipboard.h"

#include <map>
#include <string>

typedef DWORD DROPEFFECT;
enum : DROPEFFECT {
    DROPEFFECT_NONE = 0,
    DROPEFFECT_COPY = 1,
    DROPEFFECT_MOVE = 2,
    DROPEFFECT_LINK = 4,
    DROPEFFECT_SCROLL = 0x80000000,
};

class COleDataObject {
public:
    // The formats a drag offers; their bytes come with the drop.
    BOOL IsDataAvailable(CLIPFORMAT format) const;
    // A new global memory block of the format's data (the caller frees it); null when the data
    // is not there (yet).
    HGLOBAL GetGlobalData(CLIPFORMAT format) const;
    // Filled by the drop target: a format offered, and its bytes in the form of its GTK target.
    void Offer(UINT format, const std::string& target);
    void SetBytes(UINT format, const std::string& bytes);
    bool HasBytes(UINT format) const { return m_bytes.count(format) != 0; }
    const std::map<UINT, std::string>& Offered() const { return m_offered; }

private:
    std::map<UINT, std::string> m_offered;  // format to target name
    std::map<UINT, std::string> m_bytes;
};

class COleDropTarget {
public:
    virtual ~COleDropTarget();
    // Makes the window a drop target; false when it has no widget or is registered already.
    BOOL Register(CWnd* window);
    void Revoke();
    CWnd* GetWindow() const { return m_window; }

    virtual DROPEFFECT OnDragEnter(CWnd* window, COleDataObject* data, DWORD keyState, CPoint point);
    virtual DROPEFFECT OnDragOver(CWnd* window, COleDataObject* data, DWORD keyState, CPoint point);
    virtual void OnDragLeave(CWnd* window);
    virtual BOOL OnDrop(CWnd* window, COleDataObject* data, DROPEFFECT effect, CPoint point);

    // The steps of a drag over the window, as the GTK handlers drive them (tests too): the
    // first move enters, later ones go over; the effect asked is the one the target returned.
    DROPEFFECT DragMove(COleDataObject* data, DWORD keyState, CPoint point);
    void DragLeave();
    BOOL Drop(COleDataObject* data, CPoint point);

private:
    CWnd* m_window = nullptr;
    GtkWidget* m_widget = nullptr;
    bool m_inside = false;
    DROPEFFECT m_lastEffect = DROPEFFECT_NONE;
    COleDataObject m_data;
    size_t m_waiting = 0;
    CPoint m_dropPoint;
    friend struct DropTargetSignals;
};

class COleDataSource {
public:
    virtual ~COleDataSource();
    // The source owns the memory from here.
    void CacheGlobalData(CLIPFORMAT format, HGLOBAL memory);
    // Puts every cached format on the clipboard, which then owns the memory; false when the
    // clipboard could not be opened (the source keeps its data).
    BOOL SetClipboard();
    void Empty();
    // Drags the cached formats from the widget under the current mouse event (else the focus
    // window) and runs until the drag ends: the effect the drop target took, one of the allowed
    // ones, or DROPEFFECT_NONE when the drag was cancelled, refused or could not start. The
    // source keeps its data.
    DROPEFFECT DoDragDrop(DWORD allowedEffects = DROPEFFECT_COPY | DROPEFFECT_MOVE | DROPEFFECT_LINK,
                          const RECT* startRect = nullptr, void* dropSource = nullptr);

private:
    std::map<UINT, HGLOBAL> m_cache;
};
