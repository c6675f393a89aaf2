// Layout shared by the dialogs of this folder.
#pragma once

#include "lumidrafts/platform/controls.h"

// OK and Cancel side by side in the bottom right corner of a client area of the given size.
void CreateOkCancelButtons(CWnd* dialog, CSize size, CButton& ok, CButton& cancel);

// A control rectangle given in dialog units (left, top, width, height), in client pixels.
CRect DialogUnitsRect(int left, int top, int width, int height);
