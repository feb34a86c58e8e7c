// Numbers on the command lines of the tools: decimal, or hex after "0x",
// with an optional "-" for the signed message parameters.
#pragma once

#include <cstdint>
#include <optional>
#include <string_view>

std::optional<int64_t> ParseToolNumber(std::string_view text);
