#include "lumidrafts/common/framework_seams.h"

#include "lumidrafts/common/framework_window_system.h"
#include "lumidrafts/common/shell_util.h"
#include "lumidrafts/common/trace_log.h"
#include "lumidrafts/platform/folder_dialog.h"
#include "lumidrafts/platform/imaging/imaging_log.h"

void InstallFrameworkDialogs() { SetFolderChooser(&AfxBrowseForFolder); }

void InstallFrameworkWindowSystem() { SetWindowSystem(&FrameworkWindowSystem()); }

void InstallImagingTraceLog() {
    SetImagingLogSink([](const char* line) { TraceLog("%s", line); });
}

void InstallFrameworkSeams() {
    InstallFrameworkDialogs();
    InstallFrameworkWindowSystem();
    InstallImagingTraceLog();
}
