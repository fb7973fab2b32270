#pragma once

// 1.0, except while a painting or a script recorded at another scale is
// loaded: then that factor, by which tool settings records multiply the
// sizes they read.
extern float ToolSizeScale;
