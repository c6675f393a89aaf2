// The symbol index's worker process: the editor's program started with "--crawl" and a crawl
// block name. It opens no window: it loads the packages, computes the index record of every file
// the block hands it, and ends when the block has no more jobs.
#pragma once
#include <cstdint>
#include <string>

struct px_backend;
class TextEnvironment;

// The worker's whole run; the exit code (1 for a bad command line or no platform layer).
int crawl_worker_main(int32_t argc, char** argv, px_backend* backend);

// Appends the index record of the file to out: its size, time and the stamp of the loaded
// syntaxes and preferences, and its indexed symbols (none for empty files, files above 4 MiB,
// and plain text, JSON and YAML).
void crawl_file(TextEnvironment& text, const char* path, std::string& out);
