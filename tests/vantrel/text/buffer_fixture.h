#pragma once

// A text buffer with one selection over the demo grammar, and a clock the test moves.

#include <cstdint>
#include <string>
#include <vector>

#include "core/command.h"
#include "core/inline_buffer.h"
#include "core/utf.h"
#include "core/value.h"
#include "support/demo_grammar.h"
#include "vantrel/text/text_buffer.h"
#include "vantrel/text/text_buffer_selection.h"

struct test_clock {
    static inline int64_t now = 1000000;
    static int64_t read() { return now; }
};

struct BufferFixture {
    BufferFixture() {
        buffer->storage().setSyntax(make_demo_syntax());
        buffer->setClock(&test_clock::read);
        test_clock::now = 1000000;
    }

    std::string text() { return utf32_to_utf8(usubstring(buffer->allText())); }
    void load(const std::string& t) {
        buffer->insertCharacters(0, utf8_to_utf32(t), true);
        buffer->clearUndo();
    }
    // The selection as (a, b) pairs.
    std::vector<std::pair<int64_t, int64_t>> carets() const { return ends(selection->regions()); }
    static std::vector<std::pair<int64_t, int64_t>> ends(const RegionSet& set) {
        std::vector<std::pair<int64_t, int64_t>> out;
        for (const Region& r : set) out.emplace_back(r.a, r.b);
        return out;
    }
    void select(std::initializer_list<std::pair<int64_t, int64_t>> regions) {
        RegionSet& set = selection->mutableRegions();
        set.clear();
        for (auto [a, b] : regions) set.add(Region(a, b));
    }

    // What a typing command does: one edit group that inserts at every caret and leaves the
    // carets behind the text.
    void type(const std::string& characters) {
        buffer->beginEdit(substring(typing_command(characters)));
        const std::u32string t = utf8_to_utf32(characters);
        for (size_t i = selection->regions().size(); i-- > 0;) buffer->replaceCharacters(selection->regions()[i], t);
        buffer->endEdit(true, false);
    }
    static std::string typing_command(const std::string& characters) {
        inline_buffer text;
        return format_command("insert", value::object_t{{"characters", value(characters)}}, text).str();
    }
    // A command that only moves the carets.
    void move_to(int64_t offset, const char* command = "move") {
        buffer->beginEdit(command);
        select({{offset, offset}});
        buffer->endEdit(true, false);
    }

    SP<TextBuffer> buffer{new TextBuffer(nullptr, nullptr, nullptr, nullptr)};
    SP<TextBufferSelection> selection{buffer->createSelection()};
};
