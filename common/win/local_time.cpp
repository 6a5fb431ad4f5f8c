/*
 * Computes the standard-time bias from a replaceable, atomically held source; a Bias of 300 with a
 * StandardBias of 0 gives 300.
 */
#include "common/win/local_time.h"

#include <windows.h>

#include <atomic>

namespace cb {

namespace {

ZoneBias SystemZoneBias() {
  TIME_ZONE_INFORMATION zone{};
  // The empty result leaves Known false, which the caller turns into 0.
  if (GetTimeZoneInformation(&zone) == TIME_ZONE_ID_INVALID) return {};
  return {true, zone.Bias, zone.StandardBias};
}

std::atomic<ZoneBiasSource> zoneBiasSource{&SystemZoneBias};

}  // namespace

int LocalTimeBiasMinutes() {
  const ZoneBias zone = zoneBiasSource.load()();
  return zone.Known ? static_cast<int>(zone.Bias + zone.StandardBias) : 0;
}

ZoneBiasSource SetZoneBiasSource(ZoneBiasSource source) {
  return zoneBiasSource.exchange(source ? source : &SystemZoneBias);
}

}  // namespace cb
