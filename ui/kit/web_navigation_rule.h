// Where an address that a web page asks for may go. A page shows inside
// the view only what the launcher loaded and the http(s) pages it leads
// to on its own; new windows and the player's link clicks go to the
// browser, and only for http(s) links, so a page can never make the
// launcher open a file or start a program.
#pragma once

#include <string>

namespace ui {

enum class WebRequestKind { NewWindow, LinkClick, Other };
enum class WebVerdict { StayInView, OpenInBrowser, Refuse };

WebVerdict DecideWebRequest(WebRequestKind kind, const std::string& loaded,
                            const std::string& target);

}  // namespace ui
