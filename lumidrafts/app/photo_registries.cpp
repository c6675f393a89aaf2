/*
 * Holds two process-wide pointers, neither owned nor locked; a setter simply replaces the earlier
 * one, so the last registration counts.
 */
#include "lumidrafts/app/photo_registries.h"

namespace {

BitmapExEditorInterface* g_editor = nullptr;
BitmapExPrintInterface* g_printer = nullptr;

}  // namespace

void SetBitmapExEditor(BitmapExEditorInterface* editor) { g_editor = editor; }
BitmapExEditorInterface* GetBitmapExEditor() { return g_editor; }
void SetBitmapExPrinter(BitmapExPrintInterface* printer) { g_printer = printer; }
BitmapExPrintInterface* GetBitmapExPrinter() { return g_printer; }
