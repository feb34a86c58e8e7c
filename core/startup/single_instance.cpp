/*
 * Looks up a marked window and posts requests to it, reporting whether one was found.
 */
#include "core/startup/single_instance.h"

#include "core/context/window_messages.h"
#include "platform/window_table/window_queries.h"
#include "platform/window_table/window_table_messages.h"

bool ShowFirstInstance(WindowTable& table) {
  const WindowHandle window = FirstWindowMarkedWithOwnHandle(table, "_ZEB_LAUNCHER_TW");
  if (window == kNoWindow) return false;
  // Posted before the activation request, which a visible window gets too.
  if (!table.IsVisible(window)) table.PostMessage(window, LM_SHOW_WINDOW, 0, 0);
  table.PostMessage(window, kActivateWindowMessage, 0, 0);
  return true;
}
