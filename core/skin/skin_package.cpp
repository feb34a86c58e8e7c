#include "core/skin/skin_package.h"

#include <string>

#include "core/files/file_read.h"
#include "core/files/file_write.h"
#include "core/files/folder_tree.h"
#include "core/files/launcher_files.h"
#include "core/files/launcher_folders.h"
#include "core/files/path_text.h"
#include "core/skin/builtin_package.h"
#include "core/skin/resource_store.h"

void LoadSkinPackage() {
  std::string replacement;
  if (ReadTextFile(JoinPath(kBaseFolder, kSkinPackageName), replacement)) {
    // The copy may be the open package; let go of it before overwriting.
    CloseResZip();
    CreateDirectoryTree(UpdateFolder());
    if (WriteTextFile(kReplacementPackageCopy, replacement) && OpenZip(kReplacementPackageCopy)) {
      return;
    }
  }
  OpenZip(BuiltinPackage());
}
