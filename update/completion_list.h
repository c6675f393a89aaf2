// The completion list the editor writes last into the update folder: every file of the new
// build with its length and digest. The installer applies nothing unless it is there and every
// file matches it, so a half-written update folder is never installed.
#pragma once

#include <string>
#include <vector>

#include "update/manifest.h"

// Its name inside the update folder; no manifest may name a file so.
constexpr char completion_list_name[] = ".quillet-update-complete";

// One line per file: the digest, the length and the name, separated by single blanks.
std::string completion_list_text(const std::vector<manifest_file>& files);
// False for any line that does not parse or a name that is not safe.
bool parse_completion_list(const std::string& text, std::vector<manifest_file>& out);
