// Compares the local with the remote version map: resumes an interrupted
// game apply, drops a skin package the new version no longer has, checks
// the free space before a game download, and either commits the remote map
// when nothing is to be fetched or goes on to fetch. Worker thread, but for
// the disk-space answer, which arrives on the UI thread.
#pragma once

#include <string>
#include <vector>

#include "core/context/state.h"

class CheckVersionState : public State {
 public:
  explicit CheckVersionState(StateMode stateMode) : State(stateMode) {}

  StateTypeId TypeId() const override { return StateTypeId::CheckVersion; }
  void Enter(State* previous) override;
  // Acts only while result is not 0; 0 again while a skin reload runs.
  void Process() override;
  void Exit(State* next) override;

  std::string localKey;
  std::string remoteKey;
  std::string updateKey;
  std::string tmpPath;
  std::string mapPath;
  std::vector<std::string> deleteList;

 private:
  void DropAppliedFiles();
  void DropRemovedSkinPackage();
  void DropFilesAlreadyInPlace();
  void GoFetch();
  void CommitRemoteMap();
};

// The answer to the disk-space question: continuing posts
// ContinueAfterDiskSpace to the worker with the base version it carries.
void OnDiskSpaceChoice(int answer, const std::string& baseVersion);
// Worker: the game download the player chose to start despite the space.
void ContinueAfterDiskSpace(const std::string& baseVersion);
