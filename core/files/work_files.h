// The one name a file may carry while it is being written: a copy or a
// write in progress lives beside its target as ".<name>.tmp-<pid>-<n>",
// where pid is the writing process. Most writes never show it (the bytes
// go to a file without a name, see pending_file.h); it is the fallback for
// file systems without such files and the name of the moment between a
// whole file and its rename. Because it is the only form, a later start
// finds what a killed writer left and removes it. Any thread.
#pragma once

#include <sys/types.h>

#include <string>
#include <string_view>

// The work-file path for target, unique within this process.
std::string WorkFilePath(std::string_view target);

// True when the bare name has the work-file form; writer receives the pid.
bool IsWorkFileName(std::string_view name, pid_t& writer);
bool IsWorkFileName(std::string_view name);

// Removes the work files in folder (and in its subfolders when recursive;
// links are never followed) whose writer has ended. Files of a live writer
// stay, ours included. The count removed.
int SweepWorkFiles(const std::string& folder, bool recursive);
