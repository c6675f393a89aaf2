// Runs the current test again in a child process (a fresh copy of the test program, or one that
// runs as an unprivileged user) and fails the test with what failed in that child.
#pragma once

#include <string>
#include <vector>

namespace support {

struct child_options {
    std::vector<std::string> env;  // "NAME=value" entries added to (or replacing in) the child's environment
    std::string program_folder;    // when set, the child runs a copy of this program placed in that folder
    bool as_nobody = false;        // the child drops to the user "nobody" before it starts
};

// True in a child started by run_test_in_child.
bool in_test_child();

// In the test program: runs the current test again in a child and returns true once the child has
// ended. The child's failures (its own messages) become this test's, a skip there skips this test,
// and what it made under the temporary folder is removed. In that child: returns false at once, so
// the test goes on to its checks.
bool run_test_in_child(const child_options& options = {});

// For checks that access rights must bind: when this process runs as root, runs the current test
// in a child as the user "nobody" and returns true once it has ended; otherwise returns false and
// the test runs here as it is.
bool run_test_unprivileged();

}  // namespace support
