// Geometry and history commands.
#include "lumidrafts/editor/single_photo_dlg.h"

// Not built yet: the commands do nothing.
void CSinglePhotoDlg::ApplyCropRatio() {}
void CSinglePhotoDlg::OnCropRatioChange() {}
void CSinglePhotoDlg::OnCircleCrop() {}
void CSinglePhotoDlg::OnCrop() {}
void CSinglePhotoDlg::OnRotateLeft() {}
void CSinglePhotoDlg::OnRotateRight() {}
void CSinglePhotoDlg::OnMirror() {}
void CSinglePhotoDlg::OnFlip() {}
void CSinglePhotoDlg::OnFreeRotate() {}
void CSinglePhotoDlg::OnResize() {}
void CSinglePhotoDlg::OnRoundPhoto() {}
void CSinglePhotoDlg::OnMargin() {}
void CSinglePhotoDlg::OnBorderLine() {}
void CSinglePhotoDlg::OnMergeFrame() {}
void CSinglePhotoDlg::OnUndo() {}
void CSinglePhotoDlg::OnRedo() {}
void CSinglePhotoDlg::OnRevert() {}
