// Small POSIX socket helpers for the emulator's servers.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

namespace qxemu::net {

// A listening (SOCK_STREAM) or bound (SOCK_DGRAM) IPv4 socket; -1 and *error on failure.
int Bind(const std::string &address, int port, bool stream, std::string *error);
int LocalPort(int fd);
uint32_t LocalAddress(int fd);        // IPv4, host order
// Waits up to timeoutMs for the socket to become readable; false on timeout.
bool WaitReadable(int fd, int timeoutMs);
int Accept(int listenFd);             // -1 when nothing to accept
bool SendAll(int fd, const char *data, size_t size);
long Receive(int fd, char *buffer, size_t size);  // recv, retrying on EINTR
int ConnectTcp(uint32_t addressHostOrder, int port, int timeoutMs);
void Shutdown(int fd);
void Close(int fd);

}  // namespace qxemu::net
