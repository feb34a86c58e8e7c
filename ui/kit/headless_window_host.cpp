/*
 * Stands in for a real window system by recording requests in plain fields. CreateNativeWindow
 * makes a recorder and returns it inside a wrapper that forwards each call and lists the recorder
 * in the host's registry. Find then leads from a handle to the recorder, whose fields show what
 * was asked. Host and windows may be destroyed in either order.
 */
#include "ui/kit/headless_window_host.h"

#include <atomic>
#include <map>

namespace ui {
namespace {

// Handles of windows without a screen; far from the window table's own.
WindowHandle NextHeadlessHandle() {
  static std::atomic<WindowHandle> next{0x7F000000ull};
  // Increments before returning, so the first handle is 0x7F000001 and a handle is not reused when
  // its window goes away.
  return ++next;
}

}  // namespace

// The pointers are not owned: each recorder belongs to its wrapper, which takes the entry out
// before freeing it.
class HeadlessWindowHost::Registry {
 public:
  std::map<WindowHandle, HeadlessNativeWindow*> live;
};

namespace {

// The native window tells the registry it is gone, whichever dies first.
class RegisteredWindow final : public NativeWindow {
 public:
  RegisteredWindow(std::unique_ptr<HeadlessNativeWindow> inner,
                   std::shared_ptr<HeadlessWindowHost::Registry> registry)
      : inner_(std::move(inner)), registry_(registry) {
    // Reads inner_, because the parameter inner has been moved from by now.
    registry->live[inner_->Handle()] = inner_.get();
  }
  ~RegisteredWindow() override {
    // The weak reference yields null once the host is gone, and there is nothing left to erase.
    // Otherwise the entry goes while inner_ still exists to give its handle.
    if (auto registry = registry_.lock()) registry->live.erase(inner_->Handle());
  }

  WindowHandle Handle() const override { return inner_->Handle(); }
  void Show(bool activate) override { inner_->Show(activate); }
  void Hide() override { inner_->Hide(); }
  void SetBounds(const Rect& bounds) override { inner_->SetBounds(bounds); }
  void Invalidate(const Rect& rect) override { inner_->Invalidate(rect); }
  void Minimize() override { inner_->Minimize(); }
  void Restore() override { inner_->Restore(); }
  bool IsMinimized() const override { return inner_->IsMinimized(); }
  void SetEnabled(bool enabled) override { inner_->SetEnabled(enabled); }
  void Focus() override { inner_->Focus(); }
  void RequestAttention() override { inner_->RequestAttention(); }
  void SetToolTip(const std::string& text, const Rect& rect) override {
    inner_->SetToolTip(text, rect);
  }
  void CaptureMouse(bool capture) override { inner_->CaptureMouse(capture); }
  void SetCursor(CursorKind cursor) override { inner_->SetCursor(cursor); }
  void SetLayerAlpha(uint8_t alpha) override { inner_->SetLayerAlpha(alpha); }
  // Only marks the recorder as destroyed; Find still returns it until the wrapper itself is
  // deleted.
  void Destroy() override { inner_->Destroy(); }

 private:
  std::unique_ptr<HeadlessNativeWindow> inner_;
  std::weak_ptr<HeadlessWindowHost::Registry> registry_;
};

}  // namespace

// bounds starts from the options and then follows SetBounds, while options keeps the values given
// at creation.
HeadlessNativeWindow::HeadlessNativeWindow(WindowHandle handle, const NativeWindowOptions& opts)
    : options(opts), bounds(opts.bounds), handle_(handle) {}

HeadlessNativeWindow::~HeadlessNativeWindow() = default;

void HeadlessNativeWindow::Show(bool activate) {
  visible = true;
  // activated tells of the latest Show alone, while focusCount adds up, together with Focus.
  // Show(true) then Show(false) leaves activated false and focusCount 1.
  activated = activate;
  if (activate) ++focusCount;
}

HeadlessWindowHost::HeadlessWindowHost(Rect workArea, int dpi)
    : workArea_(workArea), dpi_(dpi), registry_(std::make_shared<Registry>()) {}

HeadlessWindowHost::~HeadlessWindowHost() = default;

std::unique_ptr<NativeWindow> HeadlessWindowHost::CreateNativeWindow(
    Window& /*window*/, const NativeWindowOptions& options) {
  auto inner = std::make_unique<HeadlessNativeWindow>(NextHeadlessHandle(), options);
  return std::make_unique<RegisteredWindow>(std::move(inner), registry_);
}

// The result is borrowed and dangles once the window's wrapper is deleted, so look it up again
// rather than keep it.
HeadlessNativeWindow* HeadlessWindowHost::Find(WindowHandle handle) const {
  auto found = registry_->live.find(handle);
  return found == registry_->live.end() ? nullptr : found->second;
}

}  // namespace ui
