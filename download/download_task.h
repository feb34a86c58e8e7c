// One range request of one file, owned by the engine from queuing until it
// finishes. Worker thread only.
#pragma once

#include <curl/curl.h>

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "download/background_md5.h"
#include "download/curl_options.h"
#include "download/download_types.h"
#include "download/range_file.h"

class DownloadManager;

struct DownloadTask {
  std::string url;   // relative to a base address
  std::string file;  // local path
  std::string md5;   // of the whole file; empty: no check
  CURL* curlHandle = nullptr;
  RangeFile fileHandle;
  int32_t retry = 0;
  int32_t hostIndex = 0;  // position in hosts
  uint32_t userData = 0;
  uint32_t lastFlushTick = 0;  // set when its transfer starts, then at each flush
  int32_t chunkIndex = 0;
  int32_t begin = 0;  // next byte to fetch, advanced by every write
  int32_t end = 0;    // last byte of the chunk, inclusive
  int32_t fileSize = 0;
  char errorBuffer[CURL_ERROR_SIZE] = {};
  FileDoneCallback doneCallback = nullptr;
  SpeedCallback speedCallback = nullptr;

  // The base addresses as they were when the file was queued: a state may
  // replace the engine's list for its next request while this task still
  // runs, and the task's index must keep pointing into its own list.
  std::shared_ptr<const std::vector<std::string>> hosts;
  DownloadManager* owner = nullptr;
  // The md5 of the whole file, shared by the tasks of one plan.
  BackgroundMd5::JobPtr hash;
  bool inRunningList = false;
  // The file's only chunk arrives in a file without a name, which keeps it
  // across retries and is named once the file is verified or its first
  // checkpoint is due: a file that never existed gets no side file unless
  // its transfer outlasts a checkpoint period.
  bool held = false;

  // The reply of the current transfer, judged once its body starts.
  RedirectGuard redirectGuard;
  int64_t contentRangeStart = -1;
  enum class Reply { Unjudged, Accepted, Discarded, Refused } reply = Reply::Unjudged;
  int64_t discardedBytes = 0;

  bool Complete() const { return begin > end; }
};
