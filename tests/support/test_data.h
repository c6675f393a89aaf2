// Where the tests' fixture files are: tests/data of the source tree.

#pragma once

#include <string>

namespace support {

// Only one file of the tests is compiled with the source folder's path, so that clones in other
// folders share the compiler cache for the rest.
std::string test_data_dir();

}  // namespace support
