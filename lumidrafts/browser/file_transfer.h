// Copying or moving photos into a folder (a thumbnail list's folder, a folder of the tree)
// through the undoable shell operations, asking before a name already there is replaced.
#pragma once

#include "lumidrafts/platform/ole_drop.h"

#include <cstdint>
#include <string>
#include <vector>

class CWnd;

// JoinPath(folder, GetFileName(source)) for each source, in order; out is emptied first.
void MakeTargetPaths(const std::vector<std::string>& sources, const std::string& folder, std::vector<std::string>& out);

// Each source goes into the folder under its own name (operation FO_COPY or FO_MOVE). A name the
// folder already holds is replaced only when the user says so, and the file there goes to the
// trash first; otherwise that source is skipped, or the rest as well when the user stops. A
// source that already is the file there is left alone. True when every source arrived.
bool TransferFilesInto(const std::vector<std::string>& sources, const std::string& folder, int operation, CWnd* owner);

// Whether the files may be dropped into the folder: every one exists, is no folder, is a photo
// the lists show and does not lie in that folder already. False for no files or no folder.
bool CanDropFilesInto(const std::vector<std::string>& files, const std::string& folder);

// The private drag format of the thumbnail lists: four bytes, the stamp of the dragging list.
UINT ThumbListDragFormat();

// A drag started by a list of this process, known while it runs: over a window the drag's bytes
// have not come yet, so the targets of this process read its files and stamp from here.
void SetActiveThumbDrag(uint32_t stamp, const std::vector<std::string>& files);
void ClearActiveThumbDrag();

// The files of a drag: known (the bytes came, or the drag is this process's own), offered but
// not yet known (checked again at the drop), or none offered.
enum class DraggedFiles { None, Known, Unknown };
DraggedFiles ReadDraggedFiles(COleDataObject* data, std::vector<std::string>& files);
// The stamp the drag carries; false when it carries none that can be read yet.
bool ReadDragStamp(COleDataObject* data, uint32_t& stamp);

// The effect of a drop for the held keys (MK_SHIFT, MK_CONTROL, MK_ALT): none or Shift moves,
// Ctrl alone copies, anything else nothing.
DROPEFFECT DropEffectForKeys(DWORD keyState);
