#include "lumidrafts/common/framework_seams.h"

#include "lumidrafts/common/framework_window_system.h"
#include "lumidrafts/common/shell_util.h"
#include "lumidrafts/platform/folder_dialog.h"

void InstallFrameworkDialogs() { SetFolderChooser(&AfxBrowseForFolder); }

void InstallFrameworkWindowSystem() { SetWindowSystem(&FrameworkWindowSystem()); }

void InstallFrameworkSeams() {
    InstallFrameworkDialogs();
    InstallFrameworkWindowSystem();
}
