// Short English names of the error codes the update states put into error
// details and trace lines, and the dialog head for a game file that another
// program holds. Any thread.
#pragma once

#include <string>

// "Missing", "Denied", "NoMemory", "Occupied", "DiskFull", "PatchFail",
// "BadPatch", or the code in signed decimal.
std::string ErrorKindName(int code);

// The same for a download engine's answer, whose small negative codes mean
// other things than the patcher's: "DownloadError", "RequestFailed",
// "TransferFailed", "Md5Mismatch", or the code in signed decimal.
std::string DownloadKindName(int code);

// The language text of STRING_ERROR_UPDATE_FILE_OCCUPIED, or an English
// text when the language file lacks it.
std::string LocalizedFileOccupiedText();
