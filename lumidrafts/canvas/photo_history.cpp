/*
 * Keeps the stored states of an edited photo in m_entries and moves m_cursor through them for undo
 * and redo. A cursor inside the list is the index of the shown state; a cursor equal to the count
 * means the shown state has no entry yet. Rebuild takes the nearest full copy at or before an
 * entry and replays the steps that follow it, relying on NeedsFullCopy to ask for a copy where the
 * class of operation changes in a run without one. Push cuts off the redo tail and then trims old
 * entries to the memory budget.
 */
#include "lumidrafts/canvas/photo_history.h"

#include "lumidrafts/common/trace_log.h"

#include <algorithm>
#include <cstdlib>

bool IsOrientationCode(int code) { return code == 2 || code == 3 || code == 4 || code == 5 || code == 6 || code == 8; }

bool IsRegionBrushCode(int code) { return code >= 77 && code <= 80; }

bool IsObjectCode(int code) { return (code >= 84 && code <= 87) || (code >= 89 && code <= 94); }

// Codes 5, 6 and 8 are orientation codes but are absent here: Rebuild replays them as mirror, flip
// and negative, which keep width and height.
bool ChangesPhotoSize(int code) {
    switch (code) {
    case 2:
    case 3:
    case 4:
    case 21:
    case 63:
    case 64:
    case 65:
    case 67:
    case 76:
    case 81:
    case 82:
    case 83:
    case 88: return true;
    default: return false;
    }
}

namespace {

size_t CopyBytes(const BitmapEx& image) {
    // Counts four bytes a pixel, so a 4000 by 3000 copy is 48,000,000 bytes. The casts come before
    // the multiplication so that it is not done in int.
    return image.IsValid() ? size_t(image.GetWidth()) * size_t(image.GetHeight()) * 4 : 0;
}

// The numbers of a region step's parameter text, split at blanks, tabs and line ends.
std::vector<int> ParamNumbers(const std::string& text) {
    std::vector<int> numbers;
    size_t i = 0;
    while (i < text.size()) {
        while (i < text.size() && (text[i] == ' ' || text[i] == '\t' || text[i] == '\r' || text[i] == '\n')) ++i;
        size_t j = i;
        while (j < text.size() && !(text[j] == ' ' || text[j] == '\t' || text[j] == '\r' || text[j] == '\n')) ++j;
        // Blanks at the end of the text leave j equal to i and add nothing, so "10 20 " gives two
        // numbers. A piece that is not numeric still takes its place, as 0.
        if (j > i) numbers.push_back(std::atoi(text.substr(i, j - i).c_str()));
        i = j;
    }
    return numbers;
}

// Repeats one brush step on out. The first four numbers are the left, top, right and bottom of the
// area, and further ones are settings of the tool; with fewer than four the step is passed over
// and out stays as it was. For code 79, "10 10 60 60 3 8" jitters the area from 10,10 to 60,60
// with strength 8.
void ReplayRegionStep(const HistoryEntry& entry, BitmapEx& out) {
    const std::vector<int> n = ParamNumbers(entry.state.opParams);
    if (n.size() < 4) return;
    RECT area{n[0], n[1], n[2], n[3]};
    const int code = entry.state.opCode;
    // This step is not recomputed: its stored result is drawn back at the left and top of the
    // area.
    if (code == 80) {
        BitmapEx patch(entry.patchImage);
        if (!patch.IsValid()) return;
        Gdiplus::Graphics graphics(out.GetGdiplusBitmap(true));
        graphics.DrawImage(patch.GetGdiplusBitmap(true), Gdiplus::REAL(n[0]), Gdiplus::REAL(n[1]));
        return;
    }
    out.SetArea(area);
    if (code == 77) {
        out.RemoveRedEye(50);
    } else if (code == 78) {
        out.RemoveMole(n.size() > 4 && n[4] == 1);
    } else if (code == 79 && n.size() > 5) {
        if (n[4] >= 0 && n[4] <= 2) {
            out.Mosaic(n[5], n[5]);
        } else if (n[4] == 3) {
            out.Jitter(n[5]);
        }
    }
    // Without this the area would still be set on the bitmap that Rebuild hands to the next step
    // or to its caller.
    out.ClearArea();
}

}  // namespace

CPhotoHistoryManager::~CPhotoHistoryManager() { Clear(); }

// The entry stays owned by the history, and the pointer is good only until Push,
// TruncateAfterCursor or Clear deletes that entry.
const HistoryEntry* CPhotoHistoryManager::GetEntry(int index) const {
    return index >= 0 && index < GetCount() ? m_entries[size_t(index)] : nullptr;
}

// Ask before Push: the entry at m_cursor - 1 is taken as the one the new entry will follow. With
// no such entry there is nothing to replay from, so a copy is needed.
bool CPhotoHistoryManager::NeedsFullCopy(int code) const {
    if (m_cursor <= 0 || m_cursor > GetCount()) return true;
    const HistoryEntry* previous = m_entries[size_t(m_cursor - 1)];
    const int prev = previous->state.opCode;
    if (code == 2 && prev == 2) return false;
    if ((IsRegionBrushCode(code) && IsRegionBrushCode(prev)) || (IsObjectCode(code) && IsObjectCode(prev)) ||
        (code != 2 && IsOrientationCode(code) && IsOrientationCode(prev)))
        return false;
    if (code != 2 && !IsOrientationCode(code) && !IsRegionBrushCode(code) && !IsObjectCode(code)) return true;
    // The class changes here, so replay can start only at the previous entry itself. Code 77 after
    // a code 21 entry that holds a copy needs none; after a code 84 entry without a copy it does.
    return !previous->fullCopy.IsValid();
}

// Takes ownership of the entry. With five entries and the cursor at 2, entries 2, 3 and 4 are
// deleted, the new one becomes entry 2 and the cursor moves to 3.
void CPhotoHistoryManager::Push(HistoryEntry* entry) {
    TruncateAfterCursor();
    m_entries.push_back(entry);
    m_cursor += 1;
    KeepWithinBudget();
}

void CPhotoHistoryManager::StepForward() {
    if (m_cursor < GetCount()) m_cursor += 1;
}

void CPhotoHistoryManager::TruncateAfterCursor() {
    while (m_cursor >= 0 && m_cursor < GetCount()) {
        delete m_entries.back();
        m_entries.pop_back();
    }
}

bool CPhotoHistoryManager::StepBack() {
    if (!CanUndo()) return true;
    const int old = m_cursor;
    m_cursor -= 1;
    // The step being undone is the one that led to the old cursor's entry. Without an entry there
    // its code is unknown, and the size is reported as changed.
    return old >= GetCount() || ChangesPhotoSize(m_entries[size_t(old)]->state.opCode);
}

bool CPhotoHistoryManager::StepNext() {
    if (!CanRedo()) return true;
    m_cursor += 1;
    return m_cursor >= GetCount() || ChangesPhotoSize(m_entries[size_t(m_cursor)]->state.opCode);
}

// On failure out is left untouched; this happens for an index outside the list or when no entry up
// to it holds a copy.
bool CPhotoHistoryManager::Rebuild(int index, BitmapEx& out) const {
    if (index < 0 || index >= GetCount()) return false;
    const HistoryEntry* entry = m_entries[size_t(index)];
    if (entry->fullCopy.IsValid()) {
        out = entry->fullCopy;
        return true;
    }
    int base = index - 1;
    while (base >= 0 && !m_entries[size_t(base)]->fullCopy.IsValid()) --base;
    if (base < 0) return false;
    out = m_entries[size_t(base)]->fullCopy;
    if (base + 1 > index) return true;
    // The first step after the copy decides how the whole run is replayed. Object steps match
    // neither branch, so for them the photo is the copy as it stands.
    const int firstCode = m_entries[size_t(base + 1)]->state.opCode;
    if (IsRegionBrushCode(firstCode)) {
        for (int i = base + 1; i <= index; ++i) {
            const HistoryEntry& step = *m_entries[size_t(i)];
            if (IsRegionBrushCode(step.state.opCode)) ReplayRegionStep(step, out);
        }
    } else if (IsOrientationCode(firstCode)) {
        // The run is folded into at most one reflection, one rotation and one negative, however
        // long it is. turns counts quarter turns to the left, a right turn being three of them.
        // Reflections are applied before the rotation, so one that follows an odd number of turns
        // swaps its axis: code 3 then 5 gives Flip followed by RotateLeft.
        int turns = 0;
        bool mirror = false, flip = false, negative = false;
        for (int i = base + 1; i <= index; ++i) {
            const int code = m_entries[size_t(i)]->state.opCode;
            if (code == 3) {
                turns += 1;
            } else if (code == 4) {
                turns += 3;
            } else if (code == 5) {
                (turns % 2 == 0 ? mirror : flip) ^= true;
            } else if (code == 6) {
                (turns % 2 == 0 ? flip : mirror) ^= true;
            } else if (code == 8) {
                negative = !negative;
            }
        }
        // Both reflections together equal a half turn. Codes 5, 6 and 3 give turns 1 + 2 = 3, a
        // single RotateRight.
        if (mirror && flip) {
            mirror = flip = false;
            turns += 2;
        }
        if (mirror) out.Mirror();
        if (flip) out.Flip();
        switch (turns % 4) {
        case 1: out.RotateLeft(); break;
        case 2: out.Rotate180(); break;
        case 3: out.RotateRight(); break;
        default: break;
        }
        if (negative) out.Negative();
    }
    return true;
}

bool CPhotoHistoryManager::FindObjectSnapshot(int index, std::vector<CPhoObj*>& out) const {
    if (index >= GetCount()) index = GetCount() - 1;
    // Entries without a snapshot share the nearest earlier one. A negative index finds nothing and
    // leaves out unchanged.
    for (int i = index; i >= 0; --i) {
        const HistoryEntry* entry = m_entries[size_t(i)];
        if (entry->state.hasObjectSnapshot) {
            out = entry->state.objectSnapshot;
            return true;
        }
    }
    return false;
}

namespace {

void CopyState(const CPhotoHistoryManager& history, int index, HistoryDescriptor& state) {
    const HistoryEntry* entry = history.GetEntry(index);
    const HistoryDescriptor& from = entry->state;
    state.revision = from.revision;
    state.frame = from.frame;
    state.frameScale = from.frameScale;
    state.opCode = from.opCode;
    state.opParams = from.opParams;
    state.objectShift = from.objectShift;
    state.hasObjectSnapshot = from.hasObjectSnapshot;
    state.objectSnapshot.clear();
    if (from.hasObjectSnapshot) {
        state.objectSnapshot = from.objectSnapshot;
    } else {
        // The list is filled from an earlier entry while hasObjectSnapshot stays false, so the
        // flag still tells whether this entry stored its own.
        history.FindObjectSnapshot(index, state.objectSnapshot);
    }
    state.objectChanges = from.objectChanges;
}

}  // namespace

bool CPhotoHistoryManager::GetUndoState(HistoryDescriptor& state, BitmapEx& photo) const {
    if (!CanUndo()) return false;
    // Rebuilding into a local bitmap leaves photo and state unchanged on failure. The cursor does
    // not move here; StepBack does that.
    BitmapEx rebuilt;
    if (!Rebuild(m_cursor - 1, rebuilt)) return false;
    photo.TakeFrom(rebuilt);
    CopyState(*this, m_cursor - 1, state);
    return true;
}

bool CPhotoHistoryManager::GetRedoState(HistoryDescriptor& state, BitmapEx& photo) const {
    if (!CanRedo()) return false;
    BitmapEx rebuilt;
    if (!Rebuild(m_cursor + 1, rebuilt)) return false;
    photo.TakeFrom(rebuilt);
    CopyState(*this, m_cursor + 1, state);
    return true;
}

void CPhotoHistoryManager::Clear() {
    for (HistoryEntry* entry : m_entries) delete entry;
    m_entries.clear();
    m_cursor = 0;
}

size_t CPhotoHistoryManager::GetFullCopyBytes() const {
    size_t total = 0;
    for (const HistoryEntry* entry : m_entries) total += CopyBytes(entry->fullCopy);
    return total;
}

void CPhotoHistoryManager::KeepWithinBudget() {
    // The first entry stays, so that undo can always go back to the photo as loaded; so do the
    // last two: undo pushes the shown state and then needs the one before it.
    int dropped = 0;
    // Each pass removes entry 1. With twelve copies of 48,000,000 bytes and the default budget of
    // 536,870,912, one pass brings 576,000,000 down to 528,000,000 and the loop ends.
    while (GetCount() > 3 && m_cursor >= 3 && GetFullCopyBytes() > m_budget) {
        HistoryEntry* next = m_entries[2];
        // Entry 2 and those after it may be replayed from entry 1 or an earlier copy, so entry 2
        // must become a starting point of its own before entry 1 is deleted.
        if (!next->fullCopy.IsValid()) {
            BitmapEx copy;
            if (!Rebuild(2, copy)) break;
            next->fullCopy.TakeFrom(copy);
        }
        // The snapshot entry 2 relies on may be held by entry 1, so it is copied over first.
        if (!next->state.hasObjectSnapshot) {
            std::vector<CPhoObj*> snapshot;
            if (FindObjectSnapshot(2, snapshot)) {
                next->state.objectSnapshot = snapshot;
                next->state.hasObjectSnapshot = true;
            }
        }
        // Undo and redo now step between the first entry and this one: it takes over what the
        // dropped step did to the objects.
        const HistoryDescriptor& gone = m_entries[1]->state;
        next->state.objectShift.x += gone.objectShift.x;
        next->state.objectShift.y += gone.objectShift.y;
        for (const ObjectChange& change : gone.objectChanges) {
            auto same = std::find_if(next->state.objectChanges.begin(), next->state.objectChanges.end(),
                                     [&](const ObjectChange& c) { return c.object == change.object; });
            // An object changed by both steps, from A to B and then from B to C, ends up as A to
            // C. One changed only by the dropped step is carried over whole.
            if (same != next->state.objectChanges.end()) same->before = change.before;
            else next->state.objectChanges.push_back(change);
        }
        delete m_entries[1];
        m_entries.erase(m_entries.begin() + 1);
        m_cursor -= 1;
        ++dropped;
    }
    if (dropped > 0)
        TraceLog("undo history: %d step%s dropped after the first, %zu bytes of copies for a budget of %zu.\n", dropped,
                 dropped == 1 ? "" : "s", GetFullCopyBytes(), m_budget);
}
