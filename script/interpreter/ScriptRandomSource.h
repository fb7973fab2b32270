#pragma once
#include "framework/base/Random.h"

// The program-wide generator of Random and Randomize: both seeds 0 when the
// program starts, so that a fresh program repeats its first sequence. Every
// script run of the program's run draws on from where the last one left it.
tCRandom& ScriptRandomSource();

// One draw from the source in [0, 1): the generator's largest draws, which
// round to 1 in a float, give the float just below it.
float DrawScriptRandom();
