// The first state of both chains: stops a running pre-download, makes sure
// the local version map is known (read from its file, or rebuilt by hashing
// the files), asks the gate service for the content servers and switches,
// and chooses the next state. Worker thread.
#pragma once

#include <cstdint>
#include <deque>
#include <string>

#include "core/context/state.h"

class PrepareState : public State {
 public:
  explicit PrepareState(StateMode stateMode) : State(stateMode) {}

  StateTypeId TypeId() const override { return StateTypeId::Prepare; }
  // Both requests answer before Enter returns.
  void Enter(State* previous) override;
  // Hashes the whole queue in one call, then changes state.
  void Process() override;
  void Exit(State* next) override;
  void OnHttpResponse(int code, const std::string& url, const uint8_t* body, int length,
                      const std::string& message) override;

  std::string localKey;
  std::string remoteKey;
  std::string mapPath;
  std::string tmpPath;
  std::string basePath;  // set only when the map is rebuilt
  bool gotRemoteMap = false;
  int32_t hashTotal = 0;
  std::deque<std::string> hashQueue;

 private:
  void StopPreDownload();
  void PrepareLauncherFiles();
  void PrepareGameFiles();
  void OnLauncherGateReply(int code, const std::string& body);
  void OnGameGateReply(int code, const std::string& url, const std::string& body,
                       const std::string& message);
  void HashQueuedFiles();
};
