#include "base/thread_registry.h"

#include <map>
#include <mutex>
#include <utility>

#include "base/message_loop.h"

namespace nbase {

namespace {

struct Registry {
  std::mutex mutex;
  std::map<int, MessageLoop*> threads;
};

// Never destroyed: loops that end during exit still unregister.
Registry& GetRegistry() {
  static Registry& registry = *new Registry;
  return registry;
}

// Only the thread itself writes its id, so it needs no lock.
thread_local int currentId = kNoThreadId;

}  // namespace

bool RegisterThread(int id) {
  MessageLoop* loop = MessageLoop::Current();
  if (id < 0 || loop == nullptr) return false;
  if (currentId != kNoThreadId) return currentId == id;
  Registry& registry = GetRegistry();
  std::lock_guard lock(registry.mutex);
  if (!registry.threads.try_emplace(id, loop).second) return false;
  currentId = id;
  return true;
}

bool UnregisterThread() {
  if (currentId == kNoThreadId) return false;
  Registry& registry = GetRegistry();
  std::lock_guard lock(registry.mutex);
  registry.threads.erase(currentId);
  currentId = kNoThreadId;
  return true;
}

int CurrentThreadId() { return currentId; }

bool PostTaskToThread(int id, Closure task) {
  return PostDelayedTaskToThread(id, std::move(task), TimeDelta());
}

bool PostDelayedTaskToThread(int id, Closure task, TimeDelta delay) {
  Registry& registry = GetRegistry();
  // Held while queueing: a loop unregisters before it is destroyed, so the
  // loop found here lives until the post is done.
  std::lock_guard lock(registry.mutex);
  const auto found = registry.threads.find(id);
  return found != registry.threads.end() && found->second->Enqueue(task, delay);
}

}  // namespace nbase
