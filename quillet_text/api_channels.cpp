#include "quillet_text/api_channels.h"

// Without plugin_host nothing reads the channels, so none are made and there is nothing to stop.
bool init_api_channels() { return true; }

void stop_api() {}

void console_input(const std::string&) {}
