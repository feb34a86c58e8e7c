// Message ids of the main window and of the link with the game client,
// and the pre-download state codes the game is told.
#pragma once

#include <cstdint>

inline constexpr uint32_t LM_TRAY_NOTIFY = 2025;
inline constexpr uint32_t LM_SHOW_WINDOW = 2026;
inline constexpr uint32_t LM_HIDE_WINDOW = 2027;
inline constexpr uint32_t LM_EXIT = 2028;
inline constexpr uint32_t LM_STATE_CHANGED = 2126;
inline constexpr uint32_t LM_CHECK_PROGRESS = 2127;
inline constexpr uint32_t LM_DOWNLOAD_SPEED = 2128;
inline constexpr uint32_t LM_DOWNLOAD_PROGRESS = 2129;
inline constexpr uint32_t LM_DOWNLOAD_PAUSED = 2130;
inline constexpr uint32_t LM_RELOAD_UI = 2225;
inline constexpr uint32_t LM_REFRESH_CONTENT = 2226;
inline constexpr uint32_t LM_REFRESH_MAIN_BUTTON = 2325;
inline constexpr uint32_t LM_PREDLC_VIEW = 2326;
inline constexpr uint32_t LM_UI_TICK = 2425;
inline constexpr uint32_t LM_TOP_WINDOW = 3025;

inline constexpr uint32_t GM_REGISTER_GAME_WINDOW = 2525;
inline constexpr uint32_t GM_QUERY_PREDLC_STATE = 2526;
inline constexpr uint32_t GM_PREDLC_STATE = 2527;
inline constexpr uint32_t GM_QUERY_PREDLC_PROGRESS = 2528;
inline constexpr uint32_t GM_PREDLC_PROGRESS = 2529;
inline constexpr uint32_t GM_QUERY_PREDLC_SPEED = 2530;
inline constexpr uint32_t GM_PREDLC_SPEED = 2531;
inline constexpr uint32_t GM_ECHO = 2532;

inline constexpr int PREDLC_STATE_NONE = 0;
inline constexpr int PREDLC_STATE_AVAILABLE = 1;
inline constexpr int PREDLC_STATE_PAUSED = 2;
inline constexpr int PREDLC_STATE_DOWNLOADING = 3;
inline constexpr int PREDLC_STATE_FINISHED = 4;
