#include "core/ui_post.h"

#include "core/critical_section.h"

#include <utility>
#include <vector>

namespace {

struct held_post {
    std::function<void()> fn;
    int32_t delay_ms;
};

struct poster_state {
    critical_section section;  // re-entrant: a poster may log, and logging may post
    ui_poster* poster = nullptr;
    std::vector<held_post> held;
};

// Never destroyed, so that threads still posting while the process exits find it intact.
poster_state& state() {
    static poster_state* s = new poster_state;
    return *s;
}

}  // namespace

void set_ui_poster(ui_poster* poster) {
    poster_state& s = state();
    critical_section_lock lock(s.section);
    s.poster = poster;
    if (!poster) return;
    std::vector<held_post> held = std::move(s.held);
    s.held.clear();
    for (held_post& p : held) poster->post(std::move(p.fn), p.delay_ms);
}

void px_post_function(std::function<void()> fn, int32_t delay_ms) {
    if (!fn) return;
    poster_state& s = state();
    critical_section_lock lock(s.section);
    if (s.poster) s.poster->post(std::move(fn), delay_ms);
    else s.held.push_back({std::move(fn), delay_ms});
}

void px_post_callback(void (*fn)(void*), void* arg, int32_t delay_ms) {
    if (!fn) return;
    px_post_function([fn, arg] { fn(arg); }, delay_ms);
}
