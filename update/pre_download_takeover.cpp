/*
 * Tries to fill one file of a game update from the pre-download folder, where files are stored
 * under their md5. A ".cfg" file beside the data marks it as partial, both in the source folder
 * and at the target, and the combination of the two decides between copying, moving and leaving
 * things alone.
 */
#include "update/pre_download_takeover.h"

#include <fcntl.h>
#include <unistd.h>

#include <cstdio>

#include "base/thread_registry.h"
#include "core/files/file_copy.h"
#include "core/files/folder_tree.h"
#include "core/files/md5.h"
#include "core/files/path_text.h"
#include "core/files/safe_names.h"
#include "core/startup/thread_ids.h"
#include "download/download_manager.h"

namespace {

// A file that is there but cannot be opened for reading counts as missing. O_NONBLOCK keeps the
// open from hanging on a FIFO.
bool Exists(const std::string& path) {
  const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK);
  if (fd < 0) return false;
  ::close(fd);
  return true;
}

void Remove(const std::string& path) { ::unlink(path.c_str()); }

// A move that falls back to a copy (the source then stays).
void Move(const std::string& source, const std::string& target) {
  // rename fails across file systems, for example; the copy covers that case.
  if (std::rename(source.c_str(), target.c_str()) != 0) CopyFileReplacing(source, target);
}

// Counts as taken only when what arrived is the file the update map names.
bool CopyChecked(const std::string& source, const std::string& target, const std::string& md5,
                 int32_t size) {
  if (CopyFileReplacing(source, target) != 0) return false;
  std::string got;
  int64_t gotSize = 0;
  // The copy is hashed, not the source, so damage on the way is noticed too. A mismatch deletes
  // the target, so that the wrong file is not left under the update's name.
  if (CheckFileMd5(target, md5, got, gotSize) && gotSize == size) return true;
  Remove(target);
  return false;
}

}  // namespace

bool TakeFromPreDownloadFolder(const std::string& preDownloadFolder,
                               const std::string& updateFolder, const std::string& name,
                               const std::string& md5, int32_t size) {
  nbase::AssertOnThread(kWorkerThread);
  // Both texts become parts of paths below, so they are checked before the first JoinPath.
  if (!IsMd5Text(md5) || !IsSafeRelativePath(name)) return false;
  const std::string source = JoinPath(preDownloadFolder, md5);
  const std::string sourceCfg = source + ".cfg";
  if (!Exists(source)) return false;
  const bool sourceComplete = !Exists(sourceCfg);
  const std::string target = JoinPath(updateFolder, name);
  const std::string targetCfg = target + ".cfg";

  if (Exists(target)) {
    // Without a side file the engine checks the target itself.
    if (!Exists(targetCfg)) return false;
    const bool sameContent = DownloadManager::GetInstance().CfgMatchesMd5(target, md5);
    // The target's own download of the same file resumes.
    if (sameContent && !sourceComplete) return false;
    Remove(target);
    Remove(targetCfg);
    // Only a complete source gets here with matching content, as the partial one returned above.
    // With other content the target is now gone and the code goes on as if it had never existed.
    if (sameContent) return CopyChecked(source, target, md5, size);
  }
  std::string folder;
  std::string base;
  if (SplitPath(target, folder, base)) CreateDirectoryTree(folder);
  // A side file can be left without its target; next to a complete copy it would mark the new file
  // as partial.
  Remove(targetCfg);
  if (sourceComplete) return CopyChecked(source, target, md5, size);
  Move(source, target);
  Move(sourceCfg, targetCfg);
  return false;
}
