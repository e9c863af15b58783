/*
 * Wraps the IPv4 socket calls so that callers deal in plain descriptors, with failure shown as -1
 * or false. A server goes through Bind, WaitReadable and Accept, a client through ConnectTcp, and
 * both then use SendAll and Receive on a blocking socket. No descriptor is owned here: whoever
 * receives one has to pass it to Close. Ports and addresses cross this interface in host byte
 * order and are converted inside.
 */
#include "emulator/net.h"

#include <arpa/inet.h>
#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <netinet/in.h>
#include <netinet/tcp.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

namespace qxemu::net {

// Port 0 lets the system choose a free port, which LocalPort then tells. Only a stream socket is
// put into listening state.
int Bind(const std::string &address, int port, bool stream, std::string *error) {
    sockaddr_in addr{};
    addr.sin_family = AF_INET;
    addr.sin_port = htons(static_cast<uint16_t>(port));
    if (::inet_pton(AF_INET, address.c_str(), &addr.sin_addr) != 1) {
        *error = "not an IPv4 address: " + address;
        return -1;
    }
    int fd = ::socket(AF_INET, (stream ? SOCK_STREAM : SOCK_DGRAM) | SOCK_CLOEXEC, 0);
    if (fd < 0) {
        *error = std::string("socket: ") + std::strerror(errno);
        return -1;
    }
    // Lets a restarted server bind its port again while connections of the previous run are still
    // in TIME_WAIT.
    int one = 1;
    ::setsockopt(fd, SOL_SOCKET, SO_REUSEADDR, &one, sizeof one);
    // The message is built before the socket is closed, since close may overwrite errno.
    if (::bind(fd, reinterpret_cast<sockaddr *>(&addr), sizeof addr) != 0 || (stream && ::listen(fd, 64) != 0)) {
        *error = "cannot bind " + address + ":" + std::to_string(port) + ": " + std::strerror(errno);
        ::close(fd);
        return -1;
    }
    return fd;
}

int LocalPort(int fd) {
    sockaddr_in addr{};
    socklen_t len = sizeof addr;
    if (::getsockname(fd, reinterpret_cast<sockaddr *>(&addr), &len) != 0) return -1;
    return ntohs(addr.sin_port);
}

uint32_t LocalAddress(int fd) {
    sockaddr_in addr{};
    socklen_t len = sizeof addr;
    if (::getsockname(fd, reinterpret_cast<sockaddr *>(&addr), &len) != 0) return INADDR_LOOPBACK;
    return ntohl(addr.sin_addr.s_addr);
}

// A closed or failed connection also counts as readable; the Receive that follows then returns 0
// or a negative number.
bool WaitReadable(int fd, int timeoutMs) {
    pollfd p{fd, POLLIN, 0};
    int rc;
    do rc = ::poll(&p, 1, timeoutMs);
    while (rc < 0 && errno == EINTR);
    return rc > 0;
}

int Accept(int listenFd) {
    int fd = ::accept4(listenFd, nullptr, nullptr, SOCK_CLOEXEC);
    if (fd >= 0) {
        // Sends small answers at once, where Nagle's algorithm could hold them back until earlier
        // data is acknowledged.
        int one = 1;
        ::setsockopt(fd, IPPROTO_TCP, TCP_NODELAY, &one, sizeof one);
    }
    return fd;
}

bool SendAll(int fd, const char *data, size_t size) {
    size_t done = 0;  // advance by the running total, not the last chunk
    while (done < size) {
        // MSG_NOSIGNAL turns a write to a connection closed by the peer into an error return;
        // otherwise SIGPIPE would end the process. On false, part of the data may already have
        // been sent.
        ssize_t n = ::send(fd, data + done, size - done, MSG_NOSIGNAL);
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) return false;
        done += static_cast<size_t>(n);
    }
    return true;
}

long Receive(int fd, char *buffer, size_t size) {
    ssize_t n;
    do n = ::recv(fd, buffer, size, 0);
    while (n < 0 && errno == EINTR);
    return static_cast<long>(n);
}

int ConnectTcp(uint32_t addressHostOrder, int port, int timeoutMs) {
    // Non-blocking only for the connect, so that poll can limit the wait to timeoutMs.
    int fd = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC | SOCK_NONBLOCK, 0);
    if (fd < 0) return -1;
    sockaddr_in addr{};
    addr.sin_family = AF_INET;
    addr.sin_port = htons(static_cast<uint16_t>(port));
    addr.sin_addr.s_addr = htonl(addressHostOrder);
    int rc = ::connect(fd, reinterpret_cast<sockaddr *>(&addr), sizeof addr);
    if (rc != 0 && errno == EINPROGRESS) {
        pollfd p{fd, POLLOUT, 0};
        int err = 0;
        socklen_t len = sizeof err;
        // POLLOUT is raised when the attempt ends, whether it succeeded or not; SO_ERROR tells
        // which.
        if (::poll(&p, 1, timeoutMs) == 1 && ::getsockopt(fd, SOL_SOCKET, SO_ERROR, &err, &len) == 0 && err == 0) rc = 0;
    }
    if (rc != 0) {
        ::close(fd);
        return -1;
    }
    // Back to blocking, because SendAll would take a full send buffer on a non-blocking socket for
    // a failure.
    int flags = ::fcntl(fd, F_GETFL);
    ::fcntl(fd, F_SETFL, flags & ~O_NONBLOCK);
    int one = 1;
    ::setsockopt(fd, IPPROTO_TCP, TCP_NODELAY, &one, sizeof one);
    return fd;
}

// Ends traffic both ways and wakes a thread blocked on the socket, but keeps the descriptor number
// taken. After Close the number may be given to another socket.
void Shutdown(int fd) {
    if (fd >= 0) ::shutdown(fd, SHUT_RDWR);
}

void Close(int fd) {
    if (fd >= 0) ::close(fd);
}

}  // namespace qxemu::net
