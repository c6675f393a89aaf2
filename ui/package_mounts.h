// The mount lists of the resource loaders: shipped and installed archives, folder packages, cache.
#pragma once

#include <string>
#include <utility>
#include <vector>

#include "core/path_pattern.h"
#include "core/substring.h"

class resource_loader;

using mount_list = std::vector<std::pair<std::string, std::string>>;  // (prefix, disk path)

// The archive scan loader's mounts: the shipped archives in the application folder's
// "Packages", then the data folder's "Installed Packages", whose archives replace shipped ones
// of the same name.
mount_list archive_scan_mounts(substring application_folder, substring data_folder);

// The main loader's mounts: one per package archive the scan lists, in its order, except the
// ignored packages; then the folder packages; then the cache.
mount_list package_mounts(resource_loader& archive_scan, const std::vector<std::string>& ignored_packages,
                          substring packages_folder, substring cache_folder);

// The folder filter that hides ignored packages: each pattern names one package folder directly
// in the packages folder, so folders of the same name inside packages or in the cache stay.
path_filter ignored_package_filter(const std::vector<std::string>& ignored_packages, substring packages_folder);
