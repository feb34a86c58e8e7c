// The device id the gate requests and telemetry carry: derived anew in
// every run from the host name, the processor's identification leaf 0 and
// the first two network adapters, and stored nowhere. Computed on first
// use and then kept; callers are on the worker thread, but any thread may
// call (the cache is built once).
#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "platform/cpu_id.h"
#include "platform/network_adapters.h"

inline constexpr size_t kUdidLimit = 259;

// Little-endian 16-bit words of the address summed modulo 65536, an odd
// last byte added as it is; 0 for an empty address.
uint16_t SumAdapterAddress(const AdapterAddress& address);

// The first two adapters' sums, the smaller in the high half and the
// larger in the low half; one adapter gives its sum alone. Nothing for an
// empty list.
std::optional<uint32_t> AdapterNumberOf(const std::vector<AdapterAddress>& adapters);

// AdapterNumberOf the system's adapters; false when listing fails or there
// is none, number then untouched.
bool ComputeAdapterNumber(uint32_t& number);

// The sum of the eight 16-bit halves of the four registers.
uint32_t ProcessorNumber(const CpuidRegisters& leaf0);

// Computer name, processor number and, when there is one, adapter number,
// one after the other, cut to kUdidLimit bytes.
std::string BuildUdid(const std::string& computerName, const CpuidRegisters& leaf0,
                      std::optional<uint32_t> adapterNumber);

// This machine's id; the first call computes it, later calls return the
// same text even when the adapters have changed.
const std::string& ComputeUdid();
