// The raw client's connection: a plain blocking TCP socket to the loopback
// port with no-delay, nothing else; the physical limit the benchmarks compare
// our sessions with.
#ifndef QUENRIX_BENCH_RAW_SOCKET_H
#define QUENRIX_BENCH_RAW_SOCKET_H

#include <arpa/inet.h>
#include <netinet/in.h>
#include <netinet/tcp.h>
#include <sys/socket.h>
#include <unistd.h>

#include <cstdint>

// Connected socket, or -1.
inline int RawConnectLoopback(int port) {
  int fd = socket(AF_INET, SOCK_STREAM, 0);
  if (fd < 0) return -1;
  int on = 1;
  setsockopt(fd, IPPROTO_TCP, TCP_NODELAY, &on, sizeof on);
  sockaddr_in a{};
  a.sin_family = AF_INET;
  a.sin_port = htons(static_cast<uint16_t>(port));
  a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  if (connect(fd, reinterpret_cast<sockaddr *>(&a), sizeof a) != 0) {
    close(fd);
    return -1;
  }
  return fd;
}

#endif  // QUENRIX_BENCH_RAW_SOCKET_H
