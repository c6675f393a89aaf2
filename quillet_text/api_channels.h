// The plugin bridge as the program sees it: the channels made before the loader starts, the
// plugin host started once the application is ready, and everything stopped after the message
// loop.
#pragma once

#include <string>
#include <vector>

#include "quillet_text/plugin_api.h"

// Creates the process's bridge and its channels "<pid>:quil_api_send", "<pid>:quil_api_recv"
// and "<pid>:quil_api_arecv" (each with the bridge's random suffix); false when one cannot be
// made.
bool init_api_channels();

// Starts plugin_host from host_path with the context its requests are served from; nothing
// without init_api_channels.
void start_api(plugin_api_context context, const std::string& host_path);

// Tells plugin_host to end, wakes pending calls, joins the reader and closes the channels, then
// makes sure plugin_host has ended.
void stop_api();

// Hands a line typed into the console to plugin_host, which evaluates it while it runs; nothing
// otherwise.
void console_input(const std::string& text);

// The archive packages (native paths) from which plugin_host may load modules.
void send_archive_packages(const std::vector<std::string>& native_paths);
