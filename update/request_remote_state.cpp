/*
 * Fetches the remote version map, checks that it parses, then publishes it in the launcher context
 * and writes it to the temporary file. Enter sends the request and OnHttpResponse does the work on
 * the answer. Process reads only the sign of result: positive goes on to the version check,
 * negative takes the failure path, 0 stays in this state.
 */
#include "update/request_remote_state.h"

#include <memory>

#include "base/thread_registry.h"
#include "core/context/launcher_context.h"
#include "core/context/window_messages.h"
#include "core/startup/thread_ids.h"
#include "core/versions/version_map_io.h"
#include "download/active_urls_scope.h"
#include "download/download_manager.h"
#include "update/chain_failure.h"
#include "update/chain_files.h"
#include "update/check_version_state.h"
#include "update/state_forwarding.h"

void RequestRemoteState::Enter(State* /*previous*/) {
  nbase::AssertOnThread(kWorkerThread);
  LauncherContext& context = LauncherContext::Instance();
  DownloadManager& engine = DownloadManager::GetInstance();
  context.NotifyMain(LM_STATE_CHANGED, 0, 0);
  const ChainFiles files = ChainFilesOf(mode);
  remoteKey = files.remoteKey;
  tmpPath = files.tmpPath;
  // Must precede the request, whose answer sets result before Enter ends.
  result = 0;
  {
    const ActiveUrlsScope hosts(engine, engine.cdnUrls);
    engine.DownloadMemory(files.remoteMapName, "", ForwardHttpResponse,
                          UserValueOf(StateTypeId::RequestRemote));
  }
  context.NotifyMain(LM_CHECK_PROGRESS, 0, 95);
}

void RequestRemoteState::OnHttpResponse(int code, const std::string& url, const uint8_t* body,
                                        int length, const std::string& message) {
  nbase::AssertOnThread(kWorkerThread);
  LauncherContext& context = LauncherContext::Instance();
  // Failure is assumed first, so both early returns below leave -1 for Process; 1 is set only
  // after the last step.
  result = -1;
  if (code < 0) {
    errorCode = code;
    errorText = "Request Failed:" + message;
    errorDetail = url;
    return;
  }
  std::string text;
  if (body != nullptr && length > 0) {
    text.assign(reinterpret_cast<const char*>(body), static_cast<size_t>(length));
  }
  // Parsed into a local map, so a bad answer leaves the entry in the context as it was.
  VersionMap remote;
  std::string errors;
  if (!ParseVersionMap(text, remote, errors)) {
    errorText = "Load Failed:" + errors;
    errorDetail = text;
    return;
  }
  // Taken before the move below, which gives the map's contents away.
  const std::string version = VersionOfMap(remote);
  context.versionMaps[remoteKey] = std::move(remote);
  // The raw text is written, not the parsed map, and it has to be written before ReadVersionField
  // reads the same path.
  WriteRemoteMapFile(tmpPath, text);
  if (mode != StateMode::LauncherFiles) context.remoteGameVersion.Set(version);
  // In the launcher chain this is the remote launcher version, which only
  // the launcher's telemetry reads.
  context.downloadGameVersion.Set(ReadVersionField(tmpPath, context.downloadGameVersion.Get()));
  result = 1;
}

void RequestRemoteState::Process() {
  nbase::AssertOnThread(kWorkerThread);
  if (result > 0) {
    LauncherContext::Instance().ChangeState(std::make_unique<CheckVersionState>(mode));
  } else if (result < 0) {
    ChangeStateOnFailure(*this);
  }
}
