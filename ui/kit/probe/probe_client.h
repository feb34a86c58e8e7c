// The tests' side of the test probe: finds the probe window of a running
// launcher (or of the test's own process) in the window table and asks it
// to list, click, type and press keys. Any thread but the probe's own
// thread 0, which has to be running its loop to answer.
#pragma once

#include <json/value.h>

#include <chrono>
#include <optional>
#include <string>

namespace ui {

class ProbeClient {
 public:
  explicit ProbeClient(std::chrono::milliseconds timeout = std::chrono::seconds(10));
  ~ProbeClient();
  ProbeClient(const ProbeClient&) = delete;
  ProbeClient& operator=(const ProbeClient&) = delete;

  // Polls the window table until a probe is there; false after timeout.
  bool WaitForProbe(std::chrono::milliseconds timeout);

  // The probe's reply, or nullopt when no probe answered.
  std::optional<Json::Value> Ask(Json::Value request);

  // Helpers over Ask; windowClass empty is the newest kit window.
  std::optional<Json::Value> ListControls(const std::string& windowClass = "");
  // The listed entry of a control, or nullopt.
  std::optional<Json::Value> FindControl(const std::string& windowClass, const std::string& name);
  bool Click(const std::string& windowClass, const std::string& control);
  bool Type(const std::string& windowClass, const std::string& control, const std::string& text);
  bool Press(const std::string& windowClass, const std::string& control, const std::string& key);

 private:
  std::chrono::milliseconds timeout_;
  std::string folder_;
  int next_ = 0;
};

}  // namespace ui
