// The one way to give the engine's blocking requests and newly queued
// files their base addresses: the list is the engine's activeUrls while
// the object lives, and the list before it is back when the object ends.
// A request made inside another request's answer therefore leaves the
// outer list as it found it, and no caller saves and restores it by hand.
// Worker thread (the engine's own).
#pragma once

#include <string>
#include <vector>

class DownloadManager;

class ActiveUrlsScope {
 public:
  ActiveUrlsScope(DownloadManager& engine, std::vector<std::string> urls);
  ~ActiveUrlsScope();
  ActiveUrlsScope(const ActiveUrlsScope&) = delete;
  ActiveUrlsScope& operator=(const ActiveUrlsScope&) = delete;

 private:
  DownloadManager& engine_;
  std::vector<std::string> previous_;
};
