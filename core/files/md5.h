// MD5 (RFC 1321) of memory and files as 32 lowercase hex digits, through
// OpenSSL's EVP interface. Any thread; an Md5Context belongs to one
// thread at a time.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

struct evp_md_ctx_st;  // OpenSSL's EVP_MD_CTX

// The running state of one MD5: fed with byte ranges of any length, then
// finished once.
class Md5Context {
 public:
  Md5Context();
  ~Md5Context();
  Md5Context(const Md5Context&) = delete;
  Md5Context& operator=(const Md5Context&) = delete;

  // False once any step failed (no memory, MD5 disabled by policy).
  bool ok() const { return ok_; }
  void Update(const void* data, size_t size);
  // The digest text, or empty when a step failed. Call once.
  std::string FinishHex();

 private:
  evp_md_ctx_st* ctx_;
  bool ok_;
};

// The MD5 text of a buffer; empty only when MD5 is unavailable.
std::string Md5Hex(const void* data, size_t size);

// Hashes everything left to read from fd (the descriptor stays open) and
// sets size to the byte count. False, md5 empty and size 0, on a read
// error.
bool FileMd5Hex(int fd, std::string& md5, int64_t& size);

// The same for the regular file at path; false also when it cannot be
// opened or is no regular file (a FIFO is never waited on).
bool FileMd5Hex(std::string_view path, std::string& md5, int64_t& size);

// Hashes the file at path into md5 and size; true when md5 equals expected
// exactly (case-sensitive). A file that cannot be opened or read gives
// false with md5 empty and size 0.
bool CheckFileMd5(std::string_view path, std::string_view expected, std::string& md5,
                  int64_t& size);
