#include "core/machine/device_id.h"

#include <algorithm>

#include "platform/system_facts.h"

uint16_t SumAdapterAddress(const AdapterAddress& address) {
  uint32_t sum = 0;
  size_t i = 0;
  for (; i + 1 < address.size(); i += 2) sum += address[i] + 256u * address[i + 1];
  if (i < address.size()) sum += address[i];
  return static_cast<uint16_t>(sum & 0xFFFF);
}

std::optional<uint32_t> AdapterNumberOf(const std::vector<AdapterAddress>& adapters) {
  if (adapters.empty()) return std::nullopt;
  const uint32_t a = SumAdapterAddress(adapters[0]);
  const uint32_t b = adapters.size() > 1 ? SumAdapterAddress(adapters[1]) : 0;
  return (std::min(a, b) << 16) | std::max(a, b);
}

bool ComputeAdapterNumber(uint32_t& number) {
  const std::optional<std::vector<AdapterAddress>> adapters = ListAdapterAddresses();
  if (!adapters) return false;
  const std::optional<uint32_t> result = AdapterNumberOf(*adapters);
  if (!result) return false;
  number = *result;
  return true;
}

uint32_t ProcessorNumber(const CpuidRegisters& leaf0) {
  uint32_t sum = 0;
  for (const uint32_t reg : {leaf0.eax, leaf0.ebx, leaf0.ecx, leaf0.edx}) {
    sum += (reg & 0xFFFF) + (reg >> 16);
  }
  return sum;
}

std::string BuildUdid(const std::string& computerName, const CpuidRegisters& leaf0,
                      std::optional<uint32_t> adapterNumber) {
  std::string id = computerName + std::to_string(ProcessorNumber(leaf0));
  if (adapterNumber) id += std::to_string(*adapterNumber);
  if (id.size() > kUdidLimit) id.resize(kUdidLimit);
  return id;
}

const std::string& ComputeUdid() {
  static const std::string id = [] {
    uint32_t adapters = 0;
    const bool haveAdapters = ComputeAdapterNumber(adapters);
    return BuildUdid(HostName(), ReadCpuidLeaf0(),
                     haveAdapters ? std::optional<uint32_t>(adapters) : std::nullopt);
  }();
  return id;
}
