// The tool tip of the custom controls: the framework's tool tip, made on first use as a child of
// the owner, carrying rectangular tools of the owner, each with a text.
#pragma once

#include "lumidrafts/platform/tool_tip_ctrl.h"

class CToolTipExCtrl : public CToolTipCtrl {
public:
    static constexpr int kMaxTipWidth = 400;

    // Replaces a tool of the same owner and id. rect is in the owner's client coordinates.
    void AddToolRect(CWnd* owner, const char* text, const RECT* rect, UINT_PTR id);
    void RemoveTool(CWnd* owner, UINT_PTR id);
    // Makes the window when it does not exist yet; true when it exists.
    bool Create(CWnd* owner);
    bool Exists() const { return GetSafeHwnd() != nullptr; }
};
