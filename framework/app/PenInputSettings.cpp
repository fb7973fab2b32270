/*
 * Keeps one shared settings object; resetting assigns to it, so references stay valid.
 */
#include "framework/app/PenInputSettings.h"

namespace {
PenInputSettings g_penInputSettings;
}

PenInputSettings& GetPenInputSettings() { return g_penInputSettings; }

void ResetPenInputSettings() { g_penInputSettings = PenInputSettings(); }
