// Font configuration and Pango keep their caches for the life of the process; they are not leaks
// of the code under test.
extern "C" const char* __lsan_default_suppressions() {
    return "leak:libfontconfig.so\nleak:libpango-1.0.so\nleak:libpangoft2-1.0.so\nleak:libharfbuzz.so\n"
           "leak:libglib-2.0.so\nleak:libgobject-2.0.so\n";
}
