#include "platform/window_table/peer_credentials.h"

#include <sys/socket.h>
#include <unistd.h>

std::optional<PeerCredentials> ReadPeerCredentials(int socketFd) {
  struct ucred credentials {};
  socklen_t size = sizeof(credentials);
  if (getsockopt(socketFd, SOL_SOCKET, SO_PEERCRED, &credentials, &size) != 0 ||
      size != sizeof(credentials) || credentials.pid <= 0) {
    return std::nullopt;
  }
  return PeerCredentials{credentials.pid, credentials.uid, credentials.gid};
}

bool IsSameUserPeer(const std::optional<PeerCredentials>& peer, uid_t self) {
  return peer.has_value() && peer->uid == self;
}

bool PeerIsThisUser(int socketFd) {
  // The kernel records the effective user at connect and listen time.
  return IsSameUserPeer(ReadPeerCredentials(socketFd), geteuid());
}
