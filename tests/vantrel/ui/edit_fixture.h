#pragma once

// A text control over the demo grammar whose indentation rules come from a small preferences
// file: an increase after a line ending with "{", a decrease for a line starting with "}", a
// braceless if or while indenting the next line only, lines whose text starts with "#" left alone, and
// parentheses counted for bracket balance.

#include <string>
#include <vector>

#include "support/test_packages.h"
#include "text_control_fixture.h"
#include "ui/name_order.h"
#include "vantrel/text/meta_info.h"
#include "vantrel/ui/edit_operations.h"

struct edit_fixture {
    edit_fixture() {
        buffer->storage().setSyntax(make_demo_syntax());
        buffer->setClock([] { return text_control_fixture::clock_now; });
        control =
            SP<vantrel_text_control>(new vantrel_text_control(buffer, text_control_environment{}, &canvas, &services));
        control->view()->setSettings(SP<settings>(new settings(value(value::object_t{}))));
        buffer->setWordSeparators(kDefaultWordSeparators);
    }

    // Sets the text outside the history, with the carets (or regions) given.
    void set_text(const std::u32string& text, std::vector<Region> regions = {Region(0, 0)}) {
        buffer->clear(false);
        buffer->insertCharacters(0, text, true);
        buffer->clearUndo();
        select(std::move(regions));
    }
    void select(std::vector<Region> regions) {
        RegionSet& sel = view()->mutableSel();
        sel.clear();
        for (const Region& r : regions) sel.add(r);
    }
    const SP<TextBufferView>& view() { return control->view(); }
    std::u32string text() { return buffer->allText(); }
    std::vector<int64_t> carets() {
        std::vector<int64_t> out;
        for (const Region& r : view()->sel()) out.push_back(r.b);
        return out;
    }
    RegionSet autows() { return named_region_set(view().get(), auto_whitespace_key); }
    // Types like the keyboard: one edit named like the insert command.
    void type(const std::u32string& text) {
        buffer->beginEdit("insert");
        insert_at_selection(view(), text);
        buffer->endEdit(true);
    }

    test_packages packages{compare_package_names, "vantrel_ui/indent"};
    MetaInfoManager meta{&packages};
    mock_view_services services;
    MockCanvas canvas;
    SP<TextBuffer> buffer{new TextBuffer(nullptr, nullptr, &meta, nullptr)};
    SP<vantrel_text_control> control;
};
