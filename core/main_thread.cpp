#include "core/main_thread.h"

namespace {

thread_local bool main_thread_flag = false;

// Runs during static initialisation, on the thread that goes on to run main.
struct mark_main_thread {
    mark_main_thread() { main_thread_flag = true; }
} mark_main_thread_at_start_up;

}  // namespace

bool is_main_thread() { return main_thread_flag; }
