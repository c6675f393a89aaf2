// A view's state as a settings object (scroll position, zoom, selection, persistent named
// region sets and the view's own settings), written for sessions and around a revert and read
// back when the text is loaded; and the status text that describes the selection.
#pragma once

#include <string>

#include "core/value.h"
#include "vantrel/text/named_regions.h"
#include "vantrel/text/region.h"

class TextBufferView;
class settings;

// include_modes keeps "command_mode" and "inverse_caret_state" in the saved settings.
void saveState(TextBufferView& view, settings& state, bool include_modes);
// Merges the saved settings at once; the selection, the named sets and the scroll position
// come back when the buffer's text has loaded. Values of the wrong kind count as missing.
void restoreState(TextBufferView& view, const settings& state);
std::string statusText(TextBufferView& view);

value regionsToValue(const RegionSet& regions);
// False unless the value is an array; pairs of another shape are skipped.
bool regionsFromValue(const value& v, RegionSet& regions);
value namedRegionsToValue(const NamedRegions& named);
// False unless the value is an object with readable "regions" and "flags".
bool namedRegionsFromValue(const value& v, TextBufferView& view, NamedRegions& named);
