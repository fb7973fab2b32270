// The fade transition: the alphas of the pictures cross over.
#include "framework/base/FloatRounding.h"
#include "framework/base/Result.h"
#include "framework/imaging/ImNav.h"
#include "framework/imaging/Image.h"
#include "framework/imaging/RectHelpers.h"
#include "framework/widgets/PixelMix.h"
#include "framework/widgets/TransitionWidget.h"

namespace {

// The picture's bounds moved into the target's coordinates: a 100 by 50 picture at offset (20, 10)
// covers (20, 10) to (120, 60).
tCRect Placed(CImage* snapshot, tCPoint offset) {
  return tCRect{0, 0, snapshot->GetWidth(), snapshot->GetHeight()} + offset;
}

// The snapshot's pixel at the target's point, or null outside it.
const PixelARGB* PixelAt(const CImNav& nav, tCPoint offset, int x, int y) {
  // The offset is where the snapshot's top left lies on the target, so taking it away turns a
  // target point into a snapshot point.
  const int sx = x - offset.x;
  const int sy = y - offset.y;
  if (sx < 0 || sy < 0 || sx >= nav.GetWidth() || sy >= nav.GetHeight()) return nullptr;
  return nav.GetRow(sy) + sx;
}

// A lone picture at strength q, 0 for gone and 1 for full. Only the part where picture and target
// overlap is written, and no overlap counts as success with nothing drawn.
int FadeOne(CTransitionWidget* widget, CImage* target, CImage* snapshot, tCPoint offset, float q) {
  // The strength becomes a weight of 0 to 255: q = 0.5 gives 127.5, which rounds to the even 128.
  const auto a = static_cast<uint32_t>(RoundHalfEvenToInt(q * 255));
  const tCRect rect = IntersectRects(Placed(snapshot, offset), target->GetBounds());
  if (RectIsEmptyOrInverted(rect)) return kResultSuccess;
  CImNav to(target, &rect);
  CImNav from(snapshot);
  if (!to.IsValid() || !from.IsValid()) return kResultOutOfMemory;
  for (int y = 0; y < to.GetHeight(); ++y) {
    PixelARGB* row = to.GetRow(y);
    // The rows of the target's nav start at rect, so the source is moved by the same amount. With
    // offset.x = -10, rect.left is 0 and reading starts at the snapshot's column 10.
    const PixelARGB* source = from.GetRow(rect.top + y - offset.y) + (rect.left - offset.x);
    for (int x = 0; x < to.GetWidth(); ++x) row[x] = WithColourAlphaScaled(source[x], a);
  }
  widget->UpdateDrawnRect(rect);
  return kResultSuccess;
}

// Both snapshots must exist, as they are used unchecked; TransitionFade sees to that.
int FadeBoth(CTransitionWidget* widget, CImage* target, float p) {
  CImage* fromImage = widget->GetSnapshot(CTransitionWidget::kFrom);
  CImage* toImage = widget->GetSnapshot(CTransitionWidget::kTo);
  const tCPoint fromAt = widget->GetFromOffset();
  const tCPoint toAt = widget->GetToOffset();
  // The weight of the going picture; the coming one gets 255 - a, so the two add up to 255. At p =
  // 0.25 they are 191 and 64.
  const int a = RoundHalfEvenToInt((1 - p) * 255);
  // The union can hold corners that neither picture covers; the loop sets those to 0, so nothing
  // old stays there.
  const tCRect rect =
      IntersectRects(Placed(fromImage, fromAt).Union(Placed(toImage, toAt)), target->GetBounds());
  if (RectIsEmptyOrInverted(rect)) return kResultSuccess;
  CImNav out(target, &rect);
  CImNav from(fromImage);
  CImNav to(toImage);
  if (!out.IsValid() || !from.IsValid() || !to.IsValid()) return kResultOutOfMemory;
  for (int y = 0; y < out.GetHeight(); ++y) {
    PixelARGB* row = out.GetRow(y);
    for (int x = 0; x < out.GetWidth(); ++x) {
      const PixelARGB* f = PixelAt(from, fromAt, rect.left + x, rect.top + y);
      const PixelARGB* t = PixelAt(to, toAt, rect.left + x, rect.top + y);
      // Where the pictures overlap they are mixed; where one lies alone it is scaled by its own
      // weight.
      if (f && t)
        row[x] = MixPremultiplied(*f, *t, 255 - a);
      else if (f)
        row[x] = WithColourAlphaScaled(*f, static_cast<uint32_t>(a));
      else if (t)
        row[x] = WithColourAlphaScaled(*t, static_cast<uint32_t>(255 - a));
      else
        row[x] = 0;
    }
  }
  widget->UpdateDrawnRect(rect);
  return kResultSuccess;
}

}  // namespace

// A lone going picture is passed 1 - p, so that FadeOne's strength falls as the progress rises.
int TransitionFade(intptr_t, CTransitionWidget* widget, float p) {
  CImage* target = widget->GetImage();
  CImage* from = widget->GetSnapshot(CTransitionWidget::kFrom);
  CImage* to = widget->GetSnapshot(CTransitionWidget::kTo);
  if (!target || (!from && !to)) return kResultSuccess;
  if (from && to) return FadeBoth(widget, target, p);
  if (to) return FadeOne(widget, target, to, widget->GetToOffset(), p);
  return FadeOne(widget, target, from, widget->GetFromOffset(), 1 - p);
}
