// The error dialog of the update states: the "exception" telemetry event,
// the dialog's head and detail texts with their length rules, and the
// request posted to the UI thread. Worker thread; the answer comes back on
// the UI thread.
#pragma once

#include <functional>
#include <string>

#include "core/context/state.h"

// The code (when not 0) and a line feed, errorText, then "(" errorDetail ")"
// when there is a detail.
std::string StateErrorInformation(const State& failed);

// The head bounded to six lines of the message box: walked in UTF-16 code
// units on lines 400 units wide (CJK 20, combining marks 0, others 10),
// breaking after spaces; on a seventh line it keeps its first k units, k
// being the breaking unit's index less 3, and gets "...".
std::string CutErrorHead(const std::string& head);

// The file names of the detail's lines (what follows the last "/" or "\"),
// empty ones dropped; more than ten become the first nine and "...".
std::string ErrorDetailLines(const std::string& detail);

// Sends the event, sets LauncherContext::errorShown and posts the dialog;
// returns at once. callback gets 1 for the yesKey button, 0 otherwise.
void ShowStateError(const State& failed, const std::string& noKey, const std::string& yesKey,
                    std::function<void(int)> callback);
