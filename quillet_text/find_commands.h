// The bodies of the find and replace commands: each works on the find state's attached view
// (nothing without one) through the view's find operations. The window's commands and the find
// panels' buttons run the same bodies.
#pragma once

class find_state;

void find_next_body(find_state& state, bool backward);
void find_all_body(find_state& state);
void replace_all_body(find_state& state);
void replace_next_body(find_state& state);
// The selected text, or the word at a caret (then found as a whole word), searched in the
// whole buffer with the panel's regex and in-selection options set aside.
void find_under_body(find_state& state, bool backward);
void find_all_under_body(find_state& state);
// Carets first become their words; then the next occurrence of the last selected text is
// added (with skip, it replaces the last region).
void find_under_expand_body(find_state& state, bool skip);
void slurp_find_string_body(find_state& state);
void slurp_replace_string_body(find_state& state);
