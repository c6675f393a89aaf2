/* A library built without ThreadSanitizer, as the system's are: its copy goes through the C
   library's memcpy, which ThreadSanitizer intercepts. */
#include <string.h>

void plain_copy(void* to, const void* from, size_t size) { memcpy(to, from, size); }
