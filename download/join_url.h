// Joining a base address and a relative path with exactly one "/", the rule
// every request of the engine uses. Pure function, any thread.
#pragma once

#include <string>
#include <string_view>

// An empty first part gives the second; a first part ending in "/" is
// followed by the second as it stands; otherwise a "/" goes between.
// Nothing is trimmed: "a/" and "/b" give "a//b".
std::string JoinUrl(std::string_view first, std::string_view second);
