// Counted wide strings as the automation library hands them out: a length prefix in bytes
// before the characters, which end with a NUL the length does not count.
#pragma once

#include <cstdint>

typedef wchar_t* BSTR;

// A string of len characters, copied from text when it is not null, else zero-filled; null
// when memory is short.
BSTR SysAllocStringLen(const wchar_t* text, unsigned len);
// The length in characters; 0 for null.
unsigned SysStringLen(BSTR text);
// Frees a string from SysAllocStringLen; null is ignored.
void SysFreeString(BSTR text);
