// Whether the calling thread is the main (UI) thread.
#pragma once

// True on the thread that ran the program's start-up (static initialisation and main),
// which is the UI thread; false on every other thread.
bool is_main_thread();
