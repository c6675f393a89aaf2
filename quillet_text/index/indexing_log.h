// The indexing log switch of the process (the session's "log_indexing"): the crawler logs each
// batch while it is on.
#pragma once
#include <atomic>

extern std::atomic<bool> indexing_logging;
