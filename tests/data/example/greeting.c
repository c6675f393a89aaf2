/*
 * Formats the greeting, then upper-cases it in place if asked.
 */
#include "greeting.h"

#include <ctype.h>
#include <stdio.h>

int greeting_write(char* out, size_t size, const char* name, enum greeting_style style) {
    int n = snprintf(out, size, "Hello, %s!", name && *name ? name : "world");
    /* Equality fails too: the terminator needs a byte. */
    if (n < 0 || (size_t)n >= size) return -1;
    if (style == GREETING_LOUD) {
        for (char* p = out; *p; ++p) *p = (char)toupper((unsigned char)*p);
    }
    return n;
}
