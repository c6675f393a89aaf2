/*
 * Turns a view's state into a settings object and back, and words the status line. Saving happens
 * in one pass, while restoring has two stages: zoom and the view's own settings are applied at
 * once, and selection, named sets and scroll position wait in two listeners on the buffer, since
 * offsets mean nothing before the text is there. The saved buffer size links both directions:
 * saved offsets are dropped when the text has another length, unless the state forces them. The
 * readers accept null pointers, so a missing key and one of the wrong kind take the same path.
 */
#include "vantrel/text/view_state.h"

#include <cmath>
#include <cstdint>
#include <string>

#include "core/settings.h"
#include "vantrel/text/text_buffer.h"
#include "vantrel/text/text_buffer_selection.h"
#include "vantrel/text/text_buffer_view.h"

namespace {

// An integer, or a double truncated toward zero.
bool read_integer(const value* v, int64_t& out) {
    if (!v) return false;
    if (v->is_int()) {
        out = v->as_int();
        return true;
    }
    // The bound lies just under 2^63 (about 9.223e18), so the cast cannot overflow. NaN and
    // infinity are refused first.
    if (v->is_double() && std::isfinite(v->as_double()) && std::abs(v->as_double()) < 9.2e18) {
        out = int64_t(v->as_double());
        return true;
    }
    return false;
}

// Lets NaN and infinity through, so callers that need a finite number check for it themselves.
bool read_number(const value* v, double& out) {
    if (!v || !v->is_number()) return false;
    out = v->is_int() ? double(v->as_int()) : v->as_double();
    return true;
}

// The result points into the object, which must outlive it.
const value* member(const value& object, const char* key) {
    if (!object.is_object()) return nullptr;
    auto found = object.as_object().find(key);
    return found != object.as_object().end() ? &found->second : nullptr;
}

}  // namespace

value regionsToValue(const RegionSet& regions) {
    value::array_t out;
    out.reserve(regions.size());
    // The ends keep their own order, so a region with a = 9 and b = 4 is written as [9, 4] and
    // keeps its direction when read back.
    for (const Region& r : regions) out.push_back(value(value::array_t{value(r.a), value(r.b)}));
    return value(std::move(out));
}

bool regionsFromValue(const value& v, RegionSet& regions) {
    if (!v.is_array()) return false;
    // Cleared after the kind check, so a value that is not an array leaves the caller's set as it
    // was.
    regions.clear();
    for (const value& pair : v.as_array()) {
        if (!pair.is_array() || pair.as_array().size() != 2) continue;
        int64_t a = 0, b = 0;
        if (!read_integer(&pair.as_array()[0], a) || !read_integer(&pair.as_array()[1], b)) continue;
        regions.add(Region(a, b, -1.0));
    }
    return true;
}

value namedRegionsToValue(const NamedRegions& named) {
    value::object_t out;
    out["regions"] = regionsToValue(named.regions);
    // A null scope or icon is left out, and the reader turns a missing key back into a null name.
    if (!named.scope.null()) out["scope"] = value(named.scope.text());
    if (!named.icon.null()) out["icon"] = value(named.icon.text());
    out["flags"] = value(named.flags);
    return value(std::move(out));
}

bool namedRegionsFromValue(const value& v, TextBufferView& view, NamedRegions& named) {
    const value* regions = member(v, "regions");
    int64_t flags = 0;
    if (!regions || !read_integer(member(v, "flags"), flags)) return false;
    // Parsed into a local set so that a failure leaves the caller's record untouched. Offsets are
    // not checked against the text here; restore_selection clamps them.
    RegionSet set;
    if (!regionsFromValue(*regions, set)) return false;
    named.regions = set;
    named.flags = int32_t(flags);
    const value* scope = member(v, "scope");
    const value* icon = member(v, "icon");
    named.scope =
        scope && scope->is_string() ? view.buffer()->regionName(substring(scope->as_string())) : InternedString();
    named.icon = icon && icon->is_string() ? view.buffer()->regionName(substring(icon->as_string())) : InternedString();
    return true;
}

void saveState(TextBufferView& view, settings& state, bool include_modes) {
    value own = view.viewSettings() ? view.viewSettings()->own_values() : value(value::object_t{});
    if (!include_modes && own.is_object()) {
        own.object_ref().erase("command_mode");
        own.object_ref().erase("inverse_caret_state");
    }
    state.set("settings", own);
    state.set("translation.x", value(view.viewportPosition().x));
    state.set("translation.y", value(view.viewportPosition().y));
    state.set("zoom_level", value(double(view.zoom())));
    // restore_selection compares this with the loaded text to decide whether the saved offsets
    // still apply.
    state.set("buffer_size", value(view.buffer()->size()));
    state.set("selection", regionsToValue(view.sel()));
    value::object_t regions;
    // Sets without bit 0x10 in their flags are not saved. The flags are written too, so a restored
    // set still has the bit and is saved again next time.
    for (const auto& [name, named] : view.selection()->namedRegions())
        if (named.flags & 0x10) regions[name.text().str()] = namedRegionsToValue(named);
    state.set("regions", value(std::move(regions)));
}

namespace {

void restore_selection(TextBufferView& view, const value& state) {
    TextBuffer& buffer = *view.buffer();
    const value* force_value = member(state, "force_read_selection");
    const bool force = force_value && force_value->is_bool() && force_value->as_bool();
    int64_t size = -1;
    // A missing size becomes -1, which equals no real text length, so such a state needs
    // force_read_selection.
    if (!read_integer(member(state, "buffer_size"), size)) size = -1;
    const int64_t buffer_size = buffer.size();
    if (size != buffer_size && !force) return;

    RegionSet set;
    // The result can be ignored: on failure the set stays empty and the fallback below applies.
    if (const value* selection = member(state, "selection")) regionsFromValue(*selection, set);
    set.clamp(0, buffer_size);
    // Checked after clamping, so the view ends up with at least one region, here a caret at the
    // start of the text.
    if (set.empty()) set.add(Region(0, 0, -1.0));
    view.mutableSel() = set;

    const value* regions = member(state, "regions");
    if (!regions || !regions->is_object()) return;
    for (const auto& [name, record] : regions->as_object()) {
        NamedRegions named;
        if (!namedRegionsFromValue(record, view, named)) continue;
        // Saved offsets are outside input: nothing may lie beyond the text.
        named.regions.clamp(0, buffer_size);
        // Replaces a set of the same name; sets the saved state does not mention stay.
        view.selection()->mutableNamedRegions()[buffer.regionName(substring(name))] = named;
    }
}

}  // namespace

void restoreState(TextBufferView& view, const settings& state) {
    // A local value that the listener below captures by copy, because the caller's settings may be
    // gone when the text has loaded.
    const value saved = state.own_values();
    double x = 0.0, y = 0.0;
    if (!read_number(member(saved, "translation.x"), x) || !std::isfinite(x)) x = 0.0;
    if (!read_number(member(saved, "translation.y"), y) || !std::isfinite(y)) y = 0.0;
    // The view divides by its zoom.
    double zoom = 0.0;
    // A missing or unusable zoom leaves the view's present one in place.
    if (read_number(member(saved, "zoom_level"), zoom) && std::isfinite(zoom) && zoom > 0.0) view.setZoom(float(zoom));

    TextBufferView* target = &view;  // the view's destructor takes these off the buffer's list
    view.buffer()->addEarlyLoadedListener(target, [target, saved] { restore_selection(*target, saved); });
    // Separate from the selection's listener, so the scroll position comes back even when
    // restore_selection gives up over a different text length.
    view.buffer()->addEarlyLoadedListener(target, [target, x, y] { target->setViewportPosition(vec2{x, y}, false); });

    if (!view.viewSettings()) return;
    const value* own = member(saved, "settings");
    if (own && own->is_object())
        for (const auto& [key, v] : own->as_object()) view.viewSettings()->set(substring(key), v);
    // Called once the whole merge is done, and also when there was nothing to merge.
    view.viewSettings()->notify_observers();
}

std::string statusText(TextBufferView& view) {
    TextBuffer& buffer = *view.buffer();
    TextBufferSelection& selection = *view.selection();
    const RegionSet& regions = selection.regions();
    std::string text;
    // When a "find" set exists, even an empty one, the match count takes the place of the caret or
    // selection text.
    const NamedRegions* find = selection.findNamedRegions("find");
    if (!find) {
        if (regions.size() != 1) {
            text = std::to_string(regions.size()) + " selection regions";
        } else if (regions[0].empty()) {
            const int64_t p = regions[0].b;
            int32_t row = 0, column = 0;
            buffer.rowcol(p, row, column);
            const int64_t v = buffer.storage().tabbedColumn(p, buffer.tabSize());
            text = "Line " + std::to_string(int64_t(row) + 1) + ", Column " + std::to_string(v + 1);
        } else {
            const Region& r = regions[0];
            int32_t first_row = 0, last_row = 0, column = 0;
            buffer.rowcol(r.begin(), first_row, column);
            buffer.rowcol(r.end(), last_row, column);
            const int64_t n = int64_t(last_row) - first_row;
            // Counts the rows touched: from row 2 to row 4, n is 2 and the text starts with "3
            // lines, ". Within a single row the prefix is left out.
            if (n >= 1) text = std::to_string(n + 1) + " lines, ";
            text += std::to_string(r.size()) + " characters selected";
        }
    } else {
        const size_t m = find->regions.size();
        if (regions.size() == 1 && m > 1) {
            for (size_t i = 0; i < m; ++i) {
                // Both ends must agree, direction included. With the third of five matches
                // selected the text is "3 of 5 matches"; if none agrees, it is "5 matches".
                if (find->regions[i].a == regions[0].a && find->regions[i].b == regions[0].b) {
                    text = std::to_string(i + 1) + " of ";
                    break;
                }
            }
        }
        text += m == 1 ? std::string("1 match") : std::to_string(m) + " matches";
    }
    // Added after either kind of text. The current field is zero-based, so field 0 of three reads
    // " - Field 1 of 3".
    const size_t fields = selection.fields().size();
    if (fields > 1)
        text += " - Field " + std::to_string(int64_t(selection.currentField()) + 1) + " of " + std::to_string(fields);
    return text;
}
