/* A greeting for a name, written into a buffer the caller owns. */
#ifndef GREETING_H
#define GREETING_H

#include <stddef.h>

enum greeting_style { GREETING_PLAIN, GREETING_LOUD };

/* Writes the greeting and returns its length, or -1 when it does not fit. */
int greeting_write(char* out, size_t size, const char* name, enum greeting_style style);

#endif
