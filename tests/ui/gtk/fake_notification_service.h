// A private session bus with a desktop notification service on it, for
// tests of the tray's balloons: it answers, or takes every balloon and never
// answers, as a hung desktop service does. Points DBUS_SESSION_BUS_ADDRESS
// at its bus for the process and the programs it starts.
#pragma once

#include <unistd.h>

#include <atomic>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "support/child_process.h"

typedef struct _GMainContext GMainContext;
typedef struct _GVariant GVariant;
typedef struct _GDBusMethodInvocation GDBusMethodInvocation;

namespace testsupport {

struct ReceivedBalloon {
  std::string title;
  std::string text;
  std::string sound;  // the "sound-file" hint, empty without one
};

class FakeNotificationService {
 public:
  explicit FakeNotificationService(bool answers);
  ~FakeNotificationService();
  FakeNotificationService(const FakeNotificationService&) = delete;
  FakeNotificationService& operator=(const FakeNotificationService&) = delete;

  bool ready() const { return ready_; }
  const std::string& address() const { return address_; }
  std::vector<ReceivedBalloon> received();

 private:
  void Serve(const std::string& address);
  void Call(const char* method, GVariant* parameters, GDBusMethodInvocation* invocation);

  const bool answers_;
  std::string folder_;
  std::string address_;
  std::unique_ptr<ChildProcess> bus_;
  std::thread thread_;
  GMainContext* context_ = nullptr;
  std::atomic<bool> owned_{false};
  std::atomic<bool> failed_{false};
  std::atomic<bool> stop_{false};
  bool ready_ = false;
  std::mutex mutex_;
  std::vector<ReceivedBalloon> received_;
  std::vector<GDBusMethodInvocation*> held_;
};

}  // namespace testsupport

#define REQUIRE_BUS(service)                                                         \
  do {                                                                               \
    if (access("/usr/bin/dbus-daemon", X_OK) != 0) GTEST_SKIP() << "no dbus-daemon"; \
    ASSERT_TRUE((service).ready()) << "the fake notification service did not start"; \
  } while (false)
