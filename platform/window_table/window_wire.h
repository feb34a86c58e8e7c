// The frames that carry one window message between processes. A client
// opens one connection per message and writes a request; for a send the
// endpoint writes back one reply, for a post it only reads. Little-endian:
//
//   request (40 bytes, then the payload)
//     0  u32 magic "ZWTQ"    4  u32 kind (1 send, 2 post)
//     8  u64 target window  16  u32 message id   20  u32 payload bytes
//    24  u64 wParam         32  i64 lParam
//   reply (16 bytes)
//     0  u32 magic "ZWTR"    4  u32 status (0 handled, 1 no such window,
//                                           2 not delivered)
//     8  i64 result
//
// Pure functions, any thread.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <vector>

#include "platform/window_table/window_handle.h"

inline constexpr size_t kWireRequestHeaderSize = 40;
inline constexpr size_t kWireReplySize = 16;
// Far above the largest record we carry (the 2696-byte balloon request).
inline constexpr uint32_t kWireMaxPayload = 64 * 1024;

enum class WireKind : uint32_t { Send = 1, Post = 2 };
enum class WireStatus : uint32_t { Handled = 0, NoSuchWindow = 1, NotDelivered = 2 };

struct WireRequest {
  WireKind kind = WireKind::Send;
  WindowHandle target = kNoWindow;
  uint32_t message = 0;
  uint64_t wParam = 0;
  int64_t lParam = 0;
  std::vector<uint8_t> payload;
};

struct WireReply {
  WireStatus status = WireStatus::Handled;
  int64_t result = 0;
};

// Header and payload in one buffer; empty when the payload is too large.
std::vector<uint8_t> EncodeWireRequest(const WireRequest& request);

// The request of a complete header, without its payload, and the payload
// size to read next; nothing for a wrong magic, an unknown kind or a
// payload above kWireMaxPayload.
std::optional<WireRequest> DecodeWireRequestHeader(const uint8_t* header, uint32_t& payloadSize);

std::array<uint8_t, kWireReplySize> EncodeWireReply(const WireReply& reply);
std::optional<WireReply> DecodeWireReply(const uint8_t* bytes);
