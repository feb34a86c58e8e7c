#include "download/resume_cfg.h"

#include <fcntl.h>
#include <json/value.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>

#include "core/files/file_read.h"
#include "core/files/folder_tree.h"
#include "core/files/path_text.h"
#include "core/files/pending_file.h"
#include "core/text/json_text.h"
#include "platform/fd_io.h"

namespace {

bool ReadCfg(std::string_view file, Json::Value& root) {
  std::string text;
  if (!ReadTextFile(ResumeCfgPath(file), text)) return false;
  std::string errors;
  return ParseJsonText(text, root, errors);
}

// Numbers that do not fit the data model are read as unusable rather than
// truncated into a range the file never had.
bool ReadChunk(const Json::Value& entry, ChunkInfo& chunk) {
  if (!entry.isObject()) return false;
  const Json::Value& begin = entry["begin"];
  const Json::Value& end = entry["end"];
  const Json::Value& index = entry["index"];
  if (!begin.isInt() || !end.isInt() || !index.isInt()) return false;
  chunk = {index.asInt(), begin.asInt(), end.asInt()};
  return chunk.begin >= 0 && chunk.end >= 0;
}

}  // namespace

std::string ResumeCfgPath(std::string_view file) {
  std::string path(file);
  path += ".cfg";
  return path;
}

ResumeCfgLoad LoadResumeCfg(std::string_view file, std::string_view md5,
                            std::vector<ChunkInfo>& out) {
  Json::Value root;
  if (!ReadCfg(file, root)) return ResumeCfgLoad::Unusable;
  const Json::Value& savedMd5 = root.isObject() ? root["md5"] : Json::Value::nullSingleton();
  const Json::Value& list = root.isObject() ? root["infoList"] : Json::Value::nullSingleton();
  size_t open = 0;
  size_t finished = 0;
  if (savedMd5.isString() && savedMd5.asString() == md5 && list.isArray()) {
    for (const Json::Value& entry : list) {
      ChunkInfo chunk;
      if (!ReadChunk(entry, chunk)) continue;
      // A chunk past its end was recorded as it completed; the md5 check
      // that follows the last one decides whether the file is good.
      if (chunk.begin > chunk.end) {
        ++finished;
        continue;
      }
      out.push_back(chunk);
      ++open;
    }
  }
  if (open > 0) return ResumeCfgLoad::Open;
  if (finished > 0) return ResumeCfgLoad::Finished;
  std::remove(std::string(file).c_str());
  std::remove(ResumeCfgPath(file).c_str());
  return ResumeCfgLoad::Unusable;
}

bool SaveResumeCfg(std::string_view file, std::string_view md5,
                   const std::vector<ChunkInfo>& chunks) {
  const std::string path = ResumeCfgPath(file);
  Json::Value root(Json::objectValue);
  Json::Value& list = root["infoList"] = Json::Value(Json::arrayValue);
  for (const ChunkInfo& chunk : chunks) {
    Json::Value entry(Json::objectValue);
    entry["begin"] = chunk.begin;
    entry["end"] = chunk.end;
    entry["index"] = chunk.index;
    list.append(entry);
  }
  root["md5"] = std::string(md5);

  // No fsync: the md5 check at the end catches whatever a power cut might
  // leave, and syncing every checkpoint would cost more than it saves.
  PendingFile pending;
  if (!pending.Open(path, 0644) && errno == ENOENT) {
    // The folder is made only when missing, which saves a look-up per file.
    std::string folder, name;
    if (SplitPath(path, folder, name)) CreateDirectoryTree(folder);
    pending.Open(path, 0644);
  }
  if (pending.fd() < 0) return false;
  const std::string text = JsonToStyledText(root);
  return WriteAll(pending.fd(), text.data(), text.size()) && pending.Commit(false);
}

// Unlike LoadResumeCfg, a mismatch here deletes nothing.
bool ResumeCfgMatchesMd5(std::string_view file, std::string_view md5) {
  Json::Value root;
  if (!ReadCfg(file, root) || !root.isObject()) return false;
  const Json::Value& savedMd5 = root["md5"];
  return savedMd5.isString() && savedMd5.asString() == md5;
}

void RemoveResumeCfg(std::string_view file) { std::remove(ResumeCfgPath(file).c_str()); }
