// Skin XML as a replacement skin package could bring it, built headless:
// a window's skin file (built, laid out and painted), or "global.xml"
// (fonts, colours, classes) with a window built on it. The first byte
// chooses which; the rest is the file.
#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <memory>
#include <string>

#include "base/manual_clock.h"
#include "base/message_loop.h"
#include "base/thread_registry.h"
#include "core/fonts/kit_font_faces.h"
#include "core/skin/resource_store.h"
#include "core/skin/static_tables.h"
#include "core/startup/thread_ids.h"
#include "fuzz_files.h"
#include "ui/kit/headless_window_host.h"
#include "ui/kit/render_context.h"
#include "ui/kit/skin_builder.h"
#include "ui/kit/ui_kit.h"
#include "ui/kit/window.h"

namespace {

// The good theme that a "global" input replaces and that is put back after it. It defines one
// font, one colour and one class, and kSkin refers to them by name.
constexpr char kGlobal[] = R"(<?xml version="1.0" encoding="utf-8"?>
<Global>
  <Font id="system_14" name="system" size="14" default="true"/>
  <Color name="white" value="#FFFFFFFF"/>
  <Class name="btn" value="normalimage=&quot;/btn.png&quot; width=&quot;auto&quot;"/>
</Global>)";

// Uses "white", "btn" and "system_14" from the theme, so a global input that drops or redefines
// one of them is met while this window is built.
constexpr char kSkin[] = R"(<?xml version="1.0" encoding="utf-8"?>
<Window size="400,300" caption="0,0,0,30">
  <VBox bkcolor="white">
    <Button name="ok" class="btn" text="OK" font="system_14"/>
    <Label name="title" textid="STRING_TITLE" width="auto"/>
  </VBox>
</Window>)";

// Folder and file name together lead to "fuzz/skin.xml" below the theme folder, the file both
// branches of the target write.
class FuzzWindow : public ui::Window {
 public:
  std::string GetWindowClassName() const override { return "FuzzWindow"; }
  std::string GetSkinFolder() override { return "fuzz"; }
  std::string GetSkinFile() override { return "skin.xml"; }
};

// Discards what is drawn, so painting runs the kit's own code without needing a surface.
class NullContext : public ui::RenderContext {
 public:
  void FillRect(const ui::Rect&, ui::ArgbColor, ui::Size) override {}
  void DrawBorder(const ui::Rect&, int, ui::ArgbColor, ui::Size) override {}
  void DrawImage(const ui::KitImage&, const ui::Rect&, const ui::Rect&, const ui::Rect&,
                 uint8_t) override {}
  void DrawText(std::string_view, const ui::Rect&, const ui::KitFont&, ui::ArgbColor,
                ui::TextStyle) override {}
  void PushClip(const ui::Rect&) override {}
  void PopClip() override {}
  void PushLayerAlpha(uint8_t) override {}
  void PopLayerAlpha() override {}
};

// Built once per process and shared by all inputs, so whatever one input changes here is still
// there for the next.
struct Kit {
  Kit() {
    theme = fuzzfiles::Scratch() + "/themes/default/";
    std::filesystem::create_directories(theme + "fuzz");
    WriteText(theme + "global.xml", kGlobal);
    ChannelName().Set("TW");
    KitFontFaces() = {"Sys Regular", "Sys Bold", "Sys Italic", "", "", ""};
    host = std::make_shared<ui::HeadlessWindowHost>(ui::Rect{0, 0, 1600, 900}, 96);
    ui::SetWindowHostFactory(host);
    loop = std::make_unique<nbase::MessageLoop>(nullptr, &clock);
    if (!nbase::RegisterThread(kUiThread)) std::abort();
    if (!ui::StartUiKit(fuzzfiles::Scratch() + "/", nullptr, "themes/default", "zh_TW")) {
      std::abort();
    }
  }

  static void WriteText(const std::string& path, const std::string& text) {
    fuzzfiles::WriteInput(path, reinterpret_cast<const uint8_t*>(text.data()), text.size());
  }

  // Builds the skin file into a window and a free-standing tree, lays out
  // and paints them, and lets the window go.
  void BuildAndPaint() {
    // The window is freed by hand only when Create fails. After a success it goes through the
    // kit's window list, whose loop ends only because deleting a window takes it off the list.
    auto* window = new FuzzWindow;
    if (window->Create(nullptr, "Fuzz")) {
      window->SetBounds({0, 0, 640, 480});
      NullContext context;
      window->Paint(context, {0, 0, 640, 480});
      while (!ui::KitWindowList().empty()) delete ui::KitWindowList().back();
    } else {
      delete window;
    }
    ui::BuildSkin("fuzz/skin.xml", nullptr);
    // Time moves only here, so work due within the next second runs at once, without a real wait.
    clock.Advance(nbase::TimeDelta::FromMilliseconds(1000));
    loop->RunUntilIdle();
  }

  std::string theme;
  // Declared before the loop, which keeps its address: members are destroyed in reverse order, so
  // the clock outlives the loop.
  nbase::ManualClock clock;
  std::unique_ptr<nbase::MessageLoop> loop;
  std::shared_ptr<ui::HeadlessWindowHost> host;
};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  // The constructor calls Scratch(), so the scratch folder is complete before the kit is and is
  // removed only after the kit is destroyed.
  static Kit kit;
  if (size == 0) return 0;
  // Only the lowest bit counts: 0x01 and 0x03 choose global.xml, 0x00 and 0x02 the skin file. A
  // one-byte input writes an empty file.
  const bool global = (data[0] & 1) != 0;
  if (global) {
    fuzzfiles::WriteInput(kit.theme + "global.xml", data + 1, size - 1);
    ui::ReloadUiResources("", nullptr);
    // An earlier skin input may have left its own bytes in this file.
    Kit::WriteText(kit.theme + "fuzz/skin.xml", kSkin);
    kit.BuildAndPaint();
    // Without this, later inputs would be built on this input's fonts, colours and classes, and a
    // failure would not replay from its input alone.
    Kit::WriteText(kit.theme + "global.xml", kGlobal);
    ui::ReloadUiResources("", nullptr);
  } else {
    fuzzfiles::WriteInput(kit.theme + "fuzz/skin.xml", data + 1, size - 1);
    kit.BuildAndPaint();
  }
  return 0;
}
