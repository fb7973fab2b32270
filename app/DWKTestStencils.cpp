/*
 * Places a disc stencil, a ruler or both through the stencil manager, as an environment variable
 * asks. IsRequested only tells whether the variable is set to something that does not begin with
 * 0; Place reads it again to choose the stencils. Each one is built here and handed over by Add.
 */
#include "app/DWKTestStencils.h"

#include <cstdlib>
#include <cstring>
#include <memory>

#include "content/stencils/FrisketManager.h"
#include "content/stencils/FrisketWidget.h"
#include "framework/base/Result.h"
#include "framework/imaging/ImNav.h"
#include "framework/imaging/Image.h"

namespace {

constexpr int kDiscSide = 160;

// A disc with a soft rim.
CImage8* DiscMask() {
  auto mask = std::make_unique<CImage8>(kDiscSide, kDiscSide);
  CImNav8 nav(mask.get());
  if (!nav.IsValid()) return nullptr;
  const int centre = kDiscSide / 2;
  for (int y = 0; y < kDiscSide; ++y)
    for (int x = 0; x < kDiscSide; ++x) {
      // Squared distances spare a root. At x = 152, y = 80 the distance is 72, between 70 and 75,
      // so the pixel gets the rim's 128.
      const int d2 = (x - centre) * (x - centre) + (y - centre) * (y - centre);
      nav.GetRow(y)[x] = d2 < 70 * 70 ? 255 : d2 < 75 * 75 ? 128 : 0;
    }
  // The navigator lets go of the image before the image is handed out.
  nav.Release();
  return mask.release();
}

const char* Request() {
  const char* value = std::getenv("TINTORA_TEST_STENCILS");
  return value ? value : "";
}

// A stencil the manager owns once AddStencil succeeds.
int Add(CTN3FrisketManager* manager, std::unique_ptr<CFrisketWidget> stencil, float rotation,
        tCPointF position) {
  // The host is set before the manager receives the stencil. On failure the unique_ptr still owns
  // it and deletes it; only success releases it.
  stencil->SetHost(manager);
  if (const int result = manager->AddStencil(stencil.get(), 1.0f, rotation, position))
    return result;
  stencil.release();
  return 0;
}

}  // namespace

bool CDWKTestStencils::IsRequested() {
  const char* value = Request();
  return *value && *value != '0';
}

int CDWKTestStencils::Place(CTN3FrisketManager* manager) {
  if (!manager) return kResultBadParameter;
  const char* request = Request();
  // Each test excludes the other stencil's word, so any other value, such as "1", gives both.
  const bool disc = std::strcmp(request, "ruler") != 0;
  const bool ruler = std::strcmp(request, "disc") != 0;
  if (disc) {
    auto stencil = std::make_unique<CFrisketWidget>();
    CImage8* mask = DiscMask();
    if (!mask) return kResultOutOfMemory;
    if (const int result = stencil->SetMaskImage(mask)) return result;
    if (const int result = Add(manager, std::move(stencil), 0.0f, {-120.0f, -60.0f})) return result;
  }
  // A failure here leaves a disc that was already added in place.
  if (ruler) {
    auto stencil = std::make_unique<CFrisketWidget>();
    stencil->SetShape(CFrisketWidget::kShapeRuler);
    stencil->SetMode(CFrisketWidget::kModeRuler, 0);
    if (const int result = Add(manager, std::move(stencil), 0.95f, {40.0f, 90.0f})) return result;
  }
  return 0;
}
