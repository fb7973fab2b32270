#pragma once

// The factor of the playing rate that shifts a sound by semitones: 2 to the
// power semitones / 12 (12 gives 2, -12 gives 0.5). Shifts too large for a
// float give infinity or 0.
float PitchFactor(int semitones);
