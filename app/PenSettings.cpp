#include "app/PenSettings.h"

float PressureBias = 0.5f;
int PenModeSetting = 1;
