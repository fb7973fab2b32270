#pragma once

// 1.0, except while a painting is read at a scale: then that factor, by
// which the reader multiplies the size-dependent values it finds.
extern float PaintingLoadScale;
