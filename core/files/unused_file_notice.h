// The one line the launcher says on stderr about a file it read and did
// not use, so that a typo in a hand-edited file does not go unnoticed.
// Any thread.
#pragma once

#include <string>
#include <string_view>

// "launcher: <path>: <reason>; <outcome>", on one line whatever the reason
// holds (a parser's message may span several). outcome says what became
// of the file, e.g. "ignored".
std::string UnusedFileNotice(std::string_view path, std::string_view reason,
                             std::string_view outcome);

// Writes UnusedFileNotice(...) and a line end to stderr in one piece.
void ReportUnusedFile(std::string_view path, std::string_view reason,
                      std::string_view outcome = "ignored");
