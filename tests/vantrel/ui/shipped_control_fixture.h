#pragma once

// A text control on a buffer lexed by the shipped packages' grammars, with their preferences'
// meta information, measured with the mock canvas.

#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "support/shipped_packages.h"
#include "support/test_settings_files.h"
#include "text_control_fixture.h"
#include "ui/name_order.h"
#include "vantrel/text/meta_info.h"
#include "vantrel/text/syntax/syntax_manager.h"
#include "vantrel/text/syntax_loader.h"

struct shipped_control_fixture : testing::Test {
    shipped_control_fixture() {
        support::add_every_shipped_package(packages);
        manager = std::make_unique<SyntaxManager>(&packages, &settings_files, nullptr);
        loader = std::make_unique<SyntaxLoader>(&packages, manager.get());
        meta = std::make_unique<MetaInfoManager>(&packages);
        buffer = SP<TextBuffer>(new TextBuffer(loader.get(), nullptr, meta.get(), nullptr));
        text_control_environment env;
        env.meta_info_manager = meta.get();
        control = SP<vantrel_text_control>(new vantrel_text_control(buffer, env, &canvas, &services));
        control->view()->setSettings(SP<settings>(new settings(value(value::object_t{}))));
    }

    // Empties the buffer and gives it the grammar, then the text, outside any undo edit.
    void load_text(const std::string& syntax, const std::u32string& text) {
        buffer->storage().setSyntax(loader->getSyntax(syntax));
        buffer->clear(false);
        buffer->insertCharacters(0, text, true);
        buffer->clearUndo();
    }

    test_packages packages{compare_package_names};
    test_settings_files settings_files{packages};
    std::unique_ptr<SyntaxManager> manager;
    std::unique_ptr<SyntaxLoader> loader;
    std::unique_ptr<MetaInfoManager> meta;
    mock_view_services services;
    MockCanvas canvas;
    SP<TextBuffer> buffer;
    SP<vantrel_text_control> control;
};
