#pragma once

// The value each tag of the settings file holds when it is looked up by
// tag. A tag the table lacks is never answered by a lookup, even when the
// file holds it.
enum class SettingsValueType {
  kUnreadable,
  kInt32,
  kInt64,
  kFloat,
  kPoint,  // x int32, then y int32
  kData,   // the raw payload
};

SettingsValueType SettingsTagType(int tag);
