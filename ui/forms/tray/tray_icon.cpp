#include "ui/forms/tray/tray_icon.h"

#include <gtk/gtk.h>

#include <utility>

#include "core/context/window_messages.h"
#include "core/language/language_strings.h"
#include "core/skin/resource_store.h"
#include "platform/tray_balloon_request.h"
#include "ui/kit/gtk/balloon_notifier.h"
#include "ui/kit/gtk/gtk_pixbuf.h"
#include "ui/kit/gtk/tray_status_icon.h"
#include "ui/kit/tray_actions.h"
#include "ui/kit/window.h"

namespace ui {

namespace {

constexpr const char kNotifierAppName[] = "Launcher";
// The double click's wParam: show the window and, when the update machine
// is idle, start the launcher check.
constexpr uintptr_t kShowAndCheck = 2;
// The tray's picture: the desktop scales it to the tray's size.
constexpr const char kTrayIconImage[] = "icon/launcher_48.png";

std::vector<uint8_t> ReadImage(const std::string& name) {
  std::string bytes;
  if (!GetResFileData(name, bytes)) return {};
  return std::vector<uint8_t>(bytes.begin(), bytes.end());
}

}  // namespace

TrayIcon::TrayIcon(TrayOwnerMessage toOwner, TrayBalloonSink balloons)
    : toOwner_(std::move(toOwner)), balloons_(std::move(balloons)) {
  if (!balloons_) {
    notifier_ = std::make_unique<BalloonNotifier>(kNotifierAppName);
    balloons_ = [notifier = notifier_.get()](const std::string& title, const std::string& text,
                                             const std::string& sound) {
      return notifier->Show(title, text, sound);
    };
  }
  if (gdk_display_get_default() != nullptr) {
    icon_ = std::make_unique<TrayStatusIcon>(ReadImage(kTrayIconImage));
    icon_->SetActivateHandler([this] { OnDoubleClick(); });
    icon_->SetCommandHandler([this](uint32_t id) { OnMenuCommand(id); });
  }
  const LanguageStrings& strings = LanguageStrings::GetInstance();
  AddMenuItem(LM_SHOW_WINDOW, strings.GetString(kMenuTextIds[0]));
  AddMenuItem(LM_EXIT, strings.GetString(kMenuTextIds[1]));
  PublishTrayActions(
      {[this] { OnDoubleClick(); }, [this](uint32_t id) { return OnMenuCommand(id); }});
}

TrayIcon::~TrayIcon() {
  PublishTrayActions({});
  menuItems_.clear();
  if (icon_) icon_->DestroyMenus();
}

void TrayIcon::AddMenuItem(uint32_t id, const std::string& text) {
  if (icon_) icon_->AddMenuItem(id, text);
  menuItems_.emplace(id, text);
}

void TrayIcon::OnDoubleClick() {
  if (toOwner_) toOwner_(LM_SHOW_WINDOW, kShowAndCheck, 0);
}

// The open item only shows the window (wParam 0); the exit item ends the
// program as LM_EXIT does, without asking.
bool TrayIcon::OnMenuCommand(uint32_t id) {
  if (menuItems_.count(id) == 0) return false;
  if (toOwner_) toOwner_(id, 0, 0);
  return true;
}

// The balloon is handed to the notification service's own thread, sound and
// all: the sender gets its answer at once and the UI thread never waits for
// the service or a sound.
intptr_t TrayIcon::ShowBalloon(intptr_t tag, const std::vector<uint8_t>& data) {
  if (tag != 0) return 0;
  const auto request = DecodeTrayBalloonRequest(data);
  if (!request) return 0;
  if (!balloons_(request->title, request->text, request->soundPath)) return 0;
  // Only the launcher's own windows can be marked: a window of another
  // process has no handle here that the desktop would know.
  Window* window = FindKitWindow(request->flashWindow);
  if (window != nullptr && window->GetNative() != nullptr) window->GetNative()->RequestAttention();
  return 0;
}

bool InstallWindowIcons() {
  static constexpr const char* kSizes[] = {"16", "24", "32", "48", "64", "128", "256"};
  GList* icons = nullptr;
  for (const char* size : kSizes) {
    GdkPixbuf* pixbuf = PixbufFromBytes(ReadImage(std::string("icon/launcher_") + size + ".png"));
    if (pixbuf != nullptr) icons = g_list_append(icons, pixbuf);
  }
  const bool any = icons != nullptr;
  if (any && gdk_display_get_default() != nullptr) gtk_window_set_default_icon_list(icons);
  g_list_free_full(icons, g_object_unref);
  return any;
}

}  // namespace ui
