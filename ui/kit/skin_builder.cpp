#include "ui/kit/skin_builder.h"

#include <cstdio>
#include <pugixml.hpp>
#include <string>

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
  // Built on first use, so the callback can be set even during static initialisation. It starts
  // empty, which BuildNode tests for.
  static CreateControlCallback create;
  return create;
}

// Includes nest at most this deep, so a file that includes itself ends.
constexpr int kMaxIncludeDepth = 8;
// One build follows at most this many includes in all: a file that
// includes itself several times, or fans out through others, would
// otherwise multiply at each level into millions of controls. The shipped
// skins include nothing.
constexpr int kMaxIncludes = 64;
// Controls nest at most this deep: building, laying out, painting and
// freeing the tree each recurse once per level, and a skin from a
// replacement package could otherwise nest deep enough to overflow the
// stack. The shipped skins nest a few levels.
constexpr int kMaxNestingDepth = 256;

bool LoadDocument(const std::string& path, pugi::xml_document& doc) {
  std::string bytes;
  if (!GetResFileData(path, bytes)) return false;
  // load_buffer copies the bytes, so doc may outlive them. UTF-8 is forced instead of being
  // detected.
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
    // Text nodes are passed over, and elements after the first are ignored.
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

// One build of a skin file into controls.
class SkinBuild {
 public:
  explicit SkinBuild(const CreateControlCallback& create) : create_(create) {}

  // The control of node with its children; includes is how many includes
  // led here, nesting how many controls lie above.
  std::unique_ptr<Control> BuildNode(pugi::xml_node node, int includes, int nesting) {
    if (nesting >= kMaxNestingDepth) {
      return LeftOut(node,
                     "controls nest deeper than " + std::to_string(kMaxNestingDepth) + " levels");
    }
    const std::string element = node.name();
    if (element == "Include") {
      if (includes >= kMaxIncludeDepth) return nullptr;
      if (includesLeft_ == 0) {
        return LeftOut(node, "more than " + std::to_string(kMaxIncludes) + " includes");
      }
      --includesLeft_;
      pugi::xml_document doc;
      if (!LoadDocument(node.attribute("source").value(), doc)) return nullptr;
      pugi::xml_node root = ControlsRoot(doc, nullptr);
      return root ? BuildNode(root, includes + 1, nesting) : nullptr;
    }
    std::unique_ptr<Control> control = CreateBuiltinControl(element);
    if (!control && create_) control = create_(element);
    if (!control && GlobalCreate()) control = GlobalCreate()(element);
    if (!control) return nullptr;
    ApplyAttributes(*control, node);
    if (auto* box = dynamic_cast<Box*>(control.get())) {
      AddChildren(*box, node, includes, nesting + 1);
    }
    return control;
  }

  void AddChildren(Box& box, pugi::xml_node node, int includes, int nesting) {
    for (pugi::xml_node child : node.children()) {
      if (child.type() != pugi::node_element) continue;
      if (auto control = BuildNode(child, includes, nesting)) box.Add(std::move(control));
    }
  }

 private:
  // Said once a build, on stderr: the skin is still shown, without the part.
  std::unique_ptr<Control> LeftOut(pugi::xml_node node, const std::string& why) {
    if (!toldLeftOut_) {
      std::fprintf(stderr, "skin: %s; <%s> and what it holds are left out\n", why.c_str(),
                   node.name());
      toldLeftOut_ = true;
    }
    return nullptr;
  }

  const CreateControlCallback& create_;
  int includesLeft_ = kMaxIncludes;
  bool toldLeftOut_ = false;
};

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
  return SkinBuild(create).BuildNode(root, 0, 0);
}

bool FillBoxFromSkin(Box& box, const std::string& path, Window* /*window*/,
                     const CreateControlCallback& create) {
  pugi::xml_document doc;
  if (!LoadDocument(path, doc)) return false;
  pugi::xml_node root = ControlsRoot(doc, nullptr);
  if (!root) return false;
  ApplyAttributes(box, root);
  SkinBuild(create).AddChildren(box, root, 0, 1);
  return true;
}

// Replaces the earlier callback; an empty one turns this step of the lookup off.
void SetGlobalCreateControl(CreateControlCallback create) { GlobalCreate() = std::move(create); }

}  // namespace ui
