// Single-instance hand-over: a second instance passes its command line to the running one over a
// Unix-domain socket and ends; the running one hears of it through the application event handler.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

// True when another instance runs: the block has then been handed to it as far as possible and,
// with acknowledgements above 0, this returned once that many arrived or the other instance
// closed the connection; the caller ends the process. False when this process is the primary
// instance (from here on it receives the blocks of later instances through
// px_application_event_handler::command_line_received on the UI thread), and also when no
// hand-over is possible here (a refused folder, logged).
bool px_hand_over_to_running_instance(const char* block, size_t size, int32_t acknowledgements);

// The largest block handed over; a bigger one is refused on both sides.
constexpr size_t px_hand_over_max_block = size_t(4) << 20;

// The socket's file name: the 32 lower-case hex digits of the MD5 digest of the executable path's
// bytes (case kept: paths that differ in case are two programs), "-", the application name.
std::string px_single_instance_key(const std::string& executable_path, const std::string& application_name);

// The folder of the sockets: $XDG_RUNTIME_DIR, else a folder of our own under the temporary
// folder, made with mode 0700 and used only when it is a directory (not a link) owned by this
// user with mode 0700. Empty, with a message logged, when the folder is refused.
std::string px_single_instance_folder();

// Test seams. The folder to use instead of the one above (empty: back to it).
void px_single_instance_set_folder_for_testing(const std::string& folder);
// The socket path of this program and application name in the folder in use; empty when refused.
std::string px_single_instance_socket_path();
// A primary instance stops listening and removes its socket.
void px_single_instance_stop_for_testing();
