// The two registered thread ids of the launcher.
#pragma once

inline constexpr int kUiThread = 0;      // the start thread, with the window loop
inline constexpr int kWorkerThread = 1;  // update work, downloads, telemetry
