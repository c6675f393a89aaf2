/*
 * Finds a compiled-in file by scanning the resource table until both name and type match.
 */
#include "lumidrafts/common/resources.h"

bool FindBuiltInResource(const std::string& name, const std::string& type, const unsigned char*& data,
                         std::size_t& size) {
    for (const BuiltInResource* r = BuiltInResourceTable(); r->name; ++r) {
        if (name == r->name && type == r->type) {
            // An empty entry ends the search with data and size left untouched.
            if (*r->size == 0) return false;
            data = r->data;
            size = *r->size;
            return true;
        }
    }
    return false;
}
