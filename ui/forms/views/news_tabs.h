// The main window's news tabs: a label per tab (hot look under the mouse,
// kept while selected) and a page per tab with the newest news entries,
// each of whose text opens its link. UI thread only.
#pragma once

#include <array>
#include <string>
#include <string_view>

#include "ui/forms/views/view_link.h"
#include "ui/kit/label.h"
#include "ui/kit/list.h"

namespace ui {

class TabLabel : public ListContainerElement {
 public:
  static constexpr std::string_view kSkinFile = "main/tab_label.xml";
  static constexpr std::array<std::string_view, 2> kControlNames = {"tab_name", "tab_line"};

  bool Build(Window* window);
  // Once the label is in the tab list.
  void Init();

  Label* name() const { return name_; }
  Control* line() const { return line_; }

 private:
  bool OnMouseEnterLabel(const EventArgs& args);
  bool OnMouseLeaveLabel(const EventArgs& args);

  Label* name_ = nullptr;
  Control* line_ = nullptr;
};

class NewsItem : public ListContainerElement {
 public:
  static constexpr std::string_view kSkinFile = "main/news_item.xml";
  static constexpr std::array<std::string_view, 2> kControlNames = {"news_content", "news_date"};

  explicit NewsItem(OpenLinkKey open);
  bool Build(Window* window);
  void Init(const std::string& text, const std::string& date, const std::string& toolTip,
            const std::string& linkKey);

  Label* content() const { return content_; }
  Label* date() const { return date_; }
  const std::string& linkKey() const { return linkKey_; }

 private:
  bool OnContentButtonDown(const EventArgs& args);

  OpenLinkKey open_;
  Label* content_ = nullptr;
  Label* date_ = nullptr;
  std::string linkKey_;
};

class TabPage : public ListBox {
 public:
  static constexpr std::string_view kSkinFile = "main/tab_page.xml";
  // The page keeps the newest this many entries.
  static constexpr int kMaxNewsItems = 4;

  explicit TabPage(OpenLinkKey open = OpenLinkKeyThroughContext);
  bool Build(Window* window);
  // Appends an entry built from its skin; false when the skin cannot be read.
  bool AddNewsItem(const std::string& text, const std::string& date, const std::string& toolTip,
                   const std::string& linkKey);

 private:
  OpenLinkKey open_;
};

}  // namespace ui
