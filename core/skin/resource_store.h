// The open skin package and every skin resource read: the package's entry
// (names compared without regard to ASCII case), else the file on disk.
// Opened on the UI thread, read from any; a read keeps its package alive.
#pragma once

#include <cstdint>
#include <span>
#include <string>
#include <string_view>

// Closes the open package; nothing when none is open.
void CloseResZip();
// Opens a ZIP file, or a memory block that outlives the package, as the
// package in place of the open one. False, with no package open, when it
// cannot be opened or is damaged.
bool OpenZip(const std::string& path);
bool OpenZip(std::span<const uint8_t> block);
bool IsResZipOpen();

// Resource paths are relative to the launcher folder and normalised before
// use: "\" becomes "/", empty and "." segments go, ".." takes away the
// segment before it ("resources/themes/default/main/../menu/a.png" is
// "resources/themes/default/menu/a.png").
std::string NormalizeResourcePath(std::string_view path);

// The theme folder that GetResFileData names are relative to, with a
// trailing "/"; "resources/themes/default/" until the window kit sets it.
std::string ResourcePath();
void SetResourcePath(std::string_view path);

// Package only: whether it holds the entry, and its bytes.
bool PackageHasEntry(std::string_view path);
bool ReadPackageEntry(std::string_view path, std::string& out);

// The package's entry when it holds one, else the file on disk. False,
// out untouched, when neither can be read.
bool ReadResourceFile(std::string_view path, std::string& out);
// ReadResourceFile of a name relative to the theme folder.
bool GetResFileData(std::string_view name, std::string& out);
