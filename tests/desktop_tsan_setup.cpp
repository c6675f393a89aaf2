// Set-up of ThreadSanitizer builds of test programs that load GLib, GTK, Pango, cairo or
// fontconfig: fontconfig's configuration is loaded on the main thread before any other starts.
#include <dlfcn.h>

namespace {

// Pango loads fontconfig's configuration on a thread of its own and hands it over through GLib's
// futex-based locks, which ThreadSanitizer cannot see: every later use of the configuration would
// be reported as a race. Loaded here first, before main, the configuration is in place before that
// thread starts and Pango's own load finds nothing to do. Looked up at run time so that a program
// that never loads fontconfig need not link it.
bool loadFontconfig() {
    using Init = int (*)();
    if (void* symbol = dlsym(RTLD_DEFAULT, "FcInit")) return reinterpret_cast<Init>(symbol)() != 0;
    return false;
}

[[maybe_unused]] const bool fontconfigLoaded = loadFontconfig();

}  // namespace
