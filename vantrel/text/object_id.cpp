/*
 * Hands out ids from a plain counter, incremented before it is returned.
 */
#include "vantrel/text/object_id.h"

namespace {
int32_t object_id_counter = 0;
}

int32_t next_object_id() { return ++object_id_counter; }
