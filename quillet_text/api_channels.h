// The plugin bridge's channels to plugin_host, as the program's entry sees them: made before the
// loader starts, stopped after the message loop. No bridge is built in yet, so both do nothing.
#pragma once

#include <string>

// Creates the channels "<pid>:quil_api_send", "<pid>:quil_api_recv" and "<pid>:quil_api_arecv";
// false when one cannot be made. Succeeds while there is no bridge.
bool init_api_channels();

// Tells plugin_host to end, wakes pending calls, joins the reader and closes the channels.
void stop_api();

// Hands a line typed into the console to plugin_host, which evaluates it while it runs; nothing
// otherwise.
void console_input(const std::string& text);
