// The order of names in catalogues, archive directories and package lists.
#pragma once

#include <cstdint>

#include "core/substring.h"

// The order of names in catalogues, archive directories and package lists: negative, zero or
// positive. File names are case-sensitive here, so names that differ only in letter case sort
// next to each other and are then kept apart by their bytes.
using name_compare_function = int32_t (*)(substring a, substring b);

// Plain order without regard to ASCII case, ties broken by the bytes.
int32_t compare_names_nocase(substring a, substring b);

// Package order: "Default" before every other name, "User" after every other name, the rest
// as compare_names_nocase.
int32_t compare_package_names(substring a, substring b);

// The same order for archive file names: "Default.quillet-package" first,
// "User.quillet-package" last.
int32_t compare_package_archive_names(substring a, substring b);
