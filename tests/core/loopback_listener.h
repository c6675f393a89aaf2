#pragma once

#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <cstdint>

// A listening TCP socket on 127.0.0.1 at a port the kernel picks, for the test servers.
// Returns the socket, or -1 with port 0 when it cannot listen.
inline int listen_on_loopback(uint16_t& port, int backlog) {
    port = 0;
    int s = socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    socklen_t size = sizeof address;
    if (s < 0 || bind(s, reinterpret_cast<sockaddr*>(&address), size) != 0 || listen(s, backlog) != 0 ||
        getsockname(s, reinterpret_cast<sockaddr*>(&address), &size) != 0) {
        if (s >= 0) close(s);
        return -1;
    }
    port = ntohs(address.sin_port);
    return s;
}
