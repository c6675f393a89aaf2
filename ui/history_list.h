// The most recent strings entered in one input field, newest first, with listeners.
#pragma once

#include <cstdint>
#include <deque>
#include <string>
#include <vector>

#include "core/value.h"

class history_list {
public:
    enum flags : int32_t {
        quiet = 0x1,       // listeners are told false after an add or a load
        unique = 0x2,      // an equal older entry goes when a string is added
        keep_empty = 0x4,  // empty strings are added too
    };
    static constexpr size_t capacity = 128;

    class listener {
    public:
        virtual ~listener() = default;
        virtual void changed(bool loud) = 0;
    };

    explicit history_list(int32_t flags) : flags_(flags) {}

    void add(const std::string& text);
    void clear();
    void add_listener(listener* l) { listeners_.push_back(l); }
    void remove_listener(listener* l);
    // Replaces the entries with the strings of an array (the first is the newest; beyond 128 the
    // oldest go, and with the unique flag repeats); false, leaving the list empty and the
    // listeners untold, for anything else.
    bool load(const value& v);
    value save() const;

    size_t size() const { return entries_.size(); }
    const std::string& operator[](size_t i) const { return entries_[i]; }  // 0 is the newest

private:
    void tell(bool loud);
    int32_t flags_;
    std::deque<std::string> entries_;
    std::vector<listener*> listeners_;
};
