// Data files compiled into the program and their lookup by name and type.
#pragma once

#include <cstddef>
#include <string>

// A data file compiled into the program, found by name and type ("IDR_LANG_EN", "TXT").
struct BuiltInResource {
    const char* name;
    const char* type;
    const unsigned char* data;
    const std::size_t* size;
};

// The table of every built-in resource, ended by an entry with a null name.
const BuiltInResource* BuiltInResourceTable();

// The bytes of a resource; false when there is none of that name and type or it is empty.
bool FindBuiltInResource(const std::string& name, const std::string& type, const unsigned char*& data,
                         std::size_t& size);
