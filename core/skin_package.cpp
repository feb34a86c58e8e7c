#include "core/skin_package.h"

#include <string>

#include "core/builtin_package.h"
#include "core/file_read.h"
#include "core/file_write.h"
#include "core/folder_tree.h"
#include "core/launcher_folders.h"
#include "core/resource_store.h"

void LoadSkinPackage() {
  std::string replacement;
  if (ReadTextFile(kReplacementPackage, replacement)) {
    // The copy may be the open package; let go of it before overwriting.
    CloseResZip();
    CreateDirectoryTree(UpdateFolder());
    if (WriteTextFile(kReplacementPackageCopy, replacement) && OpenZip(kReplacementPackageCopy)) {
      return;
    }
  }
  OpenZip(BuiltinPackage());
}
