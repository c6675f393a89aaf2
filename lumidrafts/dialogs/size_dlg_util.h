// What the crop, rotate, margin, frame line and new photo dialogs share: their texts by key and
// the rows of label, edit and up-down they are laid out in.
#pragma once

#include "lumidrafts/platform/controls.h"
#include "lumidrafts/platform/spin_button_ctrl.h"

#include <string>

class BitmapEx;
class CPhotoEditCtrl;

// The text of a key in the language table; the key itself without a table.
std::string DialogText(const std::string& key);
// A key's text used as a format with one int; a table text whose conversions differ from the
// built-in format's is replaced by it.
std::string DialogFormatInt(const std::string& key, const char* builtIn, int value);

// A right-aligned label at the row's left, width wide; the row is rowHeight high.
void CreateRowLabel(CWnd* dialog, CStatic& label, int id, int x, int y, int width, int rowHeight);
// A digits edit with an up-down at its right edge over the range, its buddy.
void CreateSpinEdit(CWnd* dialog, CEdit& edit, int editId, CSpinButtonCtrl& spin, int spinId, const CRect& rect,
                    int lower, int upper);
// The value clamped to the range, as the dialogs read their edits.
int ReadClampedInt(CWnd* edit, int minimum, int maximum);

// When a previewing dialog closes: the canvas gets the photo back from base, and base takes
// the image the canvas showed last, the dialog's result.
void RestoreCanvasPhoto(CPhotoEditCtrl* canvas, BitmapEx& base);
