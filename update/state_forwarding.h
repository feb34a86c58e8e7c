// The download engine's callbacks for the states of the update chain: each
// delivers an answer to the current state when that state's type id is the
// user value the request carried, and drops it otherwise (the mode is not
// compared). Worker thread, where the engine calls back.
#pragma once

#include <cstdint>
#include <string>

#include "core/context/state.h"

// The user value a state passes with its requests.
constexpr uint32_t UserValueOf(StateTypeId type) { return static_cast<uint32_t>(type); }

void ForwardFileDownloaded(uint32_t userData, int code, const std::string& url,
                           const std::string& message);
void ForwardHttpResponse(uint32_t userData, int code, const std::string& url, const uint8_t* body,
                         int length, const std::string& message);
void ForwardProbeResult(uint32_t userData, int code, const std::string& url, bool exists,
                        const std::string& message);
// Calls no state: a sample for a current DownloadFilesState goes to the
// engine's speed statistics.
void ForwardProgress(uint32_t userData, double bytesPerSecond);
