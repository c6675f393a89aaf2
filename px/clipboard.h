// The clipboard and the primary selection. Kind 0 is the system clipboard, kind 1 the selection
// clipboard (the X11 primary selection); other kinds hold nothing. The installed back end keeps
// them (px_backend); without one, or on the headless back end, there is no clipboard: copies go
// nowhere and pastes fail. UI thread only.

#pragma once

#include <cstdint>
#include <string>
#include <string_view>

struct px_window;
class px_selection_callback;

enum : int32_t {
    px_clipboard_system = 0,
    px_clipboard_selection = 1,
};

// The line break of text on the clipboard and the primary selection. X11 programs expect LF
// there (a CR shows up in a terminal's paste), so a copy's lines leave with LF; what comes in
// with CR LF or CR pastes alike, since pastes normalise their line breaks.
inline constexpr std::u32string_view px_clipboard_line_break = U"\n";

// How long a paste waits for the clipboard's owner, in all, before it gives up.
inline constexpr int32_t px_clipboard_wait_ms = 2000;

// Puts the text (UTF-8) on the clipboard and, when a format name is given and there is at least
// one private byte, the private item under that name: a 32-bit little-endian byte count followed
// by the bytes. An empty text leaves the clipboard without text; with no private item either, the
// clipboard is emptied, whoever held it. Kind 1 takes the primary selection with the text; other
// kinds do nothing.
void px_copy_to_clipboard(int32_t kind, std::string_view text, const char* private_format,
                          std::string_view private_bytes);

// Reads the clipboard's text as UTF-8 into text and, when a format name is given, the private
// item's bytes into private_bytes (either may be null). Both given buffers are emptied first and
// stay empty when the owner does not answer within px_clipboard_wait_ms. Nothing of the UI queue
// and no input runs while it waits. Kind 1 reads the primary selection's text only; other kinds
// leave the buffers untouched and answer false. True when the clipboard could be read.
bool px_copy_from_clipboard(int32_t kind, std::string* text, const char* private_format, std::string* private_bytes);

// Makes the callback the primary selection's owner: its text is asked for (primary_text) only when
// a program pastes it, and released once another owner takes the selection. Holds a reference
// until then.
void px_set_primary_selection(px_selection_callback* callback);
