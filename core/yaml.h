// YAML parsing into value.
#pragma once

#include <cstdint>
#include <string>

#include "core/substring.h"
#include "core/value.h"

// Reads the first YAML document of text into target, every node with its 0-based line and
// column. The text must begin with the "%YAML" directive. On failure target is left as it
// was and the outs (each may be null) receive the position and text of the error.
bool parse_yaml(substring text, value& target, int32_t* line = nullptr, int32_t* column = nullptr,
                std::string* message = nullptr);
