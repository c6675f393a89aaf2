/*
 * Turns an address into the text of a GET request, and a received buffer into its status code and
 * body, without sockets and without state kept between calls. ParseHttpResponse first asks
 * FindHttpHeaderEnd where the headers stop, then either hands out the rest as it is or joins the
 * chunks in place, using the sizes ReadChunkSize reads. It writes only from the body's start
 * onward, so HttpStatusCode gives the same answer before and after it.
 */
#include "lumidrafts/common/http_message.h"

#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <string_view>

namespace {

constexpr size_t kMaxAddress = 1023;

int HexDigit(char c) {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    return -1;
}

// The chunk size at the start of a chunk line: blanks, hexadecimal digits, then anything (a
// chunk extension) up to the line end. -1 without digits or above the signed 32-bit range.
int64_t ReadChunkSize(std::string_view line) {
    size_t i = 0;
    while (i < line.size() && (line[i] == ' ' || line[i] == '\t')) ++i;
    int64_t value = 0;
    size_t digits = 0;
    for (; i < line.size() && HexDigit(line[i]) >= 0; ++i, ++digits) {
        value = value * 16 + HexDigit(line[i]);
        // Tested after each digit, so value stays below 2^31 before the next multiplication and no
        // run of digits can overflow it: 7FFFFFFF passes, 80000000 gives -1.
        if (value > INT32_MAX) return -1;
    }
    return digits == 0 ? -1 : value;
}

}  // namespace

bool SplitHttpUrl(const std::string& address, std::string& scheme, std::string& host, int& port, std::string& path) {
    if (address.empty() || address.size() > kMaxAddress) return false;
    std::string rest;
    size_t marker = address.find("://");
    if (marker != std::string::npos) {
        scheme = address.substr(0, marker);
        rest = address.substr(marker + 3);
    } else {
        scheme = "http";
        rest = address;
    }
    std::string hostPart;
    size_t slash = rest.find('/');
    if (slash != std::string::npos) {
        hostPart = rest.substr(0, slash);
        path = rest.substr(slash);
    } else {
        hostPart = rest;
        path = "/";
    }
    size_t colon = hostPart.find(':');
    if (colon != std::string::npos) {
        host = hostPart.substr(0, colon);
        port = std::atoi(hostPart.c_str() + colon + 1);
    } else {
        host = hostPart;
        port = 80;
    }
    return true;
}

std::string FormatHttpGetRequest(const std::string& path, const std::string& host) {
    // Built by concatenation: the path and host come from an address and may hold any bytes.
    return "GET " + path + " HTTP/1.1\r\nCache-Control: no-cache\r\nHost: " + host +
           "\r\nAccept: */*\r\nConnection: close\r\n\r\n";
}

size_t FindHttpHeaderEnd(const char* data, size_t length) {
    for (size_t i = 0; i < length; ++i) {
        if (data[i] != '\n') continue;
        if (i + 1 < length && data[i + 1] == '\n') return i + 1;
        // The result is the index of the CR here and of the second LF above; ParseHttpResponse
        // looks at that byte to decide whether to skip two bytes or one.
        if (i + 2 < length && data[i + 1] == '\r' && data[i + 2] == '\n') return i + 1;
    }
    return std::string::npos;
}

int HttpStatusCode(const char* data, size_t length) {
    std::string_view text(data, length);
    size_t lineEnd = text.find('\n');
    std::string_view line = text.substr(0, lineEnd);
    // The size test comes before line[8] is read and also covers the three digits at 9 to 11. The
    // minor version at index 7 is not looked at.
    if (line.substr(0, 7) != "HTTP/1." || line.size() < 12 || line[8] != ' ') return -1;
    int code = 0;
    for (size_t i = 9; i < 12; ++i) {
        if (line[i] < '0' || line[i] > '9') return -1;
        code = code * 10 + (line[i] - '0');
    }
    if (line.size() > 12 && line[12] != ' ' && line[12] != '\r') return -1;
    return code;
}

bool ParseHttpResponse(size_t length, char* data, char** body, size_t* bodyLength) {
    size_t headerEnd = FindHttpHeaderEnd(data, length);
    if (headerEnd == std::string::npos) return false;
    // The headers are the text up to the line feed before the blank line.
    std::string_view headers(data, headerEnd - 1);
    size_t bodyStart = headerEnd + (data[headerEnd] == '\r' ? 2 : 1);
    char* out = data + bodyStart;
    if (headers.find("Transfer-Encoding: chunked") == std::string_view::npos) {
        *body = out;
        *bodyLength = length - bodyStart;
        data[length] = '\0';
        return true;
    }
    size_t read = bodyStart;
    size_t decoded = 0;
    for (;;) {
        std::string_view rest(data + read, length - read);
        size_t lineEnd = rest.find("\r\n");
        if (lineEnd == std::string_view::npos) return false;
        int64_t size = ReadChunkSize(rest.substr(0, lineEnd));
        if (size < 0) return false;
        if (size == 0) break;  // trailer lines are ignored
        size_t dataStart = read + lineEnd + 2;
        // A size of at most 2^31 - 1 cannot wrap when 2 is added, and dataStart cannot pass length
        // because the line end was found inside the data.
        if (static_cast<uint64_t>(size) + 2 > length - dataStart) return false;
        // Source and target may overlap, hence memmove. For a first chunk of 3, CR LF, abc, CR LF,
        // the text moves down 3 bytes and read advances by 8.
        std::memmove(out + decoded, data + dataStart, static_cast<size_t>(size));
        decoded += static_cast<size_t>(size);
        read = dataStart + static_cast<size_t>(size) + 2;
    }
    out[decoded] = '\0';
    *body = out;
    *bodyLength = decoded;
    return true;
}
