/*
 * Holds the single definition of the tool size scale, initially 1.
 */
#include "paint/ToolSizeScale.h"

float ToolSizeScale = 1.0f;
