/*
 * Prints a greeting for the last argument other than --loud.
 */
#include <stdio.h>
#include <string.h>

#include "greeting.h"

int main(int argc, char** argv) {
    enum greeting_style style = GREETING_PLAIN;
    const char* name = NULL;
    for (int i = 1; i < argc; ++i) {
        if (strcmp(argv[i], "--loud") == 0) style = GREETING_LOUD;
        else name = argv[i];
    }
    /* "Hello, " and "!" take 8 of 63 usable bytes, leaving 55 for the name. */
    char text[64];
    if (greeting_write(text, sizeof text, name, style) < 0) {
        fprintf(stderr, "greeting: the name is too long\n");
        return 1;
    }
    puts(text);
    return 0;
}
