// Who is at the other end of a local socket, and the rule that the window
// table talks only to processes of this user: every endpoint checks its
// peer when it accepts, every client when it connects. Any thread.
#pragma once

#include <sys/types.h>

#include <optional>

struct PeerCredentials {
  pid_t pid = 0;
  uid_t uid = 0;
  gid_t gid = 0;
};

// The kernel's record of the peer of a connected Unix-domain socket;
// nothing when the socket has none.
std::optional<PeerCredentials> ReadPeerCredentials(int socketFd);

// True only for a known peer whose user is self.
bool IsSameUserPeer(const std::optional<PeerCredentials>& peer, uid_t self);

// IsSameUserPeer of the socket's peer against this process's user.
bool PeerIsThisUser(int socketFd);
