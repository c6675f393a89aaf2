#include "lumidrafts/common/framework_seams.h"

#include "lumidrafts/common/shell_util.h"
#include "lumidrafts/platform/folder_dialog.h"

void InstallFrameworkDialogs() { SetFolderChooser(&AfxBrowseForFolder); }
