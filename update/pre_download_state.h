// The pre-download machine: fetches the next game version's files, named by
// their md5, into that version's pre-download folder beside the update
// chain, so the later game update takes them over. It lives in its own
// context slot, steps by itself and removes itself when it ends. Worker
// thread; the UI reads step.
#pragma once

#include <atomic>
#include <cstdint>
#include <string>

#include "core/context/state.h"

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

// What the main window's pre-download area shows (LM_PREDLC_VIEW's wParam).
inline constexpr int PREDLC_VIEW_NONE = 0;
inline constexpr int PREDLC_VIEW_BEFORE = 1;
inline constexpr int PREDLC_VIEW_DOWNLOAD = 2;
inline constexpr int PREDLC_VIEW_FINISH = 3;

// The machine's step, also published in the context (preDownloadStep) for
// the UI thread, which never reads the machine itself.
class PublishedPreDownloadStep {
 public:
  PublishedPreDownloadStep& operator=(PreDownloadStep next);
  PreDownloadStep load() const { return value_.load(); }
  operator PreDownloadStep() const { return value_.load(); }

 private:
  std::atomic<PreDownloadStep> value_{PreDownloadStep::None};
};

class PreDownloadState : public State {
 public:
  PreDownloadState() = default;  // of the game files; clears errorShown

  StateTypeId TypeId() const override { return StateTypeId::PreDownload; }
  void Enter(State* previous) override;
  // Runs the action of a step whose result asks for it. After the finish
  // or a quiet stop the machine is gone when this returns.
  void Process() override;
  void Exit(State* next) override;
  void OnFileDownloaded(int code, const std::string& url, const std::string& message) override;
  void OnHttpResponse(int code, const std::string& url, const uint8_t* body, int length,
                      const std::string& message) override;
  void OnProbeResult(int code, const std::string& url, bool exists,
                     const std::string& message) override;
  void OnProgress(double bytesPerSecond) override;

  void OnGateReply(const std::string& reply);
  void OnRemoteVersionMap(const std::string& reply);
  void QueueDownloads();
  void CheckDownloadsDone();
  void Finish();

  PublishedPreDownloadStep step;
  int32_t pendingFiles = 0;
  bool hasWork = false;

 private:
  void RunStep();
  void Request(bool gateList, const std::string& path);
  void Fail(int code, const std::string& text, const std::string& detail);
  void SetStep(PreDownloadStep next);  // step and result both
  bool answered_ = false;
};

// The engine's callbacks for the machine: each reaches the machine in the
// context's slot when there is one, whatever the user value.
void ForwardPreDownloadFileDownloaded(uint32_t userData, int code, const std::string& url,
                                      const std::string& message);
void ForwardPreDownloadHttpResponse(uint32_t userData, int code, const std::string& url,
                                    const uint8_t* body, int length, const std::string& message);
void ForwardPreDownloadProbeResult(uint32_t userData, int code, const std::string& url, bool exists,
                                   const std::string& message);
void ForwardPreDownloadProgress(uint32_t userData, double bytesPerSecond);

// The error dialog's answer: whatever it is, the machine is stopped.
void StopPreDownloadAfterError(int answer);
