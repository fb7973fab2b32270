#pragma once
#include <gtest/gtest.h>

#include <functional>

#include "framework/imaging/ImNav.h"
#include "framework/imaging/Image.h"
#include "framework/widgets/ImWidget.h"
#include "framework/widgets/WidgetEffect.h"
#include "tests/framework/widgets/WidgetTesting.h"

// A shown widget of the size under a test root, and a target image whose
// origin puts the widget's own point (0, 0) at (margin, margin), so that
// effects reaching out of the widget stay inside it.
template <class Kind = CWidget>
struct EffectStage {
  explicit EffectStage(int width, int height, int margin = 50, PixelARGB background = 0xFFFFFFFFu)
      : target(width + 2 * margin, height + 2 * margin), margin(margin) {
    widget = AddShown<Kind>(&root, {10, 10, 10 + width, 10 + height});
    target.SetOrigin({margin, margin});
    CImNav(&target).Fill(background);
  }

  // The target pixel at the widget's own point.
  PixelARGB At(int x, int y) {
    CImNav nav(&target);
    return nav.GetRow(y + margin)[x + margin];
  }
  // Draws the effect's whole rectangle at the opacity.
  int Paint(CWidgetEffectBase* effect, int opacity = 255) {
    return effect->Draw(effect->GetRect(), &target, opacity);
  }

  CRecordingRoot root{400, 300};
  Kind* widget = nullptr;
  CImage target;
  int margin;
};

// An image of the size whose pixels the function gives, by position.
inline CImage* ImageFrom(int width, int height, const std::function<PixelARGB(int, int)>& pixel) {
  auto* image = new CImage(width, height);
  CImNav nav(image);
  for (int y = 0; y < height; ++y)
    for (int x = 0; x < width; ++x) nav.GetRow(y)[x] = pixel(x, y);
  return image;
}

inline int Alpha(PixelARGB pixel) { return static_cast<int>(pixel >> 24); }
inline int Red(PixelARGB pixel) { return static_cast<int>((pixel >> 16) & 0xFF); }
inline int Green(PixelARGB pixel) { return static_cast<int>((pixel >> 8) & 0xFF); }
inline int Blue(PixelARGB pixel) { return static_cast<int>(pixel & 0xFF); }
