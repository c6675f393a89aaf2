// Picture, clip-art and symbol objects and the object properties.
#include "lumidrafts/editor/single_photo_dlg.h"

// Not built yet: the commands do nothing.
void CSinglePhotoDlg::OnInsertPicture() {}
void CSinglePhotoDlg::OnInsertClipArt() {}
void CSinglePhotoDlg::OnInsertSymbol() {}
void CSinglePhotoDlg::OnObjectProperties() {}
