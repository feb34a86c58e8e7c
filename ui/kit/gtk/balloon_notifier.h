// Desktop notifications for the tray's balloons, through the notification
// service's D-Bus interface. The service is called from a thread of the
// notifier's own with a short time-out: a service that owns its bus name
// but never answers must never hold the UI thread. Without a bus or a
// service the balloons are dropped quietly. Show from any thread; create
// and destroy on one.
#pragma once

#include <memory>
#include <string>

namespace ui {

class BalloonNotifier {
 public:
  // More balloons than this waiting (a hung service) drop the newest.
  static constexpr size_t kMaxWaiting = 8;

  explicit BalloonNotifier(std::string appName);
  // Waits a short while for the call in progress; a hung one is left to end
  // on its own, so destruction never blocks for long.
  ~BalloonNotifier();
  BalloonNotifier(const BalloonNotifier&) = delete;
  BalloonNotifier& operator=(const BalloonNotifier&) = delete;

  // Queues a balloon; false when it was dropped. soundPath, when not empty,
  // asks the service to play that file with it.
  bool Show(const std::string& title, const std::string& text, const std::string& soundPath = "");

  struct Shared;

 private:
  std::shared_ptr<Shared> shared_;
};

}  // namespace ui
