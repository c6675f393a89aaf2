/*
 * Compares names without case first and by bytes on a tie, with two package orders that pin one
 * name to the front and another to the back.
 */
#include "ui/name_order.h"

namespace {

// The pins beat the alphabet: "User" against "Zip" gives 1.
int32_t compare_with_ends(substring a, substring b, substring first, substring last) {
    bool a_first = a == first, b_first = b == first;
    if (a_first || b_first) return a_first && b_first ? 0 : (a_first ? -1 : 1);
    bool a_last = a == last, b_last = b == last;
    if (a_last || b_last) return a_last && b_last ? 0 : (a_last ? 1 : -1);
    return compare_names_nocase(a, b);
}

}  // namespace

int32_t compare_names_nocase(substring a, substring b) {
    int32_t r = a.compare_nocase(b);
    return r != 0 ? r : a.compare(b);
}

int32_t compare_package_names(substring a, substring b) { return compare_with_ends(a, b, "Default", "User"); }

int32_t compare_package_archive_names(substring a, substring b) {
    return compare_with_ends(a, b, "Default.quillet-package", "User.quillet-package");
}
