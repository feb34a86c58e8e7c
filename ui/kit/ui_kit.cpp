/*
 * Starts, reloads and stops the state the whole kit shares: resource path, fonts, global tables,
 * images and language. StartUiKit stores the resource root first, because the theme path and the
 * language path, also on a later reload, are built from it.
 */
#include "ui/kit/ui_kit.h"

#include "base/thread_registry.h"
#include "core/language/kit_language.h"
#include "core/skin/resource_store.h"
#include "core/startup/thread_ids.h"
#include "ui/kit/dpi_scale.h"
#include "ui/kit/geometry.h"
#include "ui/kit/global_tables.h"
#include "ui/kit/kit_font.h"
#include "ui/kit/kit_image.h"
#include "ui/kit/native_window.h"
#include "ui/kit/window.h"

namespace ui {
namespace {

// The resource root of the start, for the language file of a reload.
std::string& ResourceRoot() {
  static std::string root = "resources/";
  return root;
}

std::string WithTrailingSlash(std::string path) {
  // An empty path stays empty, since a lone slash would turn a relative path into the file
  // system's root.
  if (!path.empty() && path.back() != '/' && path.back() != '\\') path += '/';
  return path;
}

std::string LanguagePath(const std::string& language) {
  return NormalizeResourcePath(ResourceRoot() + "lang/" + language + ".ini");
}

}  // namespace

bool StartUiKit(const std::string& resourceRoot, CreateControlCallback create,
                const std::string& theme, const std::string& language) {
  nbase::AssertOnThread(kUiThread);
  ResourceRoot() = WithTrailingSlash(resourceRoot);
  SetResourcePath(WithTrailingSlash(NormalizeResourcePath(ResourceRoot() + theme)));
  SetGlobalCreateControl(std::move(create));
  const int dpi = GetWindowHostFactory().ScreenDpi();
  // A screen of 144 dpi gives 150 percent; zero or a negative value counts as 100.
  SetDpiScale(dpi > 0 ? MulDiv(dpi, 100, 96) : 100);
  ProbeKitFontFaces();
  const bool loaded = LoadGlobalXml();
  KitLanguageCode().Set(language);
  LoadLanguageFileAt(LanguagePath(language));
  // Tells only whether global.xml loaded; the language file does not affect it.
  return loaded;
}

bool ReloadUiResources(const std::string& resourcePath, std::function<void()> callback) {
  nbase::AssertOnThread(kUiThread);
  // global.xml's load below replaces fonts, colours and classes whole.
  for (Window* window : KitWindowList()) {
    if (window->GetRoot() != nullptr) window->GetRoot()->ClearImageCache();
  }
  ClearKitImageCache();
  if (!resourcePath.empty()) SetResourcePath(WithTrailingSlash(resourcePath));
  // A language change may have set other "button" faces since the start.
  ProbeKitFontFaces();
  const bool loaded = LoadGlobalXml();
  LoadLanguageFileAt(LanguagePath(KitLanguageCode().Get()));
  // Runs with the new tables and language in place but before the windows are marked for layout,
  // so its changes are covered by the same pass.
  if (callback) callback();
  for (Window* window : KitWindowList()) {
    window->NeedLayout();
    window->InvalidateAll();
  }
  return loaded;
}

void StopUiKit() {
  RemoveAllKitFonts();
  ClearGlobalTables();
  ClearKitImageCache();
  SetResourcePath("resources/themes/default/");
}

}  // namespace ui
