// Where the updater's service and key come from, and the start of an in-editor update or of a
// background check from the application.
#pragma once

#include <string>

class window_list;

// The build's constants unless QUILLET_TEXT_UPDATE_HOST / QUILLET_TEXT_UPDATE_KEY override them
// (tests of the real program); QUILLET_TEXT_UPDATE_CA names certificates to trust in place of
// the system's.
std::string update_service_host();
std::string update_public_key();
void apply_update_trust();

// Starts the update and opens its window; while one runs, brings its window forward instead.
void start_update(window_list& windows);

// The background check (periodic or at start-up) when the gate is open and a host exists; a
// newer build is offered in a question box on the UI thread.
void start_background_update_check(window_list& windows, bool periodic);
// The daily trigger, on each activation of an editor window.
void update_check_daily(window_list& windows);
// The window list is going: offers still queued do nothing.
void forget_update_offers();
