#include "ui/kit/gtk/balloon_notifier.h"

#include <gio/gio.h>
#include <sys/stat.h>

#include <chrono>
#include <condition_variable>
#include <deque>
#include <mutex>
#include <thread>

namespace ui {

namespace {

constexpr auto kStopWait = std::chrono::milliseconds(1000);
// A service that takes longer than this is taken as hung; the balloon is
// lost, the next one tries again.
constexpr int kCallTimeoutMs = 5000;

struct Balloon {
  std::string title;
  std::string text;
  std::string soundPath;
};

}  // namespace

struct BalloonNotifier::Shared {
  std::string appName;
  std::mutex mutex;
  std::condition_variable changed;
  std::deque<Balloon> waiting;
  bool stop = false;
  bool finished = false;
};

namespace {

// A connection of the sender's own: closing it ends a call in flight, and
// the process's shared session bus keeps its settings.
GDBusConnection* OpenSessionBus() {
  gchar* address = g_dbus_address_get_for_bus_sync(G_BUS_TYPE_SESSION, nullptr, nullptr);
  if (address == nullptr) return nullptr;
  GDBusConnection* bus = g_dbus_connection_new_for_address_sync(
      address,
      static_cast<GDBusConnectionFlags>(G_DBUS_CONNECTION_FLAGS_AUTHENTICATION_CLIENT |
                                        G_DBUS_CONNECTION_FLAGS_MESSAGE_BUS_CONNECTION),
      nullptr, nullptr, nullptr);
  g_free(address);
  return bus;
}

// The sound path comes from another program: only a regular file, named
// whole, goes to the service (never a pipe or a device it would read for
// ever). Checked here, off the UI thread, as a stat can hang on a dead mount.
bool IsPlayableSoundFile(const std::string& path) {
  struct stat facts {};
  return !path.empty() && path.front() == '/' && stat(path.c_str(), &facts) == 0 &&
         S_ISREG(facts.st_mode);
}

// The desktop notification service's Notify call.
void SendOne(GDBusConnection* bus, const std::string& appName, const Balloon& balloon) {
  GVariantBuilder hints;
  g_variant_builder_init(&hints, G_VARIANT_TYPE("a{sv}"));
  // The service plays the file in place of its own sound.
  if (IsPlayableSoundFile(balloon.soundPath)) {
    g_variant_builder_add(&hints, "{sv}", "sound-file",
                          g_variant_new_string(balloon.soundPath.c_str()));
  }
  GVariant* parameters =
      g_variant_new("(susssasa{sv}i)", appName.c_str(), 0u, "", balloon.title.c_str(),
                    balloon.text.c_str(), nullptr, &hints, -1);
  GVariant* reply = g_dbus_connection_call_sync(
      bus, "org.freedesktop.Notifications", "/org/freedesktop/Notifications",
      "org.freedesktop.Notifications", "Notify", parameters, G_VARIANT_TYPE("(u)"),
      G_DBUS_CALL_FLAGS_NO_AUTO_START, kCallTimeoutMs, nullptr, nullptr);
  if (reply != nullptr) g_variant_unref(reply);
}

void SenderThread(std::shared_ptr<BalloonNotifier::Shared> shared) {
  GDBusConnection* bus = nullptr;
  bool tried = false;
  std::unique_lock lock(shared->mutex);
  for (;;) {
    shared->changed.wait(lock, [&] { return shared->stop || !shared->waiting.empty(); });
    if (shared->stop) break;
    const Balloon balloon = std::move(shared->waiting.front());
    shared->waiting.pop_front();
    lock.unlock();
    // Without a session bus every balloon is dropped quietly.
    if (!tried) bus = OpenSessionBus();
    tried = true;
    if (bus != nullptr) SendOne(bus, shared->appName, balloon);
    lock.lock();
  }
  lock.unlock();
  if (bus != nullptr) {
    g_dbus_connection_close_sync(bus, nullptr, nullptr);
    g_object_unref(bus);
  }
  lock.lock();
  shared->finished = true;
  shared->changed.notify_all();
}

}  // namespace

BalloonNotifier::BalloonNotifier(std::string appName) : shared_(std::make_shared<Shared>()) {
  shared_->appName = std::move(appName);
  std::thread(SenderThread, shared_).detach();
}

BalloonNotifier::~BalloonNotifier() {
  std::unique_lock lock(shared_->mutex);
  shared_->stop = true;
  shared_->waiting.clear();
  shared_->changed.notify_all();
  // The thread holds its own reference: when a hung call outlasts the wait
  // it still finishes safely.
  shared_->changed.wait_for(lock, kStopWait, [this] { return shared_->finished; });
}

bool BalloonNotifier::Show(const std::string& title, const std::string& text,
                           const std::string& soundPath) {
  std::lock_guard lock(shared_->mutex);
  if (shared_->stop || shared_->waiting.size() >= kMaxWaiting) return false;
  shared_->waiting.push_back({title, text, soundPath});
  shared_->changed.notify_all();
  return true;
}

}  // namespace ui
