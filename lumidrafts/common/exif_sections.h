// The JPEG header entry points: removing a photo's Exif, comment and other metadata sections in
// place, and reading the date it was taken.
#pragma once

#include <cstdint>
#include <string>

// The file's bytes without their Exif, IPTC, XMP, ICC and comment data, when the metadata
// library can rewrite that kind of file; false (output untouched) otherwise.
bool StripExifSections(const std::string& bytes, std::string& stripped);

// Strips the file in place; nonzero once the file was read and, when anything was removed,
// rewritten. A file this process may not write is refused (0).
int RemoveExifSections(const std::string& path);

// Whether the removal is offered for the file: a .jpg, .jpeg or .png whose kind the metadata
// library can rewrite.
bool CanDeleteExifFromFile(const std::string& path);

// The guarded form for the thumbnail list: a .jpg, .jpeg or .png only; a read-only file is made
// writable and with backup a copy goes into the "Originals" subfolder, but only once the
// stripped content is ready, and both are undone when the rewrite fails.
bool DeleteExifFromFile(const std::string& path, bool backup);

// The Exif date of a JPEG as local time in seconds since 1970; -1 without one.
int64_t ReadExifDateTime(const std::string& path);
