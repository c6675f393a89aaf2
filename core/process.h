// Starting, waiting for, watching and ending child processes.
#pragma once

#include <cstdint>

// Starting, waiting for, watching and ending other programs, named by their process id.
// Waiting and ending go through a process file descriptor, so a process id the system
// has handed to another process since is never hit while the child we started is known.

uint32_t current_process_id();

// Starts program (a path; no search, no shell) with argv[0..argc-1] passed to it exactly
// as given, the caller's environment and current folder, no descriptors besides standard
// input, output and error, and default signal handling. The process id, 0 on failure
// (also when argc is 0 or less).
uint32_t spawn_process(const char* program, int32_t argc, const char* const* argv);

// Result of wait_for_process.
enum : int32_t { process_ended = 0, process_running = 1, process_wait_failed = 2 };

// Waits at most ms milliseconds (0xffffffff: without limit) for the process to end.
// process_wait_failed when it cannot be opened (no such process) or the wait fails.
int32_t wait_for_process(uint32_t pid, uint32_t ms);

// Calls fn on a detached thread named "process_status" once the process has ended, at once
// when it cannot be opened; not at all when the wait fails.
void watch_process(uint32_t pid, void (*fn)());

// Lowers the processor and disk priority of the calling process (threads started later
// inherit it).
void lower_process_priority();

// Ends the calling process at once, without running exit handlers.
[[noreturn]] void exit_process(int32_t code);

// Kills the process; does nothing when it cannot be opened or has already ended.
void terminate_process(uint32_t pid);
