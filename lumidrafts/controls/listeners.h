// The interfaces through which the custom controls report to their owners: actions with a
// string event and argument, dropped files, menu commands, mouse steps and OLE drag and drop.
#pragma once

#include "lumidrafts/platform/ole_drop.h"
#include "lumidrafts/platform/wnd.h"

#include <string>
#include <vector>

// Owners inherit these beside their window class and are never deleted through them, hence the
// protected, non-virtual destructors.
class CActionListener {
public:
    virtual void OnAction(CWnd* source, const std::string& event, const std::string& argument) = 0;

protected:
    ~CActionListener() = default;
};

class CDropListener {
public:
    // Called only when at least one path was read.
    virtual void OnDropFiles(CWnd* source, const std::vector<std::string>& paths) = 0;

protected:
    ~CDropListener() = default;
};

class CMenuListener {
public:
    virtual void OnMenuCommand(CWnd* source, const std::string& command, const std::string& argument) = 0;

protected:
    ~CMenuListener() = default;
};

class CMouseListener {
public:
    virtual void OnMouseMove(CWnd* source) = 0;
    virtual void OnButtonUp(CWnd* source) = 0;
    virtual void OnButtonDown(CWnd* source) = 0;

protected:
    ~CMouseListener() = default;
};

// Implemented by the window that owns a drop target; points are in its client coordinates.
class CTavixDropTargetHandler {
public:
    virtual CWnd* GetDropWindow() = 0;
    virtual DROPEFFECT OnDragEnter(COleDataObject* data, DWORD keyState, CPoint point) = 0;
    virtual DROPEFFECT OnDragOver(COleDataObject* data, DWORD keyState, CPoint point) = 0;
    virtual BOOL OnDrop(COleDataObject* data, DROPEFFECT dropEffect, CPoint point) = 0;
    virtual void OnDragLeave() = 0;

protected:
    ~CTavixDropTargetHandler() = default;
};
