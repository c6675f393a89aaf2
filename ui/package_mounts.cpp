/*
 * Builds the (prefix, disk path) lists that resource loaders mount, and the filter for ignored
 * packages. The list from archive_scan_mounts is meant for the loader that package_mounts later
 * receives and searches for archives. Ignored packages are left out in two places: archives here
 * by name, folders through ignored_package_filter by path.
 */
#include "ui/package_mounts.h"

#include <algorithm>

#include "core/arena.h"
#include "core/inline_buffer.h"
#include "core/log.h"
#include "core/path.h"
#include "ui/resource_loader.h"

namespace {

const char archive_extension[] = ".quillet-package";

}  // namespace

mount_list archive_scan_mounts(substring application_folder, substring data_folder) {
    std::string shipped = application_folder.str() + "/Packages";
    std::string installed = data_folder.str() + "/Installed Packages";
    LOG << "zip path: " << shipped;
    LOG << "zip path: " << installed;
    // Both folders share one prefix, so an archive found in both has the same resource path in
    // each.
    return {{"/", shipped}, {"/", installed}};
}

mount_list package_mounts(resource_loader& archive_scan, const std::vector<std::string>& ignored_packages,
                          substring packages_folder, substring cache_folder) {
    std::vector<file_info> archives;
    arena text(4096);
    archive_scan.find_resources(std::string("*") + archive_extension, archives, text);
    mount_list mounts;
    substring extension(archive_extension);
    for (const file_info& a : archives) {
        substring name = path_filename(a.path);
        if (!name.ends_with(extension)) continue;  // the pattern matches without regard to case
        // "Foo.quillet-package" gives the package "Foo", mounted below as "Packages/Foo/".
        std::string package(name.begin(), name.end() - extension.size());
        if (std::find(ignored_packages.begin(), ignored_packages.end(), package) != ignored_packages.end()) continue;
        inline_buffer disk;
        // An archive without a path on disk can't be mounted, so it is passed over.
        if (!archive_scan.get_file_path(a.path, disk)) continue;
        mounts.emplace_back("Packages/" + package + "/", disk.str());
    }
    mounts.emplace_back("Packages/", packages_folder.str());
    mounts.emplace_back("Cache/", cache_folder.str());
    return mounts;
}

path_filter ignored_package_filter(const std::vector<std::string>& ignored_packages, substring packages_folder) {
    path_filter filter;
    for (const std::string& package : ignored_packages)
        filter.exclude.emplace_back(substring(packages_folder.str() + "/" + package));
    return filter;
}
