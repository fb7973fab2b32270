/*
 * Holds the single definition of the load scale, initially 1.
 */
#include "paint/PaintingLoadScale.h"

float PaintingLoadScale = 1.0f;
