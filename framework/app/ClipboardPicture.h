#pragma once
#include <cstddef>
#include <cstdint>

#include "framework/base/WideString.h"

class CImageBase;

// Reads clipboard data that names its encoded format ("PNG", "JPEG",
// "BMP"): data of any other kind, such as a painting file, is no usable
// image even where the general import would take it. 0 when a picture was
// read into the image; 2 for data of another kind or too much of it; a
// decoder's code.
int ReadClipboardPicture(const uint8_t* data, size_t size, const tChar* format, CImageBase* image);

// The picture on the clipboard, read into the image: PNG first (which the
// desktop also offers for any image another program holds), then TIFF,
// then a BMP file. 0; 2 without an image or when the clipboard holds none
// of them; 24 when the clipboard cannot be opened or its data had; the
// decoder's code for damaged data. Opens the clipboard for the main window.
int ReadClipboardImage(CImageBase* image);
