// The ".cfg" side file beside a file being downloaded: which chunks are
// still open and from which byte, and the md5 they belong to. The format
// lives here and nowhere else. Worker thread (plain file work, no state).
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "download/chunk_plan.h"

// The side file of a file: its path with ".cfg" appended.
std::string ResumeCfgPath(std::string_view file);

// What a side file says about its file.
enum class ResumeCfgLoad {
  Unusable,  // no side file for this md5: plan the file afresh
  Open,      // chunks are still open: resume them
  Finished,  // every chunk arrived before the run ended: verify the file
};

// Appends the open chunks (end not below begin) of the side file to out.
// Finished when no chunk is open but at least one has passed its end: the
// file is whole on disk and only its check was missing. Unusable when it
// cannot be read or parsed (nothing deleted), or when it names another
// md5, has no chunk array or no chunk at all that reads; the file and its
// side file are then deleted, since they belong to another version.
ResumeCfgLoad LoadResumeCfg(std::string_view file, std::string_view md5,
                            std::vector<ChunkInfo>& out);

// Replaces the side file with the given chunks and md5, creating its
// folder when needed. The new content replaces the old in one rename, so a
// crash leaves the old or the new side file, never a torn one. False when
// it cannot be written.
bool SaveResumeCfg(std::string_view file, std::string_view md5,
                   const std::vector<ChunkInfo>& chunks);

// True only when the side file reads, parses and names this md5.
bool ResumeCfgMatchesMd5(std::string_view file, std::string_view md5);

// Deletes the side file when it exists.
void RemoveResumeCfg(std::string_view file);
