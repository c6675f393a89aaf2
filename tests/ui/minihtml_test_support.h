// Fake fonts and images for the mini HTML tests, and a dump of a document's tree.
#pragma once

#include <cmath>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "ui/minihtml_document.h"

// Every byte is half the size wide; ascent 3/4 of the size, descent 1/4.
struct fake_face : minihtml::font_face {
    fake_face(std::string f, float s, int32_t fl) : family(std::move(f)), size(s), flags(fl) {}
    double ascent() override { return size * 0.75; }
    double descent() override { return size * 0.25; }
    double underline_offset() override { return 0; }
    double measure(substring t) override { return double(t.size()) * size / 2; }
    std::string family;
    float size;
    int32_t flags;
};

struct fake_fonts : minihtml::font_factory {
    minihtml::font_face* make_font(substring family, float size, int32_t flags) override {
        ++made;
        return new fake_face(family.str(), size, flags);
    }
    void release_font(minihtml::font_face* face) override {
        ++released;
        delete face;
    }
    int made = 0, released = 0;
};

struct fake_images : minihtml::image_loader {
    vec2 image_size(substring src) override {
        asked.push_back(src.str());
        auto it = sizes.find(src.str());
        return it == sizes.end() ? vec2{20, 20} : it->second;
    }
    std::map<std::string, vec2> sizes;
    std::vector<std::string> asked;
};

// "html(body(p('a' ' ')))": elements by tag with [name=value] attributes, texts quoted.
inline void dump_node(const minihtml::dom_node& n, std::string& out) {
    if (!n.is_element) {
        out += "'" + static_cast<const minihtml::text_node&>(n).text.str() + "'";
        return;
    }
    const auto& e = static_cast<const minihtml::element_node&>(n);
    out += minihtml::atom_name(e.tag).str();
    // Attributes are kept in record order; the dump lists them by name.
    std::map<std::string, std::string> attributes;
    for (auto& [name, v] : e.attributes) attributes[minihtml::atom_name(name).str()] = v.str();
    for (auto& [name, v] : attributes) out += "[" + name + "=" + v + "]";
    if (e.children.empty()) return;
    out += "(";
    for (size_t i = 0; i < e.children.size(); ++i) {
        if (i) out += " ";
        dump_node(*e.children[i], out);
    }
    out += ")";
}

inline std::string dump(const minihtml::document& doc) {
    std::string out;
    if (doc.root()) dump_node(*doc.root(), out);
    return out;
}
