// The transfer library's process-wide set-up: initialised before main runs
// and cleaned up at exit. One static instance lives in the entry point.
#pragma once

class CurlGlobalGuard {
 public:
  CurlGlobalGuard();
  ~CurlGlobalGuard();
  CurlGlobalGuard(const CurlGlobalGuard&) = delete;
  CurlGlobalGuard& operator=(const CurlGlobalGuard&) = delete;
};
