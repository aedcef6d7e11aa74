#pragma once

// A client of a local endpoint in plain system calls, as a hostile or a simple one is.

#include <string>

#include <sys/socket.h>
#include <unistd.h>

namespace k71test
{
// Sends the bytes as given, ends the sending side and returns what came back before the
// other end closed; closes the socket.
inline std::string sendAndReadToTheEnd(int fd, const std::string& bytes)
{
    send(fd, bytes.data(), bytes.size(), MSG_NOSIGNAL);
    shutdown(fd, SHUT_WR);
    std::string reply;
    char chunk[256];
    for (ssize_t n; (n = recv(fd, chunk, sizeof(chunk), 0)) > 0;)
        reply.append(chunk, (std::size_t)n);
    close(fd);
    return reply;
}
} // namespace k71test
