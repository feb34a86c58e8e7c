// The pre-download machine: fetches the next game version's files into its
// pre-download folder beside the update chain. It lives in its own context
// slot, moves between its own steps and removes itself when it ends.
// Worker thread only.
#pragma once

#include <cstdint>
#include <string>

#include "core/state.h"

enum class PreDownloadStep : int32_t {
  None = 0,
  Query = 1,
  Gate = 2,
  RemoteMap = 3,
  PatchList = 4,
  Download = 5,
  Finish = 6,
  Error = 7,
};

class PreDownloadState : public State {
 public:
  PreDownloadState();

  StateTypeId TypeId() const override { return StateTypeId::PreDownload; }
  void Enter(State* previous) override;
  void Process() override;
  void Exit(State* next) override;
  void OnFileDownloaded(int code, const std::string& url, const std::string& message) override;
  void OnHttpResponse(int code, const std::string& url, const uint8_t* body, int length,
                      const std::string& message) override;
  void OnProbeResult(int code, const std::string& url, bool exists,
                     const std::string& message) override;
  void OnProgress(double bytesPerSecond) override;

  PreDownloadStep step = PreDownloadStep::None;
  int32_t pendingFiles = 0;
  bool hasWork = false;
};
