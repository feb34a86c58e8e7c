/*
 * Starts a dbus-daemon on a socket in a temporary folder and serves the desktop notification
 * interface on it from a thread of its own. The constructor waits until that thread has reported
 * the bus name as owned or failed, and ready() holds the outcome. From then on Serve runs a GLib
 * main context that hands incoming calls to Call, which records the balloons under mutex_ for
 * received() to copy. Depending on answers_, a balloon is replied to at once or its invocation is
 * kept in held_ until the service stops. The destructor ends the thread first, then the bus, then
 * removes the folder.
 */
#include "ui/gtk/fake_notification_service.h"

#include <gio/gio.h>
#include <stdlib.h>

#include <chrono>
#include <filesystem>

namespace testsupport {

namespace {

using namespace std::chrono_literals;

// GDBus checks calls against this description. Call picks the arguments of Notify by position,
// counted from 0: 3 is the title, 4 the text and 6 the hints, so the order here and the indexes
// there must agree.
constexpr const char kInterface[] = R"(
<node>
  <interface name="org.freedesktop.Notifications">
    <method name="Notify">
      <arg type="s" direction="in"/><arg type="u" direction="in"/><arg type="s" direction="in"/>
      <arg type="s" direction="in"/><arg type="s" direction="in"/><arg type="as" direction="in"/>
      <arg type="a{sv}" direction="in"/><arg type="i" direction="in"/>
      <arg type="u" direction="out"/>
    </method>
    <method name="GetCapabilities"><arg type="as" direction="out"/></method>
    <method name="GetServerInformation">
      <arg type="s" direction="out"/><arg type="s" direction="out"/>
      <arg type="s" direction="out"/><arg type="s" direction="out"/>
    </method>
  </interface>
</node>)";

// A private session bus with a notification service on it that answers,
// or takes every balloon and never answers, as a hung desktop service does.
}  // namespace

// Each early return leaves ready_ false and thread_ not started, and the destructor copes with
// both; tests have to check ready() before they use the service.
FakeNotificationService::FakeNotificationService(bool answers) : answers_(answers) {
  char pattern[] = "/tmp/fake_bus.XXXXXX";
  if (mkdtemp(pattern) == nullptr) return;
  folder_ = pattern;
  address_ = "unix:path=" + folder_ + "/bus";
  bus_ =
      std::make_unique<ChildProcess>(std::vector<std::string>{"/usr/bin/dbus-daemon", "--session",
                                                              "--nofork", "--address=" + address_},
                                     folder_);
  // The daemon creates its socket some time after it is launched, and a connection tried before
  // that would fail.
  if (!WaitUntil([&] { return std::filesystem::exists(folder_ + "/bus"); }, 20s)) return;
  setenv("DBUS_SESSION_BUS_ADDRESS", address_.c_str(), 1);
  thread_ = std::thread([this] { Serve(address_); });
  // Waiting for either flag lets a failure end the wait at once instead of after the full 20
  // seconds.
  ready_ = WaitUntil([&] { return owned_.load() || failed_.load(); }, 20s) && owned_.load();
}

FakeNotificationService::~FakeNotificationService() {
  if (thread_.joinable()) {
    stop_.store(true);
    // Serve blocks in a main context iteration while nothing arrives, so without the wakeup it
    // would not look at stop_ and the join would hang.
    if (context_ != nullptr) g_main_context_wakeup(context_);
    thread_.join();
  }
  bus_.reset();
  std::error_code ignored;
  if (!folder_.empty()) std::filesystem::remove_all(folder_, ignored);
}

std::vector<ReceivedBalloon> FakeNotificationService::received() {
  std::lock_guard lock(mutex_);
  return received_;
}

void FakeNotificationService::Serve(const std::string& address) {
  context_ = g_main_context_new();
  // GDBus delivers calls to the context that is the thread's default when the object is
  // registered, so this must come first; it makes Call run on this thread.
  g_main_context_push_thread_default(context_);
  GDBusConnection* connection = g_dbus_connection_new_for_address_sync(
      address.c_str(),
      static_cast<GDBusConnectionFlags>(G_DBUS_CONNECTION_FLAGS_AUTHENTICATION_CLIENT |
                                        G_DBUS_CONNECTION_FLAGS_MESSAGE_BUS_CONNECTION),
      nullptr, nullptr, nullptr);
  GDBusNodeInfo* node = g_dbus_node_info_new_for_xml(kInterface, nullptr);
  if (connection != nullptr && node != nullptr) {
    static const GDBusInterfaceVTable vtable = {
        +[](GDBusConnection*, const gchar*, const gchar*, const gchar*, const gchar* method,
            GVariant* parameters, GDBusMethodInvocation* invocation, gpointer data) {
          static_cast<FakeNotificationService*>(data)->Call(method, parameters, invocation);
        },
        nullptr,
        nullptr,
        {}};
    // The object is registered before the name is requested, so whoever finds the name on the bus
    // also finds the object behind it.
    g_dbus_connection_register_object(connection, "/org/freedesktop/Notifications",
                                      node->interfaces[0], &vtable, this, nullptr, nullptr);
    GVariant* owned = g_dbus_connection_call_sync(
        connection, "org.freedesktop.DBus", "/org/freedesktop/DBus", "org.freedesktop.DBus",
        "RequestName", g_variant_new("(su)", "org.freedesktop.Notifications", 4u), nullptr,
        G_DBUS_CALL_FLAGS_NONE, 5000, nullptr, nullptr);
    if (owned != nullptr) g_variant_unref(owned);
    (owned != nullptr ? owned_ : failed_).store(true);
  } else {
    failed_.store(true);
  }
  while (!stop_.load()) g_main_context_iteration(context_, TRUE);
  // The held calls go unanswered to the end, then are dropped with the bus.
  {
    std::lock_guard lock(mutex_);
    // Returning an error uses up the invocation, so the pointers only need to be cleared from the
    // list afterwards. It is done while the connection is still open.
    for (GDBusMethodInvocation* call : held_) {
      g_dbus_method_invocation_return_dbus_error(call, "org.test.Gone", "gone");
    }
    held_.clear();
  }
  if (node != nullptr) g_dbus_node_info_unref(node);
  if (connection != nullptr) {
    g_dbus_connection_close_sync(connection, nullptr, nullptr);
    g_object_unref(connection);
  }
  g_main_context_pop_thread_default(context_);
  g_main_context_unref(context_);
}

void FakeNotificationService::Call(const char* method, GVariant* parameters,
                                   GDBusMethodInvocation* invocation) {
  const std::string name = method;
  if (name == "GetCapabilities") {
    const gchar* caps[] = {"body", "sound", nullptr};
    g_dbus_method_invocation_return_value(invocation,
                                          g_variant_new("(^as)", const_cast<gchar**>(caps)));
  } else if (name == "GetServerInformation") {
    g_dbus_method_invocation_return_value(invocation,
                                          g_variant_new("(ssss)", "fake", "tests", "1.0", "1.2"));
  } else if (name == "Notify") {
    const gchar* title = nullptr;
    const gchar* text = nullptr;
    GVariant* hints = nullptr;
    // The "&s" format lends pointers into the message instead of copying. The strings are copied
    // into got before the reply, which gives up the invocation, and the sound is copied before
    // hints is released.
    g_variant_get_child(parameters, 3, "&s", &title);
    g_variant_get_child(parameters, 4, "&s", &text);
    g_variant_get_child(parameters, 6, "@a{sv}", &hints);
    ReceivedBalloon got{title, text, ""};
    const gchar* sound = nullptr;
    if (g_variant_lookup(hints, "sound-file", "&s", &sound)) got.sound = sound;
    g_variant_unref(hints);
    std::lock_guard lock(mutex_);
    received_.push_back(got);
    if (answers_) {
      g_dbus_method_invocation_return_value(invocation, g_variant_new("(u)", 7u));
    } else {
      // Keeping the pointer without replying leaves the sender waiting; Serve finishes these calls
      // when it stops.
      held_.push_back(invocation);
    }
  }
}

}  // namespace testsupport
