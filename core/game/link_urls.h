// Which address OpenUrl opens: the linkUrls entry of a key, or the text
// itself, and nothing while there is no main window. Pure function, any
// thread.
#pragma once

#include <map>
#include <string>

#include "platform/window_table/window_handle.h"

// Empty when nothing is to be opened.
std::string LinkUrlToOpen(const std::map<std::string, std::string>& linkUrls,
                          WindowHandle mainWindow, const std::string& text, bool isKey);
