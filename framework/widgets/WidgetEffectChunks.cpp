/*
 * Turns one tagged chunk into a widget effect: the tag picks the class to create, a reader for
 * that class feeds the payload's fields to its setters, and the finished effect goes into one of
 * three slots of the widget. The readers share a cursor that remembers its first failure, so they
 * simply return on a bad read and leave the reporting to the entry point. Slot and layer travel
 * beside the effect in a small record, because they are arguments of the attachment. Until the
 * last step a smart pointer owns the effect and deletes it on each early return.
 */
#include "framework/widgets/WidgetEffectChunks.h"

#include <memory>
#include <new>

#include "framework/base/ChunkHeader.h"
#include "framework/base/ErrorReporter.h"
#include "framework/base/Result.h"
#include "framework/base/Stream.h"
#include "framework/widgets/Widget.h"
#include "framework/widgets/WidgetEffectBorder.h"
#include "framework/widgets/WidgetEffectCutout.h"
#include "framework/widgets/WidgetEffectGlow.h"
#include "framework/widgets/WidgetEffectGradient.h"
#include "framework/widgets/WidgetEffectTexture.h"

namespace {

// The array bound of 5 admits four characters and the terminator, so a literal of any other length
// does not compile.
constexpr int32_t Tag(const char (&name)[5]) { return ChunkTag(name[0], name[1], name[2], name[3]); }

// Where a payload asks for its effect: the slot and the group selector.
struct SPlacement {
  // Both fields start at 0, so an effect made without a stream, or one that has no payload, goes
  // to the under slot at layer 0.
  int32_t layer = 0;
  int32_t overlay = 0;
};

// Reads the payload's fields in order; the first that fails keeps its code
// and the detail that names it, and every read after it fails too.
class CPayload {
 public:
  explicit CPayload(tCStream& stream) : m_stream(stream) {}

  template <class T>
  bool Read(T& value, const char16_t* detail) {
    // After a failure the stream is not touched again and value keeps what the caller put in it.
    // If the radius fails, a later read of the opacity returns false too and the detail still
    // names the radius.
    if (m_result) return false;
    m_result = m_stream.ReadExactValue(&value);
    if (m_result) m_detail = detail;
    return m_result == 0;
  }
  // For a value that arrived whole but cannot be accepted. It replaces whatever code and detail
  // are stored, so call it only after a successful read.
  void Fail(int result, const char16_t* detail) {
    m_result = result;
    m_detail = detail;
  }
  // Counts to the end of the stream, which makes it an upper bound on what the payload can still
  // hold.
  int64_t BytesLeft() { return m_stream.GetLength() - m_stream.GetPosition(); }
  int Result() const { return m_result; }
  const char16_t* Detail() const { return m_detail; }

 private:
  tCStream& m_stream;
  int m_result = 0;
  const char16_t* m_detail = nullptr;
};

// The failure texts of the two shadow kinds, field by field.
struct SShadowTexts {
  const char16_t* layer;
  const char16_t* colour;
  const char16_t* radius;
  const char16_t* offsetX;
  const char16_t* offsetY;
  const char16_t* opacity;
  const char16_t* clip;
  const char16_t* overlay;
};
constexpr SShadowTexts kShadowTexts{u"Shadow layer.",   u"Shadow colour.",  u"Shadow Radius.",
                                    u"Shadow XOff.",    u"Shadow YOff.",    u"Shadow Opacity.",
                                    u"Shadow Clip to Widget.", u"Shadow Overlay."};
constexpr SShadowTexts kGlowTexts{u"Glow layer.", u"Glow colour.",   u"Glow Radius.",
                                  u"Glow XOff.",  u"Glow YOff.",     u"Glow Opacity.",
                                  u"Glow Clip to Widget.", u"Glow Overlay."};

// Serves both shadow kinds, whose fields have the same order and differ only in their texts. Each
// setter runs as soon as its field is in, so a short payload leaves the effect half set; the entry
// point then deletes it.
void ReadShadow(CWidgetEffectShadow& effect, CPayload& in, SPlacement& place, const SShadowTexts& texts) {
  uint32_t colour = 0;
  float radius = 0;
  int32_t x = 0, y = 0, opacity = 0, clip = 0;
  if (!in.Read(place.layer, texts.layer) || !in.Read(colour, texts.colour)) return;
  effect.SetColour(colour, 0);
  if (!in.Read(radius, texts.radius)) return;
  effect.SetBlurRadius(radius, 0);
  if (!in.Read(x, texts.offsetX) || !in.Read(y, texts.offsetY)) return;
  effect.SetOffset({x, y}, 0);
  if (!in.Read(opacity, texts.opacity)) return;
  effect.SetOpacity(opacity, 0);
  if (!in.Read(clip, texts.clip)) return;
  // One stored number carries two switches: 0 clears both, 1 clips to the widget, 2 draws outside
  // only. Any other number leaves both as the effect's constructor set them.
  if (clip >= 0 && clip <= 2) {
    effect.SetClipToWidget(clip == 1, 0);
    effect.SetOutsideOnly(clip == 2, 0);
  }
  // The return value can be dropped on the last field, because the cursor keeps the failure and
  // the entry point asks for it.
  in.Read(place.overlay, texts.overlay);
}

// The dash pattern of a border edge style.
uint32_t EdgePattern(int32_t style) {
  // The set bits form runs that fill the 32-bit word evenly: style 1 alternates single bits, 2 has
  // pairs, 3 has fours, and 4 repeats six set, two clear, two set, two clear, two set, two clear.
  // Any other style gives an unbroken line.
  switch (style) {
    case 1: return 0x55555555u;
    case 2: return 0xCCCCCCCCu;
    case 3: return 0xF0F0F0F0u;
    case 4: return 0xFCCCFCCCu;
    default: return 0xFFFFFFFFu;
  }
}

void ReadBorder(CWidgetEffectBorder& effect, CPayload& in, SPlacement& place) {
  if (!in.Read(place.layer, u"Border layer.")) return;
  struct SEdge {
    int bit;
    const char16_t* colour;
    const char16_t* active;
  };
  // The order of this table is the order of the fields in the stream, for the colours and again
  // for the flags. Reordering it would assign values to the wrong edges.
  constexpr SEdge kEdges[] = {
      {kBorderEdgeTop, u"Border top colour.", u"Border top edge active."},
      {kBorderEdgeLeft, u"Border left colour.", u"Border left edge active."},
      {kBorderEdgeRight, u"Border right colour.", u"Border right edge active."},
      {kBorderEdgeBottom, u"Border bottom colour.", u"Border bottom edge active."},
  };
  // All four colours precede the first flag in the payload, so the two loops cannot be merged.
  for (const SEdge& edge : kEdges) {
    uint32_t colour = 0;
    if (!in.Read(colour, edge.colour)) return;
    effect.SetEdgeColour(edge.bit, colour, 0);
  }
  int active = 0;
  for (const SEdge& edge : kEdges) {
    int32_t flag = 0;
    if (!in.Read(flag, edge.active)) return;
    // Only an exact 1 switches an edge on. Flags of 1, 0, 0, 1 give the top and bottom bits.
    if (flag == 1) active |= edge.bit;
  }
  int32_t style = 0, opacity = 0;
  float width = 0;
  if (!in.Read(style, u"Border edge style.")) return;
  // The pattern is set for all active edges in one call, which is why the flags are gathered first
  // and the style is read before anything is applied.
  effect.SetEdgePattern(active, EdgePattern(style), 0);
  if (!in.Read(width, u"Border Width.")) return;
  effect.SetWidth(width, 0);
  if (!in.Read(opacity, u"Border Opacity.")) return;
  effect.SetOpacity(opacity, 0);
  in.Read(place.overlay, u"Border Overlay.");
}

// Follows the shadow's field order but has no clip field: the overlay comes straight after the
// opacity.
void ReadCutout(CWidgetEffectCutout& effect, CPayload& in, SPlacement& place) {
  uint32_t colour = 0;
  float radius = 0;
  int32_t x = 0, y = 0, opacity = 0;
  if (!in.Read(place.layer, u"Cutout layer.") || !in.Read(colour, u"Cutout colour.")) return;
  effect.SetColour(colour, 0);
  if (!in.Read(radius, u"Cutout Radius.")) return;
  effect.SetRadius(radius, 0);
  if (!in.Read(x, u"Cutout XOff.") || !in.Read(y, u"Cutout YOff.")) return;
  effect.SetOffset({x, y}, 0);
  if (!in.Read(opacity, u"Cutout Opacity.")) return;
  effect.SetOpacity(opacity, 0);
  in.Read(place.overlay, u"Cutout Overlay.");
}

// A stored gradient point: colour and position.
constexpr int64_t kStoredPointBytes = 8;

void ReadGradient(CWidgetEffectGradient& effect, CPayload& in, SPlacement& place) {
  float angle = 0, x = 0, y = 0;
  int32_t blend = 0, kind = 0, count = 0, opacity = 0;
  if (!in.Read(place.layer, u"Gradient layer.") || !in.Read(angle, u"Gradient Effect angle.")) return;
  effect.SetAngle(angle, 0);
  if (!in.Read(blend, u"Gradient Effect blend.")) return;
  effect.SetBlendMode(blend, 0);
  if (!in.Read(kind, u"Gradient Effect type.")) return;
  effect.SetKind(kind, 1);
  if (!in.Read(x, u"Gradient Effect centre x.")) return;
  effect.SetCentreX(x, 0);
  if (!in.Read(y, u"Gradient Effect centre y.")) return;
  effect.SetCentreY(y, 0);
  // The count comes from the stream and drives the loop below, so it is checked first. The point
  // size is a 64-bit constant, which makes the product 64-bit and keeps a huge count from
  // wrapping. Three points need 24 bytes: with 20 left, a count of 3 is refused.
  if (!in.Read(count, u"Gradient Effect Num Points.")) return;
  // A count the block cannot hold is refused before any point is read.
  if (count < 0 || count * kStoredPointBytes > in.BytesLeft())
    return in.Fail(kResultReadWriteFailed, u"Gradient Effect Num Points.");
  // A count of 0 is valid and adds nothing. The check above covers the points alone; a stream that
  // ends right after them fails at the opacity.
  for (int32_t i = 0; i < count; ++i) {
    uint32_t colour = 0;
    float position = 0;
    if (!in.Read(colour, u"Gradient Effect Point colour.") || !in.Read(position, u"Gradient Effect Point loc."))
      return;
    effect.GetGradient().AddPoint(colour, position);
  }
  if (!in.Read(opacity, u"Gradient Opacity.")) return;
  effect.SetOpacity(opacity, 0);
  in.Read(place.overlay, u"Gradient Overlay.");
}

// The effect of a tag with what its allocation failure reports, or null
// for a tag of no effect.
CWidgetEffectBase* MakeEffect(int32_t tag, const char16_t** failure) {
  // The comma stores the text before the allocation runs, so the text is there when the allocation
  // yields null. The pointer is what gets returned.
  if (tag == Tag("shad")) return *failure = u"Widget shadow effect.", new (std::nothrow) CWidgetEffectShadow;
  if (tag == Tag("glow")) return *failure = u"Widget Glow effect.", new (std::nothrow) CWidgetEffectGlow;
  if (tag == Tag("brde")) return *failure = u"Widget border effect.", new (std::nothrow) CWidgetEffectBorder;
  if (tag == Tag("ctot")) return *failure = u"Widget cutout effect.", new (std::nothrow) CWidgetEffectCutout;
  if (tag == Tag("grdf")) return *failure = u"Widget gradient effect.", new (std::nothrow) CWidgetEffectGradient;
  if (tag == Tag("txtr")) return *failure = u"Widget texture effect.", new (std::nothrow) CWidgetEffectTexture;
  *failure = u"Unrecognised type in widget constructor.";
  return nullptr;
}

// The casts are unchecked: tag must be the one the effect was made from. A glow is read through
// the shadow's interface.
void ReadPayload(int32_t tag, CWidgetEffectBase& effect, CPayload& in, SPlacement& place) {
  if (tag == Tag("shad")) return ReadShadow(static_cast<CWidgetEffectShadow&>(effect), in, place, kShadowTexts);
  if (tag == Tag("glow")) return ReadShadow(static_cast<CWidgetEffectShadow&>(effect), in, place, kGlowTexts);
  if (tag == Tag("brde")) return ReadBorder(static_cast<CWidgetEffectBorder&>(effect), in, place);
  if (tag == Tag("ctot")) return ReadCutout(static_cast<CWidgetEffectCutout&>(effect), in, place);
  if (tag == Tag("grdf")) return ReadGradient(static_cast<CWidgetEffectGradient&>(effect), in, place);
  // A texture has no payload.
}

int Attach(CWidget& widget, CWidgetEffectBase* effect, const SPlacement& place) {
  // 0 and 1 name their slots; every other value, negative ones included, means the content slot.
  if (place.overlay == 0) return widget.SetUnderEffect(effect, place.layer, 0);
  if (place.overlay == 1) return widget.SetOverEffect(effect, place.layer, 0);
  return widget.SetContentEffect(effect, place.layer, 0);
}

}  // namespace

CWidgetEffectBase* ReadWidgetEffects(int32_t tag, CWidget* widget, tCStream* stream) {
  const char16_t* failure = nullptr;
  std::unique_ptr<CWidgetEffectBase> effect(MakeEffect(tag, &failure));
  if (!effect) {
    // An unknown tag and a failed allocation share this result code; only the text tells them
    // apart.
    ReportError(kResultCreateFailed, tCString(failure));
    return nullptr;
  }
  SPlacement place;
  // Without a stream the effect keeps its constructor's values and is still attached.
  if (stream) {
    CPayload in(*stream);
    ReadPayload(tag, *effect, in, place);
    if (in.Result()) {
      ReportError(in.Result(), tCString(in.Detail()));
      return nullptr;
    }
  }
  if (widget) {
    // The widget gets a plain pointer while the smart pointer still owns the effect, so a refusal
    // can be undone here.
    if (const int result = Attach(*widget, effect.get(), place)) {
      // The widget may hold it already: it must not keep what is deleted.
      widget->ForgetEffect(effect.get());
      ReportError(result, tCString(u"Shadow add to parent failed."));
      return nullptr;
    }
  }
  // From here on the smart pointer no longer deletes the effect, so this must stay the last step,
  // after everything that can fail.
  return effect.release();
}
