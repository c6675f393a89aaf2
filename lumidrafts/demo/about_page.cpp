#include "lumidrafts/demo/about_page.h"

#include "lumidrafts/app/about_dlg.h"
#include "lumidrafts/app/progress_dlg.h"
#include "lumidrafts/controls/listeners.h"

#include <glib.h>

#include <cstdio>

namespace {

// The owner of the operation: a cancel ends it, and the window with it, once the click is over.
class DemoOperation : public CActionListener {
public:
    void OnAction(CWnd*, const std::string& event, const std::string&) override {
        if (event != "abort") return;
        std::fprintf(stderr, "progress cancelled\n");
        g_idle_add(
            +[](gpointer data) -> gboolean {
                static_cast<CProgressDlg*>(data)->DestroyWindow();
                return G_SOURCE_REMOVE;
            },
            &progress);
    }
    CProgressDlg progress;
};

DemoOperation s_operation;

}  // namespace

CWnd* MakeAboutPage() {
    CProgressDlg& progress = s_operation.progress;
    progress.SetListener(&s_operation);
    if (!progress.Create(CProgressDlg::IDD, nullptr)) return nullptr;
    progress.SetWindowText("Saving the animation");
    progress.SetRange(10);
    progress.SetPos(6);
    progress.SetMessage("Converting frame 6 of 10");
    CRect frame;
    progress.GetWindowRect(&frame);
    progress.MoveWindow(120, 380, frame.Width(), frame.Height());
    progress.ShowWindow(SW_SHOW);
    g_idle_add(
        +[](gpointer) -> gboolean {
            CAboutDlg about(&s_operation.progress);
            about.DoModal();
            std::fprintf(stderr, "about closed\n");
            // The box disabled its owner while it ran, which took the keyboard focus away.
            if (s_operation.progress.GetSafeHwnd() != nullptr) s_operation.progress.GetCancelButton().SetFocus();
            return G_SOURCE_REMOVE;
        },
        nullptr);
    return &progress;
}
