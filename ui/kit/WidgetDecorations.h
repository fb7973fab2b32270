#pragma once

class CImage;
class CImageBase;
class CWidget;

// Decorations panes lay on widgets of their layouts beside their controls.
// They keep no state: what they make belongs to the widget from then on.

// The overlay child: an image widget of resource kOverlayWidgetId scaled
// over the widget, showing kOverlayImageId unless given another picture.
inline constexpr int kOverlayWidgetId = 130048;
inline constexpr int kOverlayImageId = 130049;

// Adds a new overlay child (also beside one already there) and lays the
// default picture into it. 0, also when there is nothing to add it to or
// the child cannot be made.
int AddOverlayImageChild(CWidget* widget, int present);
// Scales the picture (null: kOverlayImageId) into the first overlay child
// found depth first, keeping its corners. 0, also without child or image.
int SetOverlayImage(CWidget* widget, int present, CImage* image);

// A texture cut from the lower half of an 8-bit image resource, as over
// effect overIndex in white at opacity kTextureOpacity, and a soft
// shading gradient over it as over effect 1. Without the resource, or when
// it is smaller than the widget, only the shading is laid. 0; 6 without a
// widget; 24 when the texture effect cannot be made.
inline constexpr int kTextureOpacity = 70;
inline constexpr int kShadingOpacity = 30;
int AddTextureEffect(CWidget* widget, int imageId, int overIndex);
// The same for an image widget, whose effects are refreshed as its own.
int AddImageTextureEffect(CWidget* widget, int imageId, int overIndex);

// An anti-aliased ring centred in the image, its radii fractions of half
// the larger side: written as the bytes of an 8-bit image, or as the alpha
// of a 32-bit one. 0; 6 for a null image; 5 when it cannot be locked.
int MakeRingMask(CImageBase* image, float outer, float inner);
