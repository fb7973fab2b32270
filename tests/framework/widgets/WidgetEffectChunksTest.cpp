/*
 * Builds effect chunks in memory, reads them with ReadWidgetEffects and checks either the effect
 * that ends up on the widget or the way the reading fails. The payload helpers write the fields in
 * the order the reader expects them, and the fixture's Read puts the bytes, or only the first few,
 * into a memory stream. A failed read has to return null, report a message that names the field or
 * step, and leave the widget without the effect. Reports pile up in the recording message box, so
 * loops over failing cases clear it before each read.
 */
#include "framework/widgets/WidgetEffectChunks.h"

#include <gtest/gtest.h>

#include <cstring>
#include <memory>
#include <string>

#include "framework/base/MemFile.h"
#include "framework/base/Result.h"
#include "framework/widgets/WidgetEffectBorder.h"
#include "framework/widgets/WidgetEffectCutout.h"
#include "framework/widgets/WidgetEffectGlow.h"
#include "framework/widgets/WidgetEffectGradient.h"
#include "framework/widgets/WidgetEffectTexture.h"
#include "tests/framework/base/RecordingMessageBox.h"
#include "tests/framework/widgets/WidgetTesting.h"

namespace {

// The array bound of 5 stands for four characters and the terminating zero, so a tag of another
// length does not compile.
constexpr int32_t Tag(const char (&name)[5]) { return ChunkTag(name[0], name[1], name[2], name[3]); }

// A payload of little-endian int32 and float fields.
class Payload {
 public:
  // A colour such as 0xFF111111 does not fit a signed 32-bit integer. The wide parameter takes it
  // as it is, and the cast keeps its lower 32 bits.
  Payload& Int(int64_t value) { return Put(static_cast<int32_t>(value)); }
  Payload& Real(float value) { return Put(value); }
  const std::string& Bytes() const { return m_bytes; }

 private:
  template <class T>
  Payload& Put(T value) {
    // The bytes are copied as they lie in memory, so the payload is little-endian only on a
    // little-endian machine. Both field types take 4 bytes, which the cut positions below rely on.
    m_bytes.append(reinterpret_cast<const char*>(&value), sizeof value);
    return *this;
  }
  std::string m_bytes;
};

// Eight fields, 32 bytes: layer at 0, colour 4, radius 8, x offset 12, y offset 16, opacity 20,
// clip mode 24, overlay 28. A glow is read from the same layout.
Payload Shadow(int64_t colour, int clip, int overlay, int layer = 0) {
  return Payload().Int(layer).Int(colour).Real(3.0f).Int(2).Int(-1).Int(180).Int(clip).Int(overlay);
}

// Edges come in the order top, left, right, bottom, first the four colours from byte 4, then the
// four active flags from byte 20. Style follows at 36, width at 40, opacity at 44 and overlay at
// 48.
Payload Border(int activeTop, int activeLeft, int activeRight, int activeBottom, int style) {
  return Payload().Int(0).Int(0xFF111111).Int(0xFF222222).Int(0xFF333333).Int(0xFF444444)
      .Int(activeTop).Int(activeLeft).Int(activeRight).Int(activeBottom).Int(style).Real(2.5f).Int(90).Int(0);
}

// The point count stands at byte 24 and the points start at 28, each a colour and a position of 8
// bytes together. Opacity and overlay therefore move back by 8 bytes for each point.
Payload Gradient(int count, int overlay = 0) {
  Payload p;
  p.Int(0).Real(0.125f).Int(7).Int(kGradientRadial).Real(0.25f).Real(0.75f).Int(count);
  for (int i = 0; i < count; ++i) p.Int(0xFFFF0000).Real(0.5f);
  return p.Int(128).Int(overlay);
}

// Each test gets a fresh root with one visible 40 x 30 widget and no reports. Read replaces the
// stream each time, while the widget keeps the effects of earlier reads in the same test.
class EffectChunks : public ::testing::Test {
 protected:
  void SetUp() override { widget = AddShown(&root, {0, 0, 40, 30}); }

  // Reads the first bytes of the payload (all of them for -1).
  CWidgetEffectBase* Read(int32_t tag, const Payload& payload, int bytes = -1) {
    stream = std::make_unique<tCMemFile>();
    const std::string& data = payload.Bytes();
    const int count = bytes < 0 ? static_cast<int>(data.size()) : bytes;
    if (count) {
      EXPECT_EQ(stream->Write(data.data(), count), 0);
    }
    // Writing leaves the position at the end of the data; without going back the reader would find
    // nothing to read.
    stream->SeekToStart();
    return ReadWidgetEffects(tag, widget, stream.get());
  }
  // The expected text is the result's message, widened one character at a time, then a line break
  // and the detail. A box must match it exactly, but other boxes may have been recorded too.
  bool Reported(int code, const std::u16string& detail) const {
    std::u16string text;
    for (const char* c = GetResultText(code); *c; ++c) text += static_cast<char16_t>(*c);
    text += u"\n" + detail;
    for (const auto& box : boxes.boxes)
      if (box.text == text) return true;
    return false;
  }
  bool HoldsNoEffect() const { return !widget->HasEffects(); }

  RecordingMessageBox boxes;
  CRecordingRoot root;
  CWidget* widget = nullptr;
  std::unique_ptr<tCMemFile> stream;
};

TEST_F(EffectChunks, AShadowTakesItsFieldsButNotTheStoredAlpha) {
  // The stored alpha of 0x40 is dropped and the shadow gets 0xFF. Layer 0 with overlay 0 puts it
  // in the first slot of the under group.
  auto* shadow = static_cast<CWidgetEffectShadow*>(Read(Tag("shad"), Shadow(0x40FF0000, 1, 0)));
  ASSERT_NE(shadow, nullptr);
  EXPECT_EQ(widget->GetUnderEffect(0), shadow);
  EXPECT_EQ(shadow->GetTypeCode(), kEffectKindShadow);
  EXPECT_EQ(shadow->GetColour(), 0xFFFF0000u) << "an opaque red shadow";
  EXPECT_EQ(shadow->GetBlurRadius(), 3.0f);
  EXPECT_EQ(shadow->GetOffset(), tCPoint(2, -1));
  EXPECT_EQ(shadow->GetOpacity(), 180);
  EXPECT_EQ(shadow->GetClipToWidget(), 1);
  EXPECT_EQ(shadow->GetOutsideOnly(), 0);
  EXPECT_TRUE(boxes.boxes.empty());
}

TEST_F(EffectChunks, ClipModesOfAGlow) {
  struct Case {
    // Mode 1 clips to the widget and mode 2 paints only outside it. Other values, negative ones
    // included, turn on neither and are not an error.
    int mode, clip, outside;
  } cases[] = {{0, 0, 0}, {1, 1, 0}, {2, 0, 1}, {3, 0, 0}, {-5, 0, 0}};
  for (const Case& c : cases) {
    auto* glow = static_cast<CWidgetEffectGlow*>(Read(Tag("glow"), Shadow(0xFF00FF00, c.mode, 0)));
    ASSERT_NE(glow, nullptr);
    EXPECT_EQ(glow->GetTypeCode(), kEffectKindGlow);
    EXPECT_EQ(glow->GetClipToWidget(), c.clip) << c.mode;
    EXPECT_EQ(glow->GetOutsideOnly(), c.outside) << c.mode;
  }
}

TEST_F(EffectChunks, BorderPatternsOnlyForActiveEdges) {
  // Style 2 gives active edges the pattern 0xCCCCCCCC, style 4 gives 0xFCCCFCCC. The three borders
  // go into the same slot one after the other, so the checks on one must come before the next
  // read.
  auto* all = static_cast<CWidgetEffectBorder*>(Read(Tag("brde"), Border(1, 1, 1, 1, 2)));
  ASSERT_NE(all, nullptr);
  for (int edge : {kBorderEdgeTop, kBorderEdgeLeft, kBorderEdgeRight, kBorderEdgeBottom})
    EXPECT_EQ(all->GetEdgePattern(edge), 0xCCCCCCCCu) << edge;
  EXPECT_EQ(all->GetEdgeColour(kBorderEdgeTop), 0xFF111111u);
  EXPECT_EQ(all->GetEdgeColour(kBorderEdgeLeft), 0xFF222222u);
  EXPECT_EQ(all->GetEdgeColour(kBorderEdgeRight), 0xFF333333u);
  EXPECT_EQ(all->GetEdgeColour(kBorderEdgeBottom), 0xFF444444u);
  EXPECT_EQ(all->GetWidth(), 2.5f);
  EXPECT_EQ(all->GetOpacity(), 90);
  // Only exactly 1 counts as active.
  auto* none = static_cast<CWidgetEffectBorder*>(Read(Tag("brde"), Border(0, 2, -1, 0, 2)));
  ASSERT_NE(none, nullptr);
  for (int edge : {kBorderEdgeTop, kBorderEdgeLeft, kBorderEdgeRight, kBorderEdgeBottom})
    EXPECT_EQ(none->GetEdgePattern(edge), 0xFFFFFFFFu) << edge;
  auto* some = static_cast<CWidgetEffectBorder*>(Read(Tag("brde"), Border(0, 1, 0, 0, 4)));
  ASSERT_NE(some, nullptr);
  EXPECT_EQ(some->GetEdgePattern(kBorderEdgeLeft), 0xFCCCFCCCu);
  EXPECT_EQ(some->GetEdgePattern(kBorderEdgeTop), 0xFFFFFFFFu);
}

TEST_F(EffectChunks, ACutoutAndATexture) {
  auto* cutout = static_cast<CWidgetEffectCutout*>(
      Read(Tag("ctot"), Payload().Int(1).Int(0x20FF8000).Real(2.0f).Int(3).Int(4).Int(77).Int(1)));
  ASSERT_NE(cutout, nullptr);
  EXPECT_EQ(widget->GetOverEffect(1), cutout);
  EXPECT_EQ(cutout->GetColour(), 0xFFFF8000u);
  EXPECT_EQ(cutout->GetRadius(), 2.0f);
  EXPECT_EQ(cutout->GetOffset(), tCPoint(3, 4));
  EXPECT_EQ(cutout->GetOpacity(), 77);
  // A texture reads nothing and lies under everything, at index 0.
  auto* texture = ReadWidgetEffects(Tag("txtr"), widget, nullptr);
  ASSERT_NE(texture, nullptr);
  EXPECT_EQ(widget->GetUnderEffect(0), texture);
  EXPECT_EQ(static_cast<CWidgetEffectTexture*>(texture)->GetColour(), 0xFFFFFF00u);
  // Without a widget the caller owns what was read.
  std::unique_ptr<CWidgetEffectBase> loose(ReadWidgetEffects(Tag("txtr"), nullptr, nullptr));
  ASSERT_NE(loose, nullptr);
  EXPECT_EQ(loose->GetWidget(), nullptr);
}

TEST_F(EffectChunks, GradientPointsJoinTheConstructionPoints) {
  auto* plain = static_cast<CWidgetEffectGradient*>(Read(Tag("grdf"), Gradient(0)));
  ASSERT_NE(plain, nullptr);
  EXPECT_EQ(plain->GetGradient().GetPointCount(), 2);
  EXPECT_EQ(plain->GetGradient().GetPoint(0).colour, 0xFF000000u);
  EXPECT_EQ(plain->GetGradient().GetPoint(1).colour, 0xFFFFFFFFu);
  EXPECT_EQ(plain->GetAngle(), 0.125f);
  EXPECT_EQ(plain->GetBlendMode(), 7);
  EXPECT_EQ(plain->GetKind(), kGradientRadial);
  EXPECT_EQ(plain->GetCentreX(), 0.25f);
  EXPECT_EQ(plain->GetCentreY(), 0.75f);
  EXPECT_EQ(plain->GetOpacity(), 128);
  // The construction points, black and white, stay at the two ends. The red point at 0.5 takes its
  // place between them, so it has index 1 and white moves to index 2.
  auto* red = static_cast<CWidgetEffectGradient*>(Read(Tag("grdf"), Gradient(1)));
  ASSERT_NE(red, nullptr);
  EXPECT_EQ(red->GetGradient().GetPointCount(), 3);
  EXPECT_EQ(red->GetGradient().GetPoint(1).colour, 0xFFFF0000u);
}

TEST_F(EffectChunks, TheOverlayChoosesTheGroup) {
  // 0 means under and 1 over; other values fall through to the content group. The layer of 2 is
  // the slot within the group and must stay the same whatever the group.
  for (const auto& [overlay, group] : {std::pair{0, kEffectGroupUnder}, std::pair{1, kEffectGroupOver},
                                       std::pair{2, kEffectGroupContent}, std::pair{-7, kEffectGroupContent}}) {
    CWidgetEffectBase* effect = Read(Tag("shad"), Shadow(0xFF000000, 0, overlay, 2));
    ASSERT_NE(effect, nullptr);
    EXPECT_EQ(effect->GetGroup(), group) << overlay;
    const CWidgetEffectBase* held = group == kEffectGroupUnder  ? widget->GetUnderEffect(2)
                                    : group == kEffectGroupOver ? widget->GetOverEffect(2)
                                                                : widget->GetContentEffect(2);
    EXPECT_EQ(held, effect) << overlay;
  }
}

TEST_F(EffectChunks, ACutPayloadNamesItsFirstMissingField) {
  // The bytes count how much of the payload is written. A field that is cut in the middle is
  // missing as well: 10 bytes end inside the shadow's radius at 8 .. 12, and 22 end inside the
  // border's first active flag at 20 .. 24. A cut at 16 falls exactly before the y offset.
  struct Case {
    int32_t tag;
    Payload payload;
    int bytes;
    const char16_t* detail;
  } cases[] = {
      {Tag("shad"), Shadow(0, 0, 0), 0, u"Shadow layer."},
      {Tag("shad"), Shadow(0, 0, 0), 10, u"Shadow Radius."},
      {Tag("shad"), Shadow(0, 0, 0), 16, u"Shadow YOff."},
      {Tag("glow"), Shadow(0, 0, 0), 28, u"Glow Overlay."},
      {Tag("brde"), Border(1, 1, 1, 1, 1), 22, u"Border top edge active."},
      {Tag("brde"), Border(1, 1, 1, 1, 1), 40, u"Border Width."},
      {Tag("ctot"), Payload().Int(0).Int(0).Real(1).Int(1).Int(1).Int(255).Int(0), 8, u"Cutout Radius."},
      {Tag("ctot"), Payload().Int(0).Int(0).Real(1).Int(1).Int(1).Int(255).Int(0), 24, u"Cutout Overlay."},
      {Tag("grdf"), Gradient(2), 24, u"Gradient Effect Num Points."},
      // Points the block cannot hold fail at their count.
      {Tag("grdf"), Gradient(2), 28 + 8 + 4, u"Gradient Effect Num Points."},
      {Tag("grdf"), Gradient(2), 28 + 16, u"Gradient Opacity."},
  };
  for (const Case& c : cases) {
    boxes.boxes.clear();
    EXPECT_EQ(Read(c.tag, c.payload, c.bytes), nullptr) << c.tag << " " << c.bytes;
    EXPECT_TRUE(Reported(kResultReadWriteFailed, c.detail)) << c.tag << " " << c.bytes;
    EXPECT_TRUE(HoldsNoEffect()) << c.tag << " " << c.bytes;
  }
}

TEST_F(EffectChunks, APointCountBeyondTheBlockIsRefusedBeforeAnyPoint) {
  Payload huge;
  // Only one point follows the count. At 8 bytes a point, 0x7FFFFFFF points come to -8 in 32-bit
  // arithmetic, which would seem to fit, so the comparison with the bytes left must not wrap
  // around.
  huge.Int(0).Real(0).Int(0).Int(0).Real(0.5f).Real(0.5f).Int(0x7FFFFFFF).Int(0xFFFF0000).Real(0.5f);
  EXPECT_EQ(Read(Tag("grdf"), huge), nullptr);
  EXPECT_TRUE(Reported(kResultReadWriteFailed, u"Gradient Effect Num Points."));
  EXPECT_TRUE(HoldsNoEffect());
  boxes.boxes.clear();
  Payload negative;
  // The two fields after the count would make a complete gradient without points, so -1 has to be
  // refused as such and not treated as zero.
  negative.Int(0).Real(0).Int(0).Int(0).Real(0.5f).Real(0.5f).Int(-1).Int(255).Int(0);
  EXPECT_EQ(Read(Tag("grdf"), negative), nullptr);
  EXPECT_TRUE(Reported(kResultReadWriteFailed, u"Gradient Effect Num Points."));
}

TEST_F(EffectChunks, RefusedAttachmentsLeaveTheWidgetWithoutTheEffect) {
  // A group has slots 0 to 3. These layers are read without trouble and refused only when the
  // widget is asked to take the effect, so the report names that step and not a field.
  for (int layer : {4, -1, 0x7FFFFFFF}) {
    boxes.boxes.clear();
    EXPECT_EQ(Read(Tag("shad"), Shadow(0, 0, 0, layer)), nullptr) << layer;
    EXPECT_TRUE(Reported(kResultBadParameter, u"Shadow add to parent failed.")) << layer;
    EXPECT_TRUE(HoldsNoEffect());
  }
  // Applying fails after the widget took the effect: it lets go of it.
  boxes.boxes.clear();
  Payload wide;
  // A radius of 1e9 is read correctly but fails when the effect is applied. The widget's setter
  // keeps an effect whose update failed, so the reader has to take it off again before returning
  // null.
  wide.Int(0).Int(0).Real(1e9f).Int(0).Int(0).Int(255).Int(0).Int(0);
  EXPECT_EQ(Read(Tag("shad"), wide), nullptr);
  EXPECT_TRUE(Reported(kResultOutOfMemory, u"Shadow add to parent failed."));
  EXPECT_TRUE(HoldsNoEffect());
}

TEST_F(EffectChunks, AnUnknownTagIsReported) {
  // The payload is empty, yet the report is about the type and not about a missing field: the tag
  // is judged first.
  EXPECT_EQ(Read(Tag("lsfx"), Payload()), nullptr);
  EXPECT_TRUE(Reported(kResultCreateFailed, u"Unrecognised type in widget constructor."));
}

}  // namespace
