// The dash styles (7) and line-end cap pairs (11) that lines, free-hand strokes and shapes use,
// each with an 85 x 15 preview for the style combo boxes; process-wide, cleaned up at exit.
#pragma once

#include "lumidrafts/common/clean_up.h"
#include "lumidrafts/effects/bitmap_ex.h"

#include <vector>

namespace Gdiplus {
class Pen;
}

// Sets one end of the pen to a cap kind of the cap pairs: 0 flat, 1 rounded, 2 arrowhead,
// 3 notched arrowhead, 4 circle, 5 square, 6 diamond (2-6 filled, in pen widths, flat base);
// other kinds leave the pen flat.
void SetPenCapKind(Gdiplus::Pen* pen, int kind, bool start);

class LineTypes : public CCleanUp {
public:
    static constexpr int kCleanUpPriority = 3;

    static LineTypes* GetInstance(bool create);
    ~LineTypes() override;

    int GetCount() const { return int(m_previews.size()); }
    BitmapEx* GetAt(int index) const;  // none outside the table
    // The dash and gap lengths in pen widths; none outside 0-6 (style 0 has a stored, unused one).
    const float* GetDashPattern(int index) const;
    int GetDashCount(int index) const;  // 0 outside 0-6
    static int GetPreviewWidth() { return 85; }
    static int GetPreviewHeight() { return 15; }

private:
    LineTypes();
    std::vector<BitmapEx*> m_previews;
};

class LineCaps : public CCleanUp {
public:
    static constexpr int kCleanUpPriority = 3;

    static LineCaps* GetInstance(bool create);
    ~LineCaps() override;

    int GetCount() const { return int(m_previews.size()); }
    BitmapEx* GetAt(int index) const;
    // Cap kinds as the pen's cap setter knows them; 0 outside 0-10.
    int GetStartCap(int index) const;
    int GetEndCap(int index) const;
    static int GetDefaultIndex() { return 3; }
    static int GetPreviewWidth() { return 85; }
    static int GetPreviewHeight() { return 15; }

private:
    LineCaps();
    std::vector<BitmapEx*> m_previews;
};
