// Writing the editor's own state files (projects, workspaces): whole or not at all, and through
// a symbolic link onto the file it names, so that a link kept elsewhere stays a link. Moving a
// state file that cannot be read out of the way of the next write.
#pragma once

#include <string>

#include "core/substring.h"

// The file a path finally names: each symbolic link in turn replaced by its target (relative
// targets taken from the link's folder). The path itself when it is no link; empty when the
// links run in a loop or deeper than the system allows.
std::string resolve_link_target(const std::string& path);

// Writes bytes into the file the path finally names, through a flushed temporary file renamed
// over it: on failure the old file is left whole and no temporary file stays.
bool write_state_file(const std::string& path, substring bytes);

// Renames the file to the first free "<path>.<tag>-N" (N counted from 1) in its folder, never
// over another file. The new path, or empty when the file could not be moved (errno tells why).
std::string move_aside(const std::string& path, const char* tag);

// Removes what killed state-file writes left in the folder: regular files named as the atomic
// writes name their temporaries (".", the writer's process id in hex, one digit, ".tmp") whose
// writer is no longer running. Every other file stays.
void remove_stale_state_temporaries(const std::string& folder);
