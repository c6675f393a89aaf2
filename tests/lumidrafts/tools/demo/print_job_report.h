// What the printing test windows tell about a print job driven by real X input: "dialog options
// XID 1582 X Y 1 X Y" (the copies edit and OK) each time the print options dialog comes up, and
// "message TEXT" for each message the job gives (its lines joined by " | "), answered with OK.
#pragma once

#include "lumidrafts/platform/dialog.h"
#include "lumidrafts/tools/photo_print_info.h"

#include "tests/lumidrafts/dialogs/demo/demo_report.h"

#include <string>

inline void ReportPrintJobs() {
    AfxSetMessageBoxTestHook([](const std::string& text, UINT) {
        std::string line;
        for (char c : text) line += c == '\n' ? std::string(" | ") : std::string(1, c);
        Tell("message " + line);
        return IDOK;
    });
    Every(50, [] {
        static HWND told = nullptr;
        CPrintOptionDlg* dialog = FindShownDialog<CPrintOptionDlg>();
        if (dialog == nullptr || dialog->GetSafeHwnd() == told) return;
        told = dialog->GetSafeHwnd();
        ReportWhenShown(new DialogReport{"options", dialog, {CPrintOptionDlg::kCopiesId, IDOK}});
    });
}
