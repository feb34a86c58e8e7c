// One page of the main window's poster carousel: a picture that opens the
// page's link when pressed. UI thread only.
#pragma once

#include <array>
#include <string>
#include <string_view>

#include "ui/forms/views/view_link.h"
#include "ui/kit/list.h"

namespace ui {

class ScrollPage : public ListContainerElement {
 public:
  static constexpr std::string_view kSkinFile = "main/scroll_page.xml";
  static constexpr std::array<std::string_view, 1> kControlNames = {"bk_image"};

  explicit ScrollPage(OpenLinkKey open = OpenLinkKeyThroughContext);

  // Fills the page from its skin file; false when the file cannot be read.
  bool Build(Window* window);
  // Once the page is in the carousel: image is the picture's resource name.
  // A skin without "bk_image" keeps the key but shows nothing and does nothing.
  void Init(const std::string& image, const std::string& linkKey);

  Control* image() const { return image_; }
  const std::string& linkKey() const { return linkKey_; }

 private:
  bool OnImageButtonDown(const EventArgs& args);

  OpenLinkKey open_;
  Control* image_ = nullptr;
  std::string linkKey_;
};

// A position dot under the carousel: the main window finds its "btn_dot"
// and marks it; no behaviour of its own.
class ScrollDot : public ListContainerElement {
 public:
  static constexpr std::string_view kSkinFile = "main/scroll_dot.xml";
  static constexpr std::array<std::string_view, 1> kControlNames = {"btn_dot"};

  bool Build(Window* window);
};

}  // namespace ui
