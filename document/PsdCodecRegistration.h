#pragma once

// Hands the flat PSD codec to image import and export, which cannot reach
// this library by themselves. The program calls it once at start-up.
void RegisterPsdCodecWithImaging();
