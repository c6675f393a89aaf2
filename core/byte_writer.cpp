#include "core/byte_writer.h"

#include <cstdlib>
#include <cstring>
#include <new>

byte_writer::~byte_writer() {
    if (owns_) std::free(begin_);
}

void byte_writer::make_room(size_t n) {
    size_t used = size();
    if (n > SIZE_MAX / 2 - used) throw std::bad_alloc();
    size_t capacity = this->capacity();
    if (capacity == 0) capacity = 256;
    while (capacity < used + n) capacity *= 2;
    uint8_t* block;
    if (owns_) {
        block = static_cast<uint8_t*>(std::realloc(begin_, capacity));
        if (!block) throw std::bad_alloc();
    } else {
        block = static_cast<uint8_t*>(std::malloc(capacity));
        if (!block) throw std::bad_alloc();
        if (used) std::memcpy(block, begin_, used);
        owns_ = 1;
    }
    begin_ = block;
    cursor_ = block + used;
    end_ = block + capacity;
}

void byte_writer::write(const void* data, size_t n) {
    if (n == 0) return;
    if (static_cast<size_t>(end_ - cursor_) < n) make_room(n);
    std::memcpy(cursor_, data, n);
    cursor_ += n;
}

void byte_writer::write_substring(substring s) {
    write_u32(static_cast<uint32_t>(s.size()));
    write(s.data(), s.size());
}

void byte_writer::write_symbol_list(const std::vector<symbol_location>& symbols) {
    write_u32(static_cast<uint32_t>(symbols.size()));
    for (const auto& s : symbols) {
        write_u32(s.row);
        write_u32(s.column);
        write_string(s.name);
    }
}
