// The machine's side of a reading, from this machine: the ids the events
// identify it by, and the game drive's space only when the path has one.
#include <gtest/gtest.h>

#include <fstream>
#include <string>

#include "core/machine/device_id.h"
#include "core/machine/machine_values.h"
#include "platform/machine_guid.h"
#include "telemetry/telemetry_reading.h"

namespace {

TEST(TelemetryFacts, CarryTheHashedMachineGuidAndTheDeviceId) {
  const TelemetryFacts facts = ReadTelemetryFacts("/");
  EXPECT_EQ(facts.machineGuid, SystemMachineGuid());
  std::string rawId;
  std::ifstream(kMachineIdPath) >> rawId;
  if (!rawId.empty()) {
    EXPECT_EQ(facts.machineGuid.find(rawId), std::string::npos) << "the raw id must not leave";
  }
  EXPECT_EQ(facts.deviceId, ComputeUdid());
  EXPECT_EQ(facts.cpuType, CpuNameText());
  EXPECT_EQ(facts.windowsVersion, WindowsVersionText());
  EXPECT_TRUE(facts.gameDriveFree.has_value());
  EXPECT_FALSE(ReadTelemetryFacts("").gameDriveFree.has_value());
}

}  // namespace
