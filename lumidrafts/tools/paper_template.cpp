#include "lumidrafts/tools/paper_template.h"

#include <algorithm>

int PaperTemplate::SpacingOption() const { return std::clamp(m_resource->GetSpacing(), 0, 2); }

std::unique_ptr<PaperTemplate> CreatePaperTemplate(int, const PaperResource*) { return nullptr; }

void DrawMonthBlock(const PaperResource*, Gdiplus::Graphics*, int, int, float, float, float, bool, bool) {}

MonthBlockCells MonthBlockLayout(int, int, bool) { return {}; }
