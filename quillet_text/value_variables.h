// Variable expansion over a whole value: every string at any depth (array elements and object
// member values; member names stay) is replaced by its expansion, numbers and booleans stay.
#pragma once

#include <functional>
#include <map>
#include <string>

#include "core/value.h"

// The walk itself, with the expansion of one string given; new strings carry no source position.
void expand_strings_in_value(value& v, const std::function<std::string(const std::string&)>& expand);

// One text through the snippet variable expansion (an empty table still runs it).
std::string expand_string_variables(const std::map<std::string, std::string>& variables, const std::string& text);
// Every string of the value through expand_string_variables.
void expand_value_variables(const std::map<std::string, std::string>& variables, value& v);
