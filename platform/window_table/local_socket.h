// Unix-domain stream sockets with deadlines, for the window table's
// endpoints. Every descriptor is non-blocking and close-on-exec; a call
// never waits past its deadline, and writes never raise SIGPIPE. Any
// thread.
#pragma once

#include <chrono>
#include <cstddef>
#include <string>

using SocketDeadline = std::chrono::steady_clock::time_point;

// A listening socket bound at path (which must not exist yet), mode 0600;
// -1 on failure, also for a path too long for a socket address.
int ListenLocalSocket(const std::string& path, int backlog);

// A connected socket whose peer is this user; -1 when nobody listens, the
// peer is another user or the deadline passed (a full backlog is retried).
int ConnectLocalSocket(const std::string& path, SocketDeadline deadline);

// An accepted connection whose peer is this user; -1 when there is none
// waiting or the peer was refused (its connection is then closed).
int AcceptLocalSocket(int listenFd);

bool WriteAllUntil(int fd, const void* data, size_t size, SocketDeadline deadline);
bool ReadExactUntil(int fd, void* data, size_t size, SocketDeadline deadline);
