// Brush and region tools.
#include "lumidrafts/editor/single_photo_dlg.h"

// Not built yet: the commands do nothing.
void CSinglePhotoDlg::ResumeRegionTool() {}
void CSinglePhotoDlg::OnRedEye() {}
void CSinglePhotoDlg::OnMoleRemoval() {}
void CSinglePhotoDlg::OnMosaic() {}
void CSinglePhotoDlg::OnCloneStamp() {}
void CSinglePhotoDlg::OnCloneStampHelp() {}
void CSinglePhotoDlg::OnPaintBrush() {}
void CSinglePhotoDlg::OnEffectBrush() {}
void CSinglePhotoDlg::OnBrushSize(int) {}
void CSinglePhotoDlg::SetBrushSize(int) {}
void CSinglePhotoDlg::OnPickColour() {}
void CSinglePhotoDlg::OnPickBrushColour() {}
