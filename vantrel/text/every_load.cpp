#include "vantrel/text/every_load.h"

#include <memory>
#include <utility>

namespace {

struct every_load_entry {
    TextBuffer* buffer;
    const void* owner;
    TextBuffer::callback f;
    bool on_loaded_list = false;
};

// Puts the entry on the loaded list unless it is there already (the status list is told of
// more than loads).
void arm(const std::shared_ptr<every_load_entry>& entry) {
    if (entry->on_loaded_list) return;
    entry->on_loaded_list = true;
    entry->buffer->addLoadedListener(entry->owner, [entry] {
        entry->on_loaded_list = false;
        entry->f();
    });
}

}  // namespace

void addEveryLoadListener(TextBuffer& buffer, const void* owner, TextBuffer::callback f) {
    auto entry = std::make_shared<every_load_entry>(every_load_entry{&buffer, owner, std::move(f)});
    buffer.addStatusListener(owner, [entry] { arm(entry); });
    arm(entry);
}
