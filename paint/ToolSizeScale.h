#pragma once

// 1.0, except while a painting or a script recorded at another scale is
// loaded: then that factor, by which the reader, the canvas surface record
// and the tool settings records multiply the size-dependent values they read.
extern float ToolSizeScale;
