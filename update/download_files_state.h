// Brings every file of the update into the update folder: decides per file
// between the whole file and its binary patch, takes over what the
// pre-download already fetched, queues the rest with the download engine
// and counts the completions. Worker thread.
#pragma once

#include <cstdint>
#include <string>

#include "core/context/state.h"

class DownloadFilesState : public State {
 public:
  explicit DownloadFilesState(StateMode stateMode) : State(stateMode) {}

  StateTypeId TypeId() const override { return StateTypeId::DownloadFiles; }
  // The game chain first probes which patch extension the servers serve;
  // the probe answers before Enter returns, so the batch is queued here.
  void Enter(State* previous) override;
  void Process() override;
  void Exit(State* next) override;
  void OnFileDownloaded(int code, const std::string& url, const std::string& message) override;
  void OnProbeResult(int code, const std::string& url, bool exists,
                     const std::string& message) override;

  void QueueDownloads();

  int32_t queuedCount = 0;
  int32_t finishedCount = 0;

 private:
  // Until the batch is queued nothing counts as finished, so a probe that
  // never answers cannot pass for an empty batch.
  bool batchQueued_ = false;
};

// The answer to the "pre-downloads disabled" notice: the pre-download view
// goes back to none.
void NotifyPreDownloadClosed(int answer);
