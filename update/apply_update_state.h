// Puts the downloaded files of an update in their places and commits the
// new version map: the launcher's files in one pass, the game's in slices of
// about a second per worker tick, resumable through "apply_list.txt". A
// patched file must match the update map's md5 before it is placed; when it
// does not, the patch is dropped and the whole file is fetched instead.
// Placed files are flushed to disk before the apply list or a map names
// them. Worker thread only.
#pragma once

#include <chrono>
#include <cstdint>
#include <map>
#include <optional>
#include <set>
#include <string>
#include <vector>

#include "core/context/state.h"
#include "core/versions/apply_list.h"

class BusyFiles;

class ApplyUpdateState : public State {
 public:
  explicit ApplyUpdateState(StateMode stateMode);
  ~ApplyUpdateState() override;

  StateTypeId TypeId() const override { return StateTypeId::ApplyUpdate; }
  void Enter(State* previous) override;
  void Process() override;
  void Exit(State* next) override;
  // Completion of a whole-file fetch that replaces a dropped patch.
  void OnFileDownloaded(int code, const std::string& url, const std::string& message) override;

  void ApplyLauncherFiles();
  void ApplyGameFilesSlice();

  int32_t totalFiles = 0;
  std::vector<std::string> workList;    // game mode, ascending byte order
  std::vector<std::string> failedList;  // "path(Kind)"
  ApplyList applyList;
  bool fileOccupied = false;
  bool restartManagerTried = false;
  std::string lockerNames;

  // Paths whose rebuilt file failed its md5, waiting to be fetched whole;
  // the paths fetched so (never patched again in this state); the fetches
  // still running.
  std::vector<std::string> refetchList;
  std::set<std::string> wholeFiles;
  int32_t refetchPending = 0;

 private:
  // Where one game file comes from and goes to.
  struct GameFilePlaces {
    std::string game;                    // the game folder
    std::string source;                  // in the update folder
    std::string target;                  // in the game folder
    std::optional<std::string> renamed;  // where the game reads it, when elsewhere
  };

  // Launcher mode.
  void ApplyLauncherEntry(const std::string& path, bool usePatch);
  void FinishLauncherPass();
  bool CommitLauncherMap();
  // Game mode.
  void ApplyGameFile(const std::string& path, bool usePatch, BusyFiles& busy, bool& busyTaken);
  bool RebuildGameFile(const std::string& path, const GameFilePlaces& places);
  uint32_t MoveWithRetries(const std::string& path, const GameFilePlaces& places,
                           const BusyFiles& busy);
  uint32_t PlaceAfterUnlock(const GameFilePlaces& places, uint32_t error);
  bool CopyToRenamedPath(const std::string& path, const GameFilePlaces& places);
  void RecordPlaced(const std::string& path, const GameFilePlaces& places);
  void FinishGameApply();
  void DeleteAppliedPatchFiles();
  // Both.
  // The new file of path from its old file and patch: 0, or the code to record.
  int RebuildFromPatch(const std::string& path, const std::string& oldFile,
                       const std::string& newFile, const std::string& patchFile) const;
  bool RebuiltFileMatches(const std::string& path, const std::string& rebuilt);
  void QueueRefetches();
  void AddFailed(const std::string& path, int code);
  void NotePlaced(const std::string& path, const std::string& file);
  std::vector<std::string> FlushPlaced();

  std::map<std::string, std::string> renames_;  // map name -> name on disk
  std::vector<std::string> cefList_;
  std::vector<std::string> fontList_;
  std::vector<std::string> usedPatchFiles_;
  std::vector<std::string> refetched_;  // arrived, to apply without a patch
  bool launcherPassWaiting_ = false;
  size_t patchSweepFrom_ = 0;  // applyList entries whose patch files are gone
  // Placed since the last flush: the names, and the files on disk.
  std::vector<std::string> unflushedPaths_;
  std::vector<std::string> unflushedFiles_;
};

// The skin-reload continuation: on the worker, a new EnterGameState.
void EnterGameAfterSkinReload();

// The pause before a move is tried again; tests replace the real sleep.
using ApplyPauseFunction = void (*)(std::chrono::milliseconds);
void SetApplyPauseForTesting(ApplyPauseFunction pause);  // nullptr: sleep
// The length of one game-apply slice (1000 ms); 0 applies one file a tick.
void SetApplySliceForTesting(std::chrono::milliseconds slice);
// What makes placed files durable (FlushPlacedFiles); tests watch or fail it.
using ApplyFlushFunction = uint32_t (*)(const std::vector<std::string>& files);
void SetApplyFlushForTesting(ApplyFlushFunction flush);  // nullptr: the real one
