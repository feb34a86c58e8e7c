#include "ui/kit/skin_builder.h"

#include <pugixml.hpp>

#include "core/skin/resource_store.h"
#include "ui/kit/button.h"
#include "ui/kit/check_box.h"
#include "ui/kit/edit.h"
#include "ui/kit/label.h"
#include "ui/kit/list.h"
#include "ui/kit/option.h"
#include "ui/kit/progress.h"
#include "ui/kit/tab_box.h"
#include "ui/kit/web_view_placeholder.h"
#include "ui/kit/window.h"

namespace ui {
namespace {

CreateControlCallback& GlobalCreate() {
  static CreateControlCallback create;
  return create;
}

// Includes nest at most this deep, so a file that includes itself ends.
constexpr int kMaxIncludeDepth = 8;

bool LoadDocument(const std::string& path, pugi::xml_document& doc) {
  std::string bytes;
  if (!GetResFileData(path, bytes)) return false;
  return static_cast<bool>(
      doc.load_buffer(bytes.data(), bytes.size(), pugi::parse_default, pugi::encoding_utf8));
}

// The element that holds the controls: a Window element's first child
// element, or the document element itself.
pugi::xml_node ControlsRoot(const pugi::xml_document& doc, Window* window) {
  pugi::xml_node root = doc.document_element();
  if (std::string_view(root.name()) != "Window") return root;
  if (window != nullptr) {
    for (pugi::xml_attribute a : root.attributes()) window->SetWindowAttribute(a.name(), a.value());
  }
  for (pugi::xml_node child : root.children()) {
    if (child.type() == pugi::node_element) return child;
  }
  return {};
}

void ApplyAttributes(Control& control, pugi::xml_node node) {
  // The class first, so that the element's own attributes win over it.
  if (pugi::xml_attribute cls = node.attribute("class")) control.SetClass(cls.value());
  for (pugi::xml_attribute a : node.attributes()) {
    if (std::string_view(a.name()) != "class") control.SetAttribute(a.name(), a.value());
  }
}

std::unique_ptr<Control> BuildNode(pugi::xml_node node, Window* window,
                                   const CreateControlCallback& create, int depth);

void AddChildren(Box& box, pugi::xml_node node, Window* window, const CreateControlCallback& create,
                 int depth) {
  for (pugi::xml_node child : node.children()) {
    if (child.type() != pugi::node_element) continue;
    if (auto control = BuildNode(child, window, create, depth)) box.Add(std::move(control));
  }
}

std::unique_ptr<Control> BuildNode(pugi::xml_node node, Window* window,
                                   const CreateControlCallback& create, int depth) {
  const std::string element = node.name();
  if (element == "Include") {
    if (depth >= kMaxIncludeDepth) return nullptr;
    pugi::xml_document doc;
    if (!LoadDocument(node.attribute("source").value(), doc)) return nullptr;
    pugi::xml_node root = ControlsRoot(doc, nullptr);
    return root ? BuildNode(root, window, create, depth + 1) : nullptr;
  }
  std::unique_ptr<Control> control = CreateBuiltinControl(element);
  if (!control && create) control = create(element);
  if (!control && GlobalCreate()) control = GlobalCreate()(element);
  if (!control) return nullptr;
  ApplyAttributes(*control, node);
  if (auto* box = dynamic_cast<Box*>(control.get())) AddChildren(*box, node, window, create, depth);
  return control;
}

}  // namespace

std::unique_ptr<Control> CreateBuiltinControl(const std::string& element) {
  if (element == "Control") return std::make_unique<Control>();
  if (element == "Box") return std::make_unique<Box>();
  if (element == "HBox") return std::make_unique<HBox>();
  if (element == "VBox") return std::make_unique<VBox>();
  if (element == "TabBox") return std::make_unique<TabBox>();
  if (element == "Label") return std::make_unique<Label>();
  if (element == "Button") return std::make_unique<Button>();
  if (element == "Option") return std::make_unique<Option>();
  if (element == "CheckBox") return std::make_unique<CheckBox>();
  if (element == "Edit" || element == "RichEdit") return std::make_unique<Edit>();
  if (element == "Progress") return std::make_unique<Progress>();
  if (element == "VListBox" || element == "ListBox") return std::make_unique<ListBox>();
  if (element == "HListBox") return std::make_unique<ListBox>(LayoutKind::Horizontal);
  if (element == "ListContainerElement") return std::make_unique<ListContainerElement>();
  if (element == "WebView") return std::make_unique<WebViewPlaceholder>();
  return nullptr;
}

std::unique_ptr<Control> BuildSkin(const std::string& path, Window* window,
                                   const CreateControlCallback& create) {
  pugi::xml_document doc;
  if (!LoadDocument(path, doc)) return nullptr;
  pugi::xml_node root = ControlsRoot(doc, window);
  if (!root) return nullptr;
  return BuildNode(root, window, create, 0);
}

bool FillBoxFromSkin(Box& box, const std::string& path, Window* window,
                     const CreateControlCallback& create) {
  pugi::xml_document doc;
  if (!LoadDocument(path, doc)) return false;
  pugi::xml_node root = ControlsRoot(doc, nullptr);
  if (!root) return false;
  ApplyAttributes(box, root);
  AddChildren(box, root, window, create, 0);
  return true;
}

void SetGlobalCreateControl(CreateControlCallback create) { GlobalCreate() = std::move(create); }

}  // namespace ui
