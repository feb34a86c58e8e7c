/*
 * Turns resource paths into shared images through a replaceable decoder and caches each success by
 * its path. LoadKitImage looks in the cache first, then reads the file and hands its bytes to the
 * decoder. The built-in decoder yields images that carry a width and height and nothing else.
 */
#include "ui/kit/kit_image.h"

#include <cstdint>
#include <map>

#include "core/skin/resource_store.h"

namespace ui {
namespace {

class SizeOnlyImage final : public KitImage {
 public:
  SizeOnlyImage(int width, int height) : width_(width), height_(height) {}
  int Width() const override { return width_; }
  int Height() const override { return height_; }

 private:
  int width_;
  int height_;
};

struct ImageState {
  std::shared_ptr<ImageDecoder> decoder = std::make_shared<PngHeaderDecoder>();
  std::map<std::string, std::shared_ptr<KitImage>> cache;
};

ImageState& State() {
  static ImageState state;
  return state;
}

uint32_t ReadBigEndian32(std::string_view bytes, size_t at) {
  uint32_t value = 0;
  // The cast stops a byte of 0x80 or more from being sign-extended into the higher bits. Bytes 00
  // 00 01 02 give 258.
  for (size_t i = 0; i < 4; ++i) value = (value << 8) | static_cast<uint8_t>(bytes[at + i]);
  return value;
}

}  // namespace

std::shared_ptr<KitImage> PngHeaderDecoder::Decode(std::string_view bytes) {
  // Signature, then the IHDR chunk: length, "IHDR", width, height.
  static constexpr std::string_view kSignature("\x89PNG\r\n\x1a\n", 8);
  // 24 bytes cover signature (8), chunk length (4), type (4), width (4) and height (4). The size
  // is tested first so that the reads at 16 and 20 stay in range.
  if (bytes.size() < 24 || bytes.substr(0, 8) != kSignature || bytes.substr(12, 4) != "IHDR") {
    return nullptr;
  }
  const uint32_t width = ReadBigEndian32(bytes, 16);
  const uint32_t height = ReadBigEndian32(bytes, 20);
  // The upper bound of 1048576 a side also keeps both values within int for the casts below.
  if (width == 0 || height == 0 || width > 1u << 20 || height > 1u << 20) return nullptr;
  return std::make_shared<SizeOnlyImage>(static_cast<int>(width), static_cast<int>(height));
}

void SetImageDecoder(std::shared_ptr<ImageDecoder> decoder) {
  ImageState& state = State();
  state.decoder = decoder ? std::move(decoder) : std::make_shared<PngHeaderDecoder>();
  // Cached images came from the previous decoder, so they must not outlive the change.
  state.cache.clear();
}

std::shared_ptr<KitImage> LoadKitImage(const std::string& resourcePath) {
  if (resourcePath.empty()) return nullptr;
  ImageState& state = State();
  auto found = state.cache.find(resourcePath);
  if (found != state.cache.end()) return found->second;
  std::string bytes;
  if (!ReadResourceFile(resourcePath, bytes)) return nullptr;
  std::shared_ptr<KitImage> image = state.decoder->Decode(bytes);
  if (image) state.cache.emplace(resourcePath, image);
  return image;
}

void ClearKitImageCache() { State().cache.clear(); }

}  // namespace ui
