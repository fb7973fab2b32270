#pragma once

class CImWidget;
class CImage;

// The image widget's own picture of its size, made when it shows none, so
// that a picture can be scaled into it; null when none can be made.
CImage* EnsureOwnImage(CImWidget* widget);
