// What another process of the user hands the window table: request and
// reply frames, the tray-balloon record a copy-data message carries, and
// a window's record file.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <string_view>
#include <vector>

#include "platform/tray_balloon_request.h"
#include "platform/window_table/window_record.h"
#include "platform/window_table/window_wire.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size >= kWireRequestHeaderSize) {
    uint32_t payloadSize = 0;
    if (auto request = DecodeWireRequestHeader(data, payloadSize)) {
      if (payloadSize > kWireMaxPayload) std::abort();
      const size_t have = size - kWireRequestHeaderSize;
      request->payload.assign(
          data + kWireRequestHeaderSize,
          data + kWireRequestHeaderSize + (have < payloadSize ? have : payloadSize));
      // A decoded request encodes back to the same header.
      const std::vector<uint8_t> encoded = EncodeWireRequest(*request);
      uint32_t again = 0;
      if (encoded.size() < kWireRequestHeaderSize ||
          !DecodeWireRequestHeader(encoded.data(), again) || again != request->payload.size()) {
        std::abort();
      }
      DecodeTrayBalloonRequest(request->payload);
    }
  }
  if (size >= kWireReplySize) DecodeWireReply(data);

  const std::vector<uint8_t> record(data, data + size);
  if (auto balloon = DecodeTrayBalloonRequest(record)) {
    EncodeTrayBalloonRequest(*balloon);
  }

  const std::string_view text(reinterpret_cast<const char*>(data), size);
  if (auto parsed = ParseWindowRecord(text)) {
    // What parses formats back into the same record.
    const auto again = ParseWindowRecord(FormatWindowRecord(*parsed));
    if (!again || !(*again == *parsed)) std::abort();
  }
  Utf8ToUtf16(std::string(text));
  return 0;
}
