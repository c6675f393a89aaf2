// The pure pieces of an HTTP/1.1 GET: splitting an address, the request text, and separating
// the body of a received response from its headers (undoing chunked transfer coding).
#pragma once

#include <cstddef>
#include <string>

// False for an empty address or one longer than 1,023 bytes. The scheme is the text before
// "://" ("http" without one); the path runs from the first "/" after the host (query included,
// "/" when there is none); a ":" in the host part gives the port (atoi, 0 when not a number),
// else the port is 80.
bool SplitHttpUrl(const std::string& address, std::string& scheme, std::string& host, int& port, std::string& path);

// The request, with the host alone in the Host header (no port).
std::string FormatHttpGetRequest(const std::string& path, const std::string& host);

// The position just after the line feed that starts the blank line ending the headers (LF LF or
// LF CR LF); npos when the data holds none.
size_t FindHttpHeaderEnd(const char* data, size_t length);

// The status code of the response's first line ("HTTP/1.x NNN ..."); -1 when it is not one.
int HttpStatusCode(const char* data, size_t length);

// Finds the body of the length bytes of data, decoding "Transfer-Encoding: chunked" in place;
// *body points into data and a zero byte is written after the body, so data[length] must be
// writable. False without a blank line after the headers, and for a chunk line without a line
// end or a number, or a chunk (with its line end) that does not lie inside the data.
bool ParseHttpResponse(size_t length, char* data, char** body, size_t* bodyLength);
