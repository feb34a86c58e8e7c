// Decoded skin images and their cache. The core never looks inside an
// image: the decoder installed at start (the painter's, or the PNG-header
// one for tests and headless runs) turns bytes into a KitImage. UI thread
// only (thread 0).
#pragma once

#include <memory>
#include <string>
#include <string_view>

namespace ui {

class KitImage {
 public:
  virtual ~KitImage() = default;
  virtual int Width() const = 0;
  virtual int Height() const = 0;
};

class ImageDecoder {
 public:
  virtual ~ImageDecoder() = default;
  // Null when the bytes are not an image it can read.
  virtual std::shared_ptr<KitImage> Decode(std::string_view bytes) = 0;
};

// Reads only the size from a PNG's header; the images it gives have no
// pixels. The decoder in use until another is installed.
class PngHeaderDecoder final : public ImageDecoder {
 public:
  std::shared_ptr<KitImage> Decode(std::string_view bytes) override;
};

// Installs the decoder for every later load (null puts the PNG-header one
// back) and empties the cache.
void SetImageDecoder(std::shared_ptr<ImageDecoder> decoder);

// The decoded image of a resource path (relative to the launcher folder,
// read with ReadResourceFile), cached by that path; null when it cannot be
// read or decoded (a failure is not cached, so a later package may hold it).
std::shared_ptr<KitImage> LoadKitImage(const std::string& resourcePath);
void ClearKitImageCache();

}  // namespace ui
