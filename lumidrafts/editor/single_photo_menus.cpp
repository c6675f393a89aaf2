// The filter, brightness and colour, file and zoom menus.
#include "lumidrafts/editor/single_photo_dlg.h"

// Not built yet: the commands do nothing.
void CSinglePhotoDlg::ShowFilterMenu() {}
void CSinglePhotoDlg::OnBrightPack() {}
void CSinglePhotoDlg::ShowFileMenu() {}
void CSinglePhotoDlg::ShowZoomMenu() {}
