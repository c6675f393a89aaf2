// Posting functions to the UI thread through a replaceable poster.
#pragma once

#include <cstdint>
#include <functional>

// Posting work to the UI thread. The platform layer installs the poster that feeds the
// UI thread's work queue; tests install one they run themselves.
class ui_poster {
public:
    virtual ~ui_poster() = default;
    // Queues fn to run on the UI thread once delay_ms have passed (0: as soon as the UI
    // thread reaches it). Called from any thread; returns at once.
    virtual void post(std::function<void()> fn, int32_t delay_ms) = 0;
};

// Installs the process-wide poster (null uninstalls it). Posts made while none is
// installed are kept, in order, and handed to the next poster installed, so no work and
// none of the memory it owns is lost. Once this returns, the previous poster is no longer
// called.
void set_ui_poster(ui_poster* poster);

// Queues fn(arg) on the UI thread; fn owns whatever arg needs freeing.
void px_post_callback(void (*fn)(void*), void* arg, int32_t delay_ms);

// Queues a copy of fn on the UI thread.
void px_post_function(std::function<void()> fn, int32_t delay_ms);
