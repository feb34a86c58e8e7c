/*
 * Relays the download engine's callbacks to whichever state is current when they arrive. The
 * request carries a state type as its user value, and Addressee compares it with the current
 * state's type, so an answer for a type that is no longer current is dropped silently.
 */
#include "update/state_forwarding.h"

#include "base/thread_registry.h"
#include "core/context/launcher_context.h"
#include "core/startup/thread_ids.h"
#include "download/download_manager.h"

namespace {

// Only the type id counts: an answer that a replaced state of the same type
// asked for reaches the one that is current now.
State* Addressee(uint32_t userData) {
  State* current = LauncherContext::Instance().CurrentState();
  // Null covers both no current state and another type; the callers treat the two alike. An answer
  // for RequestRemote that arrives while CheckVersion is current ends here.
  if (current == nullptr || UserValueOf(current->TypeId()) != userData) return nullptr;
  return current;
}

}  // namespace

void ForwardFileDownloaded(uint32_t userData, int code, const std::string& url,
                           const std::string& message) {
  nbase::AssertOnThread(kWorkerThread);
  if (State* state = Addressee(userData)) state->OnFileDownloaded(code, url, message);
}

void ForwardHttpResponse(uint32_t userData, int code, const std::string& url, const uint8_t* body,
                         int length, const std::string& message) {
  nbase::AssertOnThread(kWorkerThread);
  if (State* state = Addressee(userData)) state->OnHttpResponse(code, url, body, length, message);
}

void ForwardProbeResult(uint32_t userData, int code, const std::string& url, bool exists,
                        const std::string& message) {
  nbase::AssertOnThread(kWorkerThread);
  if (State* state = Addressee(userData)) state->OnProbeResult(code, url, exists, message);
}

void ForwardProgress(uint32_t userData, double bytesPerSecond) {
  nbase::AssertOnThread(kWorkerThread);
  State* state = Addressee(userData);
  // A matching user value is not enough here: samples of requests made by other state types stay
  // out of the speed statistics.
  if (state != nullptr && state->TypeId() == StateTypeId::DownloadFiles) {
    DownloadManager::GetInstance().AddSpeedSample(bytesPerSecond);
  }
}
