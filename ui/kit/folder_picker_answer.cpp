/*
 * Keeps a single answer callback in a function-local static; publishing moves a new one over it,
 * and readers get a reference.
 */
#include "ui/kit/folder_picker_answer.h"

#include <utility>

namespace ui {

namespace {

FolderPickerAnswer& Published() {
  static FolderPickerAnswer answer;
  return answer;
}

}  // namespace

void PublishFolderPickerAnswer(FolderPickerAnswer answer) { Published() = std::move(answer); }

const FolderPickerAnswer& PublishedFolderPickerAnswer() { return Published(); }

}  // namespace ui
