#pragma once
#include <string>

struct SThumbBitmap;

// Writes the thumbnail as an opaque PNG to a fresh file beside the output
// and then puts it in the output's place, so a file manager never reads
// half a thumbnail. False when it could not be written (nothing is left).
bool WriteThumbnailPng(const SThumbBitmap& bitmap, const std::string& output);
