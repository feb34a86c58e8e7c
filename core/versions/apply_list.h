// The apply list ("update/apply_list.txt"): the version being applied and
// the paths already applied, so an interrupted game apply resumes without
// fetching them again. Plain file reads and writes; worker thread.
#pragma once

#include <string>

#include "core/versions/version_map.h"

// Reads the file into list: a text "version" goes to list.version, then an
// array "fileList" whose elements are all safe relative paths replaces
// list.fileList. False when the file does not read or parse, or when either
// member is missing or of another type; a version already taken stays. A
// file without a text "version" empties list.fileList.
bool ReadApplyList(const std::string& path, ApplyList& list);

// Writes the file only when list.version and list.fileList are both
// non-empty; otherwise an existing file stays as it is.
void WriteApplyList(const std::string& path, const ApplyList& list);

// Writes a list of version with no paths yet: an apply of it has begun.
void StartApplyList(const std::string& path, const std::string& version);
