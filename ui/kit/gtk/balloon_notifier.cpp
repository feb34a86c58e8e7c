#include "ui/kit/gtk/balloon_notifier.h"

#include <gio/gio.h>
#include <libnotify/notify.h>

#include <chrono>
#include <condition_variable>
#include <deque>
#include <mutex>
#include <thread>

namespace ui {

namespace {

constexpr auto kStopWait = std::chrono::milliseconds(1000);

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

void SendOne(const Balloon& balloon) {
  NotifyNotification* notification =
      notify_notification_new(balloon.title.c_str(), balloon.text.c_str(), nullptr);
  // The service plays the file in place of its own sound.
  if (!balloon.soundPath.empty()) {
    notify_notification_set_hint(notification, "sound-file",
                                 g_variant_new_string(balloon.soundPath.c_str()));
  }
  GError* error = nullptr;
  if (!notify_notification_show(notification, &error)) g_clear_error(&error);
  g_object_unref(notification);
}

void SenderThread(std::shared_ptr<BalloonNotifier::Shared> shared) {
  // The library's signal subscriptions land in this thread's own context,
  // never in the UI thread's.
  GMainContext* context = g_main_context_new();
  g_main_context_push_thread_default(context);
  // The library shares the process's session bus, which by default ends
  // the process when the bus goes away; balloons are not worth that.
  GDBusConnection* bus = g_bus_get_sync(G_BUS_TYPE_SESSION, nullptr, nullptr);
  if (bus != nullptr) g_dbus_connection_set_exit_on_close(bus, FALSE);
  bool initialised = false;
  std::unique_lock lock(shared->mutex);
  for (;;) {
    shared->changed.wait(lock, [&] { return shared->stop || !shared->waiting.empty(); });
    if (shared->stop) break;
    const Balloon balloon = std::move(shared->waiting.front());
    shared->waiting.pop_front();
    lock.unlock();
    if (!initialised) initialised = notify_init(shared->appName.c_str()) != FALSE;
    if (initialised) SendOne(balloon);
    while (g_main_context_iteration(context, FALSE)) {
    }
    lock.lock();
  }
  lock.unlock();
  if (initialised) notify_uninit();
  if (bus != nullptr) g_object_unref(bus);
  g_main_context_pop_thread_default(context);
  g_main_context_unref(context);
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
