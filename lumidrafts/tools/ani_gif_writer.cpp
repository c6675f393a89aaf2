#include "lumidrafts/tools/ani_gif_writer.h"

const char* AniGifEffectKey(int) { return "anigif.effectnone"; }

AniGifSettings::AniGifSettings() {}
void AniGifSettings::SetCanvasType(int) {}
void AniGifSettings::SetCanvasSize(int, int) {}
void AniGifSettings::SetUserSize(int, int) {}
void AniGifSettings::SetRatio(int) {}
void AniGifSettings::SetDelay(int) {}
void AniGifSettings::SetStretchType(int) {}
void AniGifSettings::SetAlignType(int) {}
void AniGifSettings::SetBgColor(COLORREF) {}
int AniGifSettings::GetWidth() const { return 1; }
int AniGifSettings::GetHeight() const { return 1; }

bool AniGifFrame::SetImage(CxImage&, const std::string&) { return false; }
bool AniGifFrame::SetImage(CxImage&, const std::string&, bool) { return false; }
RECT AniGifFrame::Draw(CDC&, int, int, int, int, const AniGifDrawOptions&) { return RECT{0, 0, 0, 0}; }
bool AniGifFrame::CopyToClipboard() const { return false; }
bool AniGifFrame::RotateRight() { return false; }
bool AniGifFrame::RotateLeft() { return false; }

void AniGifFillAlpha(CDC&, const RECT&, COLORREF, int) {}

std::vector<AniGifOutputStep> PlanAniGifOutput(const std::vector<int>&) { return {}; }

bool WriteAnimatedGif(const std::string&, const std::vector<AniGifOutputStep>&, const AniGifRenderer&,
                      CAniGifBuildProgress*, std::string*) {
    return false;
}
