// Leak checks of test programs and fuzz targets that load GLib, GTK, Pango, cairo or fontconfig:
// they see every allocation of those libraries, and only fontconfig's process-wide configuration
// and the patterns of Pango's font map are excused.
#include <dlfcn.h>

#include <cstdlib>

#if defined(__SANITIZE_ADDRESS__)
#define DESKTOP_LEAK_CHECKS_ASAN 1
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
#define DESKTOP_LEAK_CHECKS_ASAN 1
#endif
#endif
#if defined(DESKTOP_LEAK_CHECKS_ASAN)
#include <sanitizer/lsan_interface.h>
#endif

// Stacks unwound from the tables on every allocation: fontconfig and GLib are built without frame
// pointers, so the fast unwinder stops inside them and no suppression below could see the call
// that allocated. That unwinding is most of a desktop test's time, so test programs record twelve
// frames, which hold every suppressed call; fontconfig's configuration, made far deeper, is loaded
// below instead. A fuzz target keeps whole stacks.
#if defined(DESKTOP_LEAK_CHECKS_FUZZ)
extern "C" const char* __asan_default_options() { return "fast_unwind_on_malloc=0"; }
#else
extern "C" const char* __asan_default_options() { return "fast_unwind_on_malloc=0:malloc_context_size=12"; }
#endif

// Fontconfig loads its configuration and font cache once and keeps them for the life of the
// process; its patterns hold their elements by offset, not by pointer, so the leak check cannot
// see that the configuration still owns them. The TLS stack's PKCS#11 kit makes a locale when it is
// loaded and keeps it for the life of the process; under any locale but "C" that allocates.
// Pango's font map keeps the patterns it matched while it lives, and a fuzz target's leak check
// after each input runs while it lives: what fontconfig's default substitution and render
// preparation put into such a pattern is held by offset too. A leaked font or font set that holds
// one is still reported. GLib's quark table starts as a block its load-time constructor makes and,
// by design, leaks once a process names more quarks than it holds (a whole test program does); the
// constructor has no symbol, so the loader's routine that runs the libraries' constructors names it.
extern "C" const char* __lsan_default_suppressions() {
    return "leak:FcInitLoadConfigAndFonts\nleak:__newlocale\nleak:FcDefaultSubstitute\nleak:FcFontRenderPrepare\n"
           "leak:_dl_init\n";
}

namespace {

#if defined(DESKTOP_LEAK_CHECKS_ASAN)
// Fontconfig's configuration (what FcInitLoadConfigAndFonts makes) is loaded here, before anything
// else asks for it, with the leak check looking away; later callers are handed this one. Looked up
// at run time so that a program that never loads fontconfig need not link it.
[[maybe_unused]] const bool fontconfig_loaded = [] {
    using Init = int (*)();
    if (void* symbol = dlsym(RTLD_DEFAULT, "FcInit")) {
        __lsan_disable();
        reinterpret_cast<Init>(symbol)();
        __lsan_enable();
    }
    return true;
}();
#endif

// Pango's default font map caches font patterns for the life of the thread that made it; the
// main thread's map is released before the leak check runs (handlers registered later run
// first), so that only what is still held elsewhere counts. Looked up at run time so that a
// program that never loads Pango need not link it.
void releaseDefaultFontMap() {
    using SetDefault = void (*)(void*);
    if (void* symbol = dlsym(RTLD_DEFAULT, "pango_cairo_font_map_set_default"))
        reinterpret_cast<SetDefault>(symbol)(nullptr);
}

[[maybe_unused]] const bool registered = std::atexit(releaseDefaultFontMap) == 0;

}  // namespace
