// Turns skin XML files (read with GetResFileData, relative to the theme
// folder) into control trees: built-in element names, then the window's
// CreateControl, then the kit's create-control callback; "Include" pulls
// in another file's controls. UI thread only.
#pragma once

#include <functional>
#include <memory>
#include <string>

#include "ui/kit/box.h"

namespace ui {

class Window;

// An element name the kit does not know: a control, or null to skip the
// element (and its children).
using CreateControlCallback = std::function<std::unique_ptr<Control>(const std::string& element)>;

// The control of a built-in element name ("Box", "HBox", "VBox",
// "TabBox", "Label", "Button", "Option", "CheckBox", "Edit", "Progress",
// "VListBox" / "ListBox", "HListBox", "ListContainerElement", "WebView",
// "Control"), or null.
std::unique_ptr<Control> CreateBuiltinControl(const std::string& element);

// The controls of a skin file: its root element (a Window element's one
// child) with its children. Window attributes are applied to window when
// given. Null when the file is missing or no control could be made.
std::unique_ptr<Control> BuildSkin(const std::string& path, Window* window,
                                   const CreateControlCallback& create = {});
// Applies the root element's attributes of a skin file to box and adds its
// children; the way a view class fills itself. False when the file is
// missing or not XML.
bool FillBoxFromSkin(Box& box, const std::string& path, Window* window,
                     const CreateControlCallback& create = {});

// The kit-wide callback of StartUiKit, asked after the window's own.
void SetGlobalCreateControl(CreateControlCallback create);

}  // namespace ui
