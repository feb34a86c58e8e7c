#include "core/files/md5.h"

#include <fcntl.h>
#include <openssl/evp.h>
#include <unistd.h>

#include <memory>

#include "core/files/file_read.h"
#include "platform/fd_io.h"

namespace {

// Large reads keep the system-call count low; md5sum is the yardstick.
constexpr size_t kReadSize = 1 << 20;

std::string HexOf(const unsigned char* bytes, unsigned int count) {
  static constexpr char kDigits[] = "0123456789abcdef";
  std::string text(count * 2, '0');
  for (unsigned int i = 0; i < count; ++i) {
    text[2 * i] = kDigits[bytes[i] >> 4];
    text[2 * i + 1] = kDigits[bytes[i] & 0x0F];
  }
  return text;
}

}  // namespace

Md5Context::Md5Context() : ctx_(EVP_MD_CTX_new()), ok_(false) {
  ok_ = ctx_ != nullptr && EVP_DigestInit_ex(ctx_, EVP_md5(), nullptr) == 1;
}

Md5Context::~Md5Context() { EVP_MD_CTX_free(ctx_); }

void Md5Context::Update(const void* data, size_t size) {
  if (ok_ && size > 0) ok_ = EVP_DigestUpdate(ctx_, data, size) == 1;
}

std::string Md5Context::FinishHex() {
  unsigned char digest[EVP_MAX_MD_SIZE];
  unsigned int length = 0;
  if (!ok_ || EVP_DigestFinal_ex(ctx_, digest, &length) != 1) {
    ok_ = false;
    return {};
  }
  return HexOf(digest, length);
}

std::string Md5Hex(const void* data, size_t size) {
  Md5Context context;
  context.Update(data, size);
  return context.FinishHex();
}

bool FileMd5Hex(int fd, std::string& md5, int64_t& size) {
  md5.clear();
  size = 0;
  const std::unique_ptr<unsigned char[]> buffer(new (std::nothrow) unsigned char[kReadSize]);
  if (!buffer) return false;
  posix_fadvise(fd, 0, 0, POSIX_FADV_SEQUENTIAL);
  Md5Context context;
  int64_t total = 0;
  for (;;) {
    const ssize_t got = ReadSome(fd, buffer.get(), kReadSize);
    if (got < 0) return false;
    if (got == 0) break;
    context.Update(buffer.get(), static_cast<size_t>(got));
    total += got;
  }
  std::string text = context.FinishHex();
  if (text.empty()) return false;
  md5 = std::move(text);
  size = total;
  return true;
}

bool FileMd5Hex(std::string_view path, std::string& md5, int64_t& size) {
  md5.clear();
  size = 0;
  const UniqueFd fd = OpenRegularFile(path);
  return fd.valid() && FileMd5Hex(fd.get(), md5, size);
}

bool CheckFileMd5(std::string_view path, std::string_view expected, std::string& md5,
                  int64_t& size) {
  return FileMd5Hex(path, md5, size) && md5 == expected;
}
