// The machine's side of a telemetry reading.
#include "core/files/volume_info.h"
#include "core/game/game_process.h"
#include "core/machine/device_id.h"
#include "core/machine/machine_values.h"
#include "telemetry/telemetry_reading.h"

// Nothing is kept between calls: each event's reading asks the machine again, so the running game
// and the free space are current.
TelemetryFacts ReadTelemetryFacts(const std::string& gamePath) {
  TelemetryFacts facts;
  facts.deviceId = ComputeUdid();
  facts.machineGuid = ReadHklmString(kCryptographyKey, kMachineGuidValue);
  facts.processorName = ReadHklmString(kCentralProcessorKey, kProcessorNameValue);
  facts.cpuType = CpuNameText();
  facts.windowsVersion = WindowsVersionText();
  facts.productName = ReadHklmString(kCurrentVersionKey, kProductNameValue);
  facts.country = SystemCountryCode();
  facts.gameRunning = IsGameRunning();
  uint64_t total = 0;
  uint64_t available = 0;
  // On failure gameDriveFree stays without a value, which keeps "unknown" apart from a drive with
  // 0 bytes free. The total is only asked for because the call fills both.
  if (GetDiskSpace(gamePath, total, available)) facts.gameDriveFree = available;
  return facts;
}
