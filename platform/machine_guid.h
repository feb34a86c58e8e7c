// The machine GUID the launcher reports: an app-specific hash of the
// systemd machine id shaped as a GUID, so the raw id never leaves the
// machine and other programs cannot correlate it. Any thread.
#pragma once

#include <string>
#include <string_view>

inline constexpr const char* kMachineIdPath = "/etc/machine-id";
inline constexpr const char* kDbusMachineIdPath = "/var/lib/dbus/machine-id";

// Lowercase "xxxxxxxx-xxxx-4xxx-yxxx-xxxxxxxxxxxx" from HMAC-SHA256 keyed
// with the id; empty unless id is 32 hex digits (surrounding white space
// allowed).
std::string MachineGuidOfId(std::string_view machineId);

// MachineGuidOfId of the file's content; empty when it cannot be read.
std::string ReadMachineGuid(const std::string& machineIdPath);

// The GUID of this machine: /etc/machine-id, else D-Bus's copy of it.
std::string SystemMachineGuid();
