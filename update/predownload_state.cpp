/*
 * Gives PreDownloadState handlers that take no action: Enter and Process only check that they run
 * on the worker thread, the download callbacks ignore what they are told, and Exit puts the fields
 * back to rest.
 */
#include "update/predownload_state.h"

#include "base/thread_registry.h"
#include "core/thread_ids.h"

PreDownloadState::PreDownloadState() : State() {}

void PreDownloadState::Enter(State* /*previous*/) { nbase::AssertOnThread(kWorkerThread); }

void PreDownloadState::Process() { nbase::AssertOnThread(kWorkerThread); }

void PreDownloadState::Exit(State* /*next*/) {
  nbase::AssertOnThread(kWorkerThread);
  // With step at None and result at 0, the state reads as idle, with no file pending and no
  // failure recorded.
  step = PreDownloadStep::None;
  pendingFiles = 0;
  result = 0;
}

void PreDownloadState::OnFileDownloaded(int /*code*/, const std::string& /*url*/,
                                        const std::string& /*message*/) {}

void PreDownloadState::OnHttpResponse(int /*code*/, const std::string& /*url*/,
                                      const uint8_t* /*body*/, int /*length*/,
                                      const std::string& /*message*/) {}

void PreDownloadState::OnProbeResult(int /*code*/, const std::string& /*url*/, bool /*exists*/,
                                     const std::string& /*message*/) {}

void PreDownloadState::OnProgress(double /*bytesPerSecond*/) {}
