// Speed samples, the once-a-second overall speed with the remaining time,
// and the speed reports for telemetry and the download record.
#include <cstdio>
#include <string>

#include "core/context/launcher_context.h"
#include "core/context/window_messages.h"
#include "download/download_manager.h"

namespace {

// Turns the speed of single transfers into an overall speed, a remaining time and the figures for
// reports. AddSpeedSample keeps a sliding window and at most once a second refreshes currentSpeed,
// the extremes and statBytes. Both reports work from those stored values through ComputeReport, so
// they describe the last refresh rather than the present moment. ResetStats has to run at the
// start of a measurement, since it sets the tick from which the average is taken.
constexpr size_t kMaxSamples = 60;
// The lowest speed is recorded from the 31st sample in the window on, so a slow start does not
// count as the minimum.
constexpr size_t kSamplesForLowest = 30;

// The value as an unsigned 64-bit number in single precision, scaled by a
// power of two in single precision: a negative value (bytes below the
// baseline after a whole-file retry) prints as 0 rather than as a huge one.
std::string ScaledText(int64_t value, float scale) {
  const float scaled = value <= 0 ? 0.0f : static_cast<float>(static_cast<uint64_t>(value)) * scale;
  char text[64];
  std::snprintf(text, sizeof text, "%.3f", static_cast<double>(scaled));
  return text;
}

// The speed text is in MiB per second and the size text in GiB, while average stays in bytes per
// second.
struct ReportValues {
  std::string speed;
  std::string size;
  int32_t seconds = 0;
  int64_t average = 0;
};

}  // namespace

void DownloadManager::AddSpeedSample(double bytesPerSecond) {
  speedSamples.push_back(bytesPerSecond);
  while (speedSamples.size() > kMaxSamples) speedSamples.pop_front();
  // The sample above is kept even when this returns, so the next refresh averages everything in
  // the window.
  if (paused || nowTick - lastSampleTick < 1000) return;
  lastSampleTick = nowTick;

  int64_t sum = 0;
  for (double sample : speedSamples) sum += static_cast<int32_t>(sample);
  const int64_t mean = sum / static_cast<int64_t>(speedSamples.size());
  // Samples are speeds of single transfers, so their mean is multiplied by the number running.
  // Samples of 1000 and 3000 with three transfers give 2000 * 3 = 6000 bytes per second.
  const int64_t transfers = runningTasks_.empty() ? 1 : static_cast<int64_t>(runningTasks_.size());
  const int64_t speed = mean * transfers;
  // Whole seconds, rounded down: 10000 bytes left at 3000 per second give 3. It is 0 when the
  // speed is 0, which also avoids dividing by it.
  const int32_t remaining = totalBytes >= doneBytes && speed > 0
                                ? static_cast<int32_t>((totalBytes - doneBytes) / speed)
                                : 0;
  currentSpeed = speed;
  if (speed < lowestSpeed && speedSamples.size() > kSamplesForLowest) {
    lowestSpeed = speed;
    lowestSpeedFile = currentFile;
  }
  if (speed > highestSpeed) highestSpeed = speed;
  statBytes = doneBytes;
  if (notifyMain) {
    notifyMain(LM_DOWNLOAD_SPEED, static_cast<uintptr_t>(static_cast<uint32_t>(remaining)),
               static_cast<intptr_t>(speed));
  }
}

void DownloadManager::ResetStats() {
  currentSpeed = 0;
  lowestSpeed = kNoLowestSpeed;
  highestSpeed = 0;
  lowestSpeedFile.clear();
  statBytes = 0;
  startTick = tickCount();
}

namespace {

ReportValues ComputeReport(int64_t statBytes, int64_t currentSpeed, uint32_t elapsedMs,
                           uint64_t baseline) {
  ReportValues values;
  values.seconds = static_cast<int32_t>(static_cast<float>(elapsedMs) * 0.001f);
  const int64_t bytes = statBytes - static_cast<int64_t>(baseline);
  // Below one full second there is nothing to divide by, so the current speed stands in. With 30
  // MiB done, a baseline of 10 MiB and 10 seconds, the average is 2 MiB per second, printed as
  // "2.000", and the size prints as "0.020".
  values.average = values.seconds > 0 ? bytes / values.seconds : currentSpeed;
  values.speed = ScaledText(values.average, 1.0f / 1048576.0f);
  values.size = ScaledText(bytes, 1.0f / 1073741824.0f);
  return values;
}

}  // namespace

// Reads the download record but does not change it, so it can be called repeatedly without moving
// the baseline.
void DownloadManager::ReportSpeed(const std::string& actionType) {
  if (currentSpeed <= 0) return;
  const ReportValues values = ComputeReport(statBytes, currentSpeed, tickCount() - startTick,
                                            LauncherContext::Instance().downloadLog.downloadSize);
  if (reportSink != nullptr) {
    reportSink->SendLauncherEvent("", values.speed, values.size, actionType, "", true);
  }
}

void DownloadManager::ReportSpeedDetail(const std::string& actionId, const std::string& eventName,
                                        bool onlyWhenMoving) {
  if (currentSpeed <= 0 && onlyWhenMoving) return;
  DownloadLogRecord& log = LauncherContext::Instance().downloadLog;
  // Must be computed before the record is updated, because log.downloadSize is still the baseline
  // here and becomes the new byte count below.
  const ReportValues values =
      ComputeReport(statBytes, currentSpeed, tickCount() - startTick, log.downloadSize);
  log.downloadSpeed = values.average > 0 ? static_cast<uint64_t>(values.average) : 0;
  // Negative counts are stored as 0, since the conversion to unsigned would make them huge. The
  // next report measures its bytes from this value.
  log.downloadSize = statBytes > 0 ? static_cast<uint64_t>(statBytes) : 0;
  log.downloadTime += static_cast<uint64_t>(values.seconds > 0 ? values.seconds : 0);
  const std::string time = std::to_string(values.seconds);
  // Without a sink nothing is sent, but the record above has been updated all the same.
  if (reportSink != nullptr) {
    reportSink->SendLauncherDetail(actionId, values.speed, values.size, time);
    reportSink->SendAdjustEvent(eventName, values.speed, values.size, time);
  }
}
