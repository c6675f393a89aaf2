// Shared data held in memory: what a drag carries out of a window.
#include "px/drag.h"

#include "px/backend.h"

namespace {

// The flag is kept apart from the string, so text set to "" still counts as present, while a new
// object reports none.
class memory_shared_data : public px_shared_data {
public:
    bool has_text() const override { return has_text_; }
    std::string get_text() const override { return text_; }
    void set_text(const std::string& text) override {
        text_ = text;
        has_text_ = true;
    }

private:
    std::string text_;
    bool has_text_ = false;
};

}  // namespace

px_shared_data* px_create_shared_data() { return new memory_shared_data; }

// Without a current backend, a non-null source hears px_drop_none at once, before this returns.
void px_do_drag(px_window* window, px_shared_data* data, px_drag_source* source, int32_t allowed_effects) {
    if (px_backend* b = px_current_backend()) b->do_drag(window, data, source, allowed_effects);
    else if (source) source->finish(px_drop_none);
}
