// The UI thread's message queue over the GLib main context: posting and sending messages to
// windows from any thread, registered messages, timers on an injectable clock, and waits of the
// UI thread that keep serving what workers send to it.
#pragma once

#include "lumidrafts/platform/win_defs.h"

#include <cstdint>
#include <functional>
#include <string>

// Makes the calling thread the UI thread and attaches the framework's source to the default main
// context. Called by the application and by the first window; later calls do nothing.
void AfxInitUiThread();
bool AfxIsUiThread();

// The clock timers run on, in milliseconds; null goes back to the steady clock. Tests install
// their own and advance it, then pump.
void AfxSetUiClock(std::function<int64_t()> clock);
int64_t AfxUiNow();

// Queues the message for the window and returns at once; false (and nothing queued) when the
// handle names no live window. Any thread.
BOOL PostMessage(HWND window, UINT message, WPARAM wParam, LPARAM lParam);
// Carries the message out on the UI thread and returns its result; from another thread it waits
// for the UI thread to serve it. 0 for a handle that names no live window.
LRESULT SendMessage(HWND window, UINT message, WPARAM wParam, LPARAM lParam);
// Any thread: whether the handle names a live window.
BOOL IsWindow(HWND window);

// One number per distinct name, the same for the life of the process; 0 for a null or empty name.
UINT RegisterWindowMessage(const char* name);

// Ends the innermost loop of the application or of a modal dialog with the given code.
void PostQuitMessage(int exitCode);

// Runs one iteration of the UI context (blocking for the next event when mayBlock); true when
// something was dispatched. UI thread only.
bool AfxPumpMessage(bool mayBlock);
// Runs everything that is ready now (messages, due timers, GTK events).
void AfxPumpPending();

// The UI thread waits until done() holds or timeoutMs passes (negative: no bound), serving the
// messages workers send to it meanwhile but nothing else; true when done() held. A worker that
// finishes calls AfxWakeWaiters so that the wait ends at once.
bool AfxWaitServing(const std::function<bool()>& done, int timeoutMs);
void AfxWakeWaiters();

namespace afx::detail {

// The name a registered message number was given for; empty for others.
std::string RegisteredName(UINT id);
// The number of a name registered before, 0 when it was not (registers nothing).
UINT FindRegisteredMessage(const std::string& name);

// Timers of a window, kept by the queue and dropped with the window.
void SetWindowTimer(HWND window, UINT_PTR id, UINT elapseMs);
bool KillWindowTimer(HWND window, UINT_PTR id);
// Drops the window's timers and its posted messages; sends waiting for it return 0.
void ForgetWindow(HWND window);
// Runs one ready sent message, posted message or due timer; false when none was ready.
bool DispatchOne();
// Exit codes of PostQuitMessage go to the innermost registered loop.
void PushLoop(void* loop, int* exitCode);
void PopLoop(void* loop);

}  // namespace afx::detail
