// The editor's build constants: build number, channel and update addresses.
#pragma once

// The editor's name as its windows show it.
const char* get_application_name();  // "Quillet Text"
const char* get_build_number();      // "3114"
const char* get_channel();           // "stable"
// The update service's host and the manifests' verification key; empty when this build has no
// update service.
const char* get_update_host();
const char* get_update_key();
const char* get_update_check_path();
// The crash reporter's platform tag: platform, architecture and build number.
const char* get_platform_tag();  // "linux_x64_3114"
