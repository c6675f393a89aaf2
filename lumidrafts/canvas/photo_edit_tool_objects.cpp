// The objects the stroke tools end in: a free-hand stroke becomes a free-hand object or, drawn
// soon after the last one, another stroke of it; a line becomes a line object.
#include "lumidrafts/canvas/freehand_obj.h"
#include "lumidrafts/canvas/line_obj.h"
#include "lumidrafts/canvas/photo_edit_ctrl.h"
#include "lumidrafts/common/csv_line.h"
#include "lumidrafts/common/string_format.h"

#include <initializer_list>

namespace {

std::string JoinInts(std::initializer_list<int> values) {
    std::vector<std::string> fields;
    for (int value : values) fields.push_back(IntToString(value));
    return JoinCsvLine(fields);
}

}  // namespace

void CPhotoEditCtrl::EndFreehandStroke() {
    if (!HasPhoto()) return;
    const int64_t now = StrokeClockSeconds();
    CPhoObj* top = nullptr;
    // Searching from the back finds the topmost visible object, the one a new stroke may join.
    for (auto it = m_objects.rbegin(); it != m_objects.rend() && top == nullptr; ++it)
        if ((*it)->IsVisible()) top = *it;
    // A stroke joins when nothing can be redone, the last step is an 84, and m_strokeTime is at
    // most 2 seconds old. Lines open step 84 too, so the type test is what keeps the cast below
    // from hitting a line object.
    const bool join = !CanRedo() && m_state.opCode == 84 && top != nullptr && top->GetType() == CPhoObj::kFreehand &&
                      now - m_strokeTime <= 2;
    m_strokeTime = now;
    if (join) {
        static_cast<CFreehandObj*>(top)->AddStroke(m_strokePoints);
        m_strokePoints.clear();
        Invalidate(FALSE);
        return;
    }
    const std::string style = JoinInts({int(m_drawingColour), m_lineWidth, m_lineStyle, m_outline ? 1 : 0,
                                        int(m_outlineColour), m_alphaOn ? 1 : 0, m_alpha});
    auto* object = new CFreehandObj(style, m_strokePoints, std::vector<int>{0});
    m_strokePoints.clear();
    // Until AddObject takes the object this function owns it, so a refused step has to delete it.
    // The step is opened first, while m_objects is still as it was before the stroke.
    if (!OpenStep(84)) {
        delete object;
        return;
    }
    AddObject(object);
    m_state.objectSnapshot = m_objects;
    Refresh(false);
}

void CPhotoEditCtrl::AddLineObject() {
    if (!HasPhoto()) return;
    // The position of each value is its meaning: unlike the free-hand list, this one has the cap
    // after the line style.
    const std::string style = JoinInts({int(m_drawingColour), m_lineWidth, m_lineStyle, m_lineCap, m_outline ? 1 : 0,
                                        int(m_outlineColour), m_alphaOn ? 1 : 0, m_alpha});
    auto* object = new CLineObj(style, m_strokePoints);
    m_strokePoints.clear();
    if (!OpenStep(84)) {
        delete object;
        return;
    }
    AddObject(object);
    m_state.objectSnapshot = m_objects;
    Refresh(false);
}
