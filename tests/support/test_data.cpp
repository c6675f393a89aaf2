/*
 * Supplies the fixture folder's path from the TEST_DATA_DIR macro.
 */
#include "support/test_data.h"

namespace support {

std::string test_data_dir() { return TEST_DATA_DIR; }

}  // namespace support
