// Adjustment and filter commands.
#include "lumidrafts/editor/single_photo_dlg.h"

// Not built yet: the commands do nothing.
void CSinglePhotoDlg::BeginThreadedEffect(int) {}
void CSinglePhotoDlg::OnEffectThreadEnd() {}
void CSinglePhotoDlg::OnProgress(int) {}
void CSinglePhotoDlg::ShowProcessingWindow() {}
void CSinglePhotoDlg::CloseProcessingWindow() {}
bool CSinglePhotoDlg::IsProcessingWindowOpen() const { return false; }
void CSinglePhotoDlg::OnSepia() {}
void CSinglePhotoDlg::OnBandicoot() {}
void CSinglePhotoDlg::OnGrayscale() {}
void CSinglePhotoDlg::OnBlackWhite() {}
void CSinglePhotoDlg::OnThreshold() {}
void CSinglePhotoDlg::OnNegative() {}
void CSinglePhotoDlg::OnAutoLevel() {}
void CSinglePhotoDlg::OnSharpen() {}
void CSinglePhotoDlg::OnFilm() {}
void CSinglePhotoDlg::OnSoftGlow() {}
void CSinglePhotoDlg::OnContrastMasking() {}
void CSinglePhotoDlg::ShowCurveDialog() {}
void CSinglePhotoDlg::ShowFilmDialog() {}
void CSinglePhotoDlg::ShowRgbDialog() {}
