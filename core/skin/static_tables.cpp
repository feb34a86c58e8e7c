#include "core/skin/static_tables.h"

SharedValue<std::string>& ChannelName() {
  static SharedValue<std::string> channel{std::string("AppStore")};
  return channel;
}
