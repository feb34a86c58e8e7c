#include "telemetry/telemetry_posters.h"

void SendUiClickEvent(const std::string&, const std::string&) {}
void SendLauncherDetail(const std::string&, const std::string&, const std::string&,
                        const std::string&) {}
void SendAdjustEvent(const std::string&, const std::string&, const std::string&,
                     const std::string&) {}
void SendLauncherEvent(const std::string&, const std::string&, const std::string&,
                       const std::string&, const std::string&, bool) {}
void SendSettingsEvent(const std::string&, const std::string&, int32_t, int32_t) {}
