/*
 * Holds the process-wide context in a lazily filled static slot, and packs a state's type and mode
 * into one atomic word, so a reader never sees halves of two states.
 */
#include "core/context/launcher_context.h"

#include <utility>

namespace {

std::unique_ptr<LauncherContext>& InstanceSlot() {
  static std::unique_ptr<LauncherContext> instance;
  return instance;
}

}  // namespace

LauncherContext& LauncherContext::Instance() {
  // Created on first use by the UI thread's start-up load, before the worker
  // exists; the once-flag makes a racing first use safe all the same.
  static std::once_flag once;
  std::call_once(once, [] {
    if (!InstanceSlot()) InstanceSlot().reset(new LauncherContext());
  });
  return *InstanceSlot();
}

void LauncherContext::ResetForTesting() {
  Instance();
  // Destroys the old context, so references taken from Instance() earlier dangle.
  InstanceSlot().reset(new LauncherContext());
}

void PublishedState::Publish(const State* state) {
  uint64_t packed = 0;
  if (state != nullptr) {
    // Bit 63 tells a present state with type 0 and mode 0 from none; type 3 with mode 1 packs to
    // 0x8000000300000001. Type ids must not be negative, as their top bit would land on that flag.
    packed = (uint64_t{1} << 63) |
             (static_cast<uint64_t>(static_cast<uint32_t>(state->TypeId())) << 32) |
             static_cast<uint32_t>(state->mode);
  }
  packed_.store(packed, std::memory_order_release);
}

StateSnapshot PublishedState::Read() const {
  const uint64_t packed = packed_.load(std::memory_order_acquire);
  StateSnapshot snapshot;
  snapshot.present = (packed >> 63) != 0;
  if (snapshot.present) {
    snapshot.typeId = static_cast<StateTypeId>(static_cast<int32_t>((packed >> 32) & 0x7fffffff));
    snapshot.mode = static_cast<StateMode>(static_cast<int32_t>(packed & 0xffffffff));
  }
  return snapshot;
}

std::map<std::string, std::string> LauncherContext::GetFileRenameMap() const {
  return fileRenameMap;
}
