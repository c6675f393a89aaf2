// The undo history of the editing canvas: one entry per stored state of the photo, with a full
// copy only where the state cannot be rebuilt from an earlier copy by replaying operations of one
// class (orientation, region brush, object), and the cursor. Objects are never owned by entries.
#pragma once

#include "lumidrafts/effects/bitmap_ex.h"
#include "lumidrafts/platform/afx_geometry.h"

#include <cstddef>
#include <string>
#include <vector>

class CPhoObj;
class CPhotoFrame;

// One object an operation changed, with its records before and after.
struct ObjectChange {
    CPhoObj* object = nullptr;
    std::string before;
    std::string after;
};

// The description of the shown state, which the canvas keeps and the entries copy.
struct HistoryDescriptor {
    int revision = 0;
    CPhotoFrame* frame = nullptr;
    int frameScale = 100;
    int opCode = 1;
    std::string opParams;
    CPoint objectShift{0, 0};
    bool hasObjectSnapshot = true;
    std::vector<CPhoObj*> objectSnapshot;
    std::vector<ObjectChange> objectChanges;
};

struct HistoryEntry {
    HistoryDescriptor state;
    BitmapEx fullCopy;  // empty unless NeedsFullCopy asked for it
    BitmapEx patchImage;
};

// The operation classes of the codes.
bool IsOrientationCode(int code);  // 2, 3, 4, 5, 6, 8
bool IsRegionBrushCode(int code);  // 77-80
bool IsObjectCode(int code);       // 84-87, 89-94
bool ChangesPhotoSize(int code);   // 2, 3, 4, 21, 63, 64, 65, 67, 76, 81, 82, 83, 88

class CPhotoHistoryManager {
public:
    CPhotoHistoryManager() = default;
    CPhotoHistoryManager(const CPhotoHistoryManager&) = delete;
    CPhotoHistoryManager& operator=(const CPhotoHistoryManager&) = delete;
    virtual ~CPhotoHistoryManager();

    bool CanUndo() const { return m_cursor > 0; }
    int RedoCount() const { return int(m_entries.size()) - m_cursor - 1; }
    bool CanRedo() const { return RedoCount() > 0; }
    int GetCursor() const { return m_cursor; }
    int GetCount() const { return int(m_entries.size()); }
    const HistoryEntry* GetEntry(int index) const;

    bool NeedsFullCopy(int code) const;
    void Push(HistoryEntry* entry);  // drops the redo tail first
    void StepForward();
    void TruncateAfterCursor();
    // Whether the code at the old (new) cursor changes the photo size.
    bool StepBack();
    bool StepNext();
    bool Rebuild(int index, BitmapEx& out) const;
    bool FindObjectSnapshot(int index, std::vector<CPhoObj*>& out) const;
    bool GetUndoState(HistoryDescriptor& state, BitmapEx& photo) const;
    bool GetRedoState(HistoryDescriptor& state, BitmapEx& photo) const;
    void Clear();

    // Past this many bytes of full copies the oldest entries after the first are dropped, while
    // the entry that becomes second is given a full copy and its object snapshot; the cursor
    // moves down with them. The first entry and the last two are never dropped.
    void SetMemoryBudget(size_t bytes) { m_budget = bytes; }
    size_t GetMemoryBudget() const { return m_budget; }
    size_t GetFullCopyBytes() const;

private:
    void KeepWithinBudget();

    std::vector<HistoryEntry*> m_entries;
    int m_cursor = 0;
    size_t m_budget = size_t(512) << 20;
};

// What the pages that host a canvas hear from it.
class CPhotoEditCtrl;
class CPhotoEditListener {
public:
    virtual void OnEditStateChanged(CPhotoEditCtrl* canvas) = 0;
    virtual void OnEditApplied(CPhotoEditCtrl* canvas) = 0;
    virtual void OnDropFiles(CPhotoEditCtrl* canvas, const std::vector<std::string>& paths) = 0;

protected:
    ~CPhotoEditListener() = default;
};
