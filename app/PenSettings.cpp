/*
 * Defines the one process-wide pen-input setting, which starts at 1.
 */
#include "app/PenSettings.h"

int PenModeSetting = 1;
