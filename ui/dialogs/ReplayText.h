#pragma once
#include <string_view>

// The fields of a replayed "LayerAdjustment" event as the recorder writes
// them: the key, one blank, the value. A missing key leaves the value.
// 0, or 6 when the key is there but its value is no number.
int ReadReplayReal(std::u16string_view text, std::u16string_view key, float& value);
// A flag is set when the value reads "YES".
void ReadReplayFlag(std::u16string_view text, std::u16string_view key, int& flag);
