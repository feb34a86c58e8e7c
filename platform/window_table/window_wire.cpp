#include "platform/window_table/window_wire.h"

#include <algorithm>

namespace {

constexpr uint32_t kRequestMagic = 0x5154575a;  // "ZWTQ"
constexpr uint32_t kReplyMagic = 0x5254575a;    // "ZWTR"

void Put(uint8_t* out, uint64_t value, size_t bytes) {
  for (size_t i = 0; i < bytes; ++i) out[i] = static_cast<uint8_t>(value >> (8 * i));
}

uint64_t Get(const uint8_t* in, size_t bytes) {
  uint64_t value = 0;
  for (size_t i = 0; i < bytes; ++i) value |= uint64_t{in[i]} << (8 * i);
  return value;
}

}  // namespace

std::vector<uint8_t> EncodeWireRequest(const WireRequest& request) {
  if (request.payload.size() > kWireMaxPayload) return {};
  std::vector<uint8_t> bytes(kWireRequestHeaderSize + request.payload.size());
  Put(&bytes[0], kRequestMagic, 4);
  Put(&bytes[4], static_cast<uint32_t>(request.kind), 4);
  Put(&bytes[8], request.target, 8);
  Put(&bytes[16], request.message, 4);
  Put(&bytes[20], request.payload.size(), 4);
  Put(&bytes[24], request.wParam, 8);
  Put(&bytes[32], static_cast<uint64_t>(request.lParam), 8);
  std::copy(request.payload.begin(), request.payload.end(), bytes.begin() + kWireRequestHeaderSize);
  return bytes;
}

std::optional<WireRequest> DecodeWireRequestHeader(const uint8_t* header, uint32_t& payloadSize) {
  if (Get(&header[0], 4) != kRequestMagic) return std::nullopt;
  const uint64_t kind = Get(&header[4], 4);
  if (kind != static_cast<uint32_t>(WireKind::Send) &&
      kind != static_cast<uint32_t>(WireKind::Post)) {
    return std::nullopt;
  }
  const uint64_t size = Get(&header[20], 4);
  if (size > kWireMaxPayload) return std::nullopt;
  WireRequest request;
  request.kind = static_cast<WireKind>(kind);
  request.target = Get(&header[8], 8);
  request.message = static_cast<uint32_t>(Get(&header[16], 4));
  request.wParam = Get(&header[24], 8);
  request.lParam = static_cast<int64_t>(Get(&header[32], 8));
  payloadSize = static_cast<uint32_t>(size);
  return request;
}

std::array<uint8_t, kWireReplySize> EncodeWireReply(const WireReply& reply) {
  std::array<uint8_t, kWireReplySize> bytes{};
  Put(&bytes[0], kReplyMagic, 4);
  Put(&bytes[4], static_cast<uint32_t>(reply.status), 4);
  Put(&bytes[8], static_cast<uint64_t>(reply.result), 8);
  return bytes;
}

std::optional<WireReply> DecodeWireReply(const uint8_t* bytes) {
  if (Get(&bytes[0], 4) != kReplyMagic) return std::nullopt;
  const uint64_t status = Get(&bytes[4], 4);
  if (status > static_cast<uint32_t>(WireStatus::NotDelivered)) return std::nullopt;
  return WireReply{static_cast<WireStatus>(status), static_cast<int64_t>(Get(&bytes[8], 8))};
}
