/*
 * Asks the content servers for the patch list in Enter, parses the answer into the shared version
 * maps in OnHttpResponse, and lets Process move the chain on. The member result links them: 0
 * means no answer yet, -1 a failed request, 1 an answer that was handed to the parser. Process
 * waits only on 0, so a failure also leads to the download.
 */
#include "update/request_patch_state.h"

#include <memory>

#include "base/thread_registry.h"
#include "core/context/launcher_context.h"
#include "core/startup/thread_ids.h"
#include "core/versions/version_file_names.h"
#include "core/versions/version_map_io.h"
#include "download/active_urls_scope.h"
#include "download/download_manager.h"
#include "update/chain_files.h"
#include "update/download_files_state.h"
#include "update/state_forwarding.h"

void RequestPatchState::Enter(State* /*previous*/) {
  nbase::AssertOnThread(kWorkerThread);
  DownloadManager& engine = DownloadManager::GetInstance();
  patchKey = ChainFilesOf(mode).patchKey;
  LauncherContext::Instance().ResetVersionMap(patchKey);
  // Cleared before the request, because an answer that arrives inside DownloadMemory sets it;
  // clearing it afterwards would leave Process waiting.
  result = 0;
  const ActiveUrlsScope hosts(engine, engine.cdnUrls);
  engine.DownloadMemory(BuildPatchPath(kPatchListName), "", ForwardHttpResponse,
                        UserValueOf(StateTypeId::RequestPatch));
}

void RequestPatchState::OnHttpResponse(int code, const std::string& /*url*/, const uint8_t* body,
                                       int length, const std::string& /*message*/) {
  nbase::AssertOnThread(kWorkerThread);
  result = -1;
  if (code < 0) return;
  std::string text;
  if (body != nullptr && length > 0) {
    text.assign(reinterpret_cast<const char*>(body), static_cast<size_t>(length));
  }
  std::string errors;
  // The parser's verdict is not a condition here: a list that does not parse still counts as an
  // answer.
  ParseVersionMap(text, LauncherContext::Instance().versionMaps[patchKey], errors);
  result = 1;
}

void RequestPatchState::Process() {
  nbase::AssertOnThread(kWorkerThread);
  if (result == 0) return;
  LauncherContext::Instance().ChangeState(std::make_unique<DownloadFilesState>(mode));
}
