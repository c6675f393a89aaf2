// Object commands.
#include "lumidrafts/editor/single_photo_dlg.h"

// Not built yet: the commands do nothing.
void CSinglePhotoDlg::OnSelectObjects() {}
void CSinglePhotoDlg::OnFreehand() {}
void CSinglePhotoDlg::OnLine() {}
void CSinglePhotoDlg::SetBoxTool(int, bool) {}
void CSinglePhotoDlg::ShowPolygonMenu() {}
void CSinglePhotoDlg::ShowStarMenu() {}
void CSinglePhotoDlg::OnAddText() {}
void CSinglePhotoDlg::OnAddRichText() {}
void CSinglePhotoDlg::OnAddBalloon() {}
void CSinglePhotoDlg::OnDeleteObject() {}
void CSinglePhotoDlg::OnDuplicateObject() {}
void CSinglePhotoDlg::OnObjectForward() {}
void CSinglePhotoDlg::OnObjectBackward() {}
void CSinglePhotoDlg::OnMergeObjects() {}
void CSinglePhotoDlg::OnColourChosen(int) {}
void CSinglePhotoDlg::OnOutlineCheck() {}
void CSinglePhotoDlg::OnLineTypeChange() {}
void CSinglePhotoDlg::OnLineCapChange() {}
void CSinglePhotoDlg::OnOpacitySlider() {}
void CSinglePhotoDlg::OnLineWidthChange() {}
void CSinglePhotoDlg::OnRoundnessChange() {}
