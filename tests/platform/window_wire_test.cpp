/*
 * Sends window requests and replies through the wire encoders and back through the decoders, then
 * changes single bytes to see a frame refused. Byte positions are checked besides the round trip,
 * because an encoder and a decoder that moved a field together would still agree with each other.
 */
#include "platform/window_table/window_wire.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

namespace {

TEST(WindowWireTest, RequestRoundTripsWithPayloadAndSignedLParam) {
  WireRequest request;
  request.kind = WireKind::Post;
  request.target = 0x0123456789abcdefULL;
  request.message = 2525;
  // All 64 bits set here and a negative lParam below, so a field narrowed or stripped of its sign
  // would not come back equal.
  request.wParam = ~uint64_t{0};
  request.lParam = -2;
  request.payload = {1, 2, 3};
  const std::vector<uint8_t> bytes = EncodeWireRequest(request);
  ASSERT_EQ(bytes.size(), kWireRequestHeaderSize + 3);
  // Little-endian at the documented offsets.
  EXPECT_EQ(bytes[8], 0xef);
  // 2525 is 0x9dd, so the byte at the lowest offset must be 0xdd.
  EXPECT_EQ(bytes[16], 2525 & 0xff);
  EXPECT_EQ(bytes[20], 3);

  uint32_t payloadSize = 0;
  const auto decoded = DecodeWireRequestHeader(bytes.data(), payloadSize);
  ASSERT_TRUE(decoded);
  EXPECT_EQ(payloadSize, 3u);
  EXPECT_EQ(decoded->kind, WireKind::Post);
  EXPECT_EQ(decoded->target, request.target);
  EXPECT_EQ(decoded->message, 2525u);
  EXPECT_EQ(decoded->wParam, request.wParam);
  EXPECT_EQ(decoded->lParam, -2);
}

TEST(WindowWireTest, RefusesForeignOrOversizedFrames) {
  WireRequest request;
  request.payload.resize(kWireMaxPayload + 1);
  EXPECT_TRUE(EncodeWireRequest(request).empty());

  request.payload.clear();
  const std::vector<uint8_t> good = EncodeWireRequest(request);
  uint32_t size = 0;
  std::vector<uint8_t> bad = good;
  // Flipping one bit makes the byte differ from the right one, whatever that is.
  bad[0] ^= 1;
  EXPECT_FALSE(DecodeWireRequestHeader(bad.data(), size)) << "magic";
  bad = good;
  bad[4] = 3;
  EXPECT_FALSE(DecodeWireRequestHeader(bad.data(), size)) << "kind";
  bad = good;
  bad[22] = 0x01;  // 65536 + 1 bytes announced
  bad[20] = 0x01;
  EXPECT_FALSE(DecodeWireRequestHeader(bad.data(), size)) << "payload size";
}

TEST(WindowWireTest, ReplyRoundTripsAndRefusesUnknownStatus) {
  auto bytes = EncodeWireReply(WireReply{WireStatus::NoSuchWindow, -77});
  const auto reply = DecodeWireReply(bytes.data());
  ASSERT_TRUE(reply);
  EXPECT_EQ(reply->status, WireStatus::NoSuchWindow);
  EXPECT_EQ(reply->result, -77);
  bytes[4] = 9;
  EXPECT_FALSE(DecodeWireReply(bytes.data()));
}

}  // namespace
