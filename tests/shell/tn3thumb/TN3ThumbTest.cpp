/*
 * Drives the thumbnail handler through its interfaces, from choosing a stored picture and fitting
 * it to the counting that decides whether the library may be unloaded. Most tests of pictures go
 * through ThumbRequest; the others create the object themselves, give it a stream and ask it for
 * the provider interface. Each interface obtained carries a reference that the test must release,
 * and each bitmap is the test's to free. The unload test expects no object alive when it starts.
 */
#include "shell/tn3thumb/TN3Thumb.h"

#include <gtest/gtest.h>

#include "shell/tn3thumb/ClassFactory.h"
#include "shell/tn3thumb/TN3ThumbExports.h"
#include "tests/shell/ThumbPaintings.h"
#include "tests/shell/ThumbRequest.h"

namespace {

// Size and colour both tell the two apart: red and 64 x 48, or blue and 600 x 400.
const std::string kThumbnail = SolidPng(64, 48, 0xFFFF0000u);
const std::string kPreview = SolidPng(600, 400, 0xFF0000FFu);

std::string ThumbnailThenPreview() {
  return PaintingFile("Tintora 2")
      .Chunk(kPaintingThumbnail, kThumbnail)
      .Chunk(kPaintingLargePreview, kPreview)
      .bytes;
}

}  // namespace

TEST(TN3Thumb, SizesUpTo256UseTheThumbnailAndLargerOnesThePreviewBehindIt) {
  const std::string alone = PaintingFile("Tintora 2").Chunk(kPaintingThumbnail, kThumbnail).bytes;
  const std::string otherBehind = PaintingFile("Tintora 2")
                                      .Chunk(kPaintingThumbnail, kThumbnail)
                                      .Chunk(kPaintingOtherChunk, "x")
                                      .Chunk(kPaintingLargePreview, kPreview)
                                      .bytes;
  // The preview is used only above 256 and only directly behind the thumbnail; otherwise the
  // thumbnail serves, never enlarged. For 257 the preview shrinks by 600 / 257, about 2.33, which
  // makes its 400 rows 171.
  const struct {
    const char* name;
    std::string painting;
    uint32_t size;
    int width, height;
    uint32_t colour;
  } cases[] = {
      {"256: the thumbnail", ThumbnailThenPreview(), 256, 64, 48, 0xFFFF0000u},
      {"257: the preview", ThumbnailThenPreview(), 257, 257, 171, 0xFF0000FFu},
      {"257, the thumbnail last in the file", alone, 257, 64, 48, 0xFFFF0000u},
      {"257, another chunk between", otherBehind, 257, 64, 48, 0xFFFF0000u},
      {"32", ThumbnailThenPreview(), 32, 32, 24, 0xFFFF0000u},
  };
  for (const auto& c : cases) {
    const ThumbRequest request(c.painting, c.size);
    EXPECT_EQ(request.result, kThumbOk) << c.name;
    EXPECT_EQ(request.alphaType, kThumbAlphaRgb) << c.name;
    ASSERT_EQ(request.Width(), c.width) << c.name;
    EXPECT_EQ(request.Height(), c.height) << c.name;
    EXPECT_EQ(request.At(c.width / 2, c.height / 2), c.colour) << c.name;
  }
}

TEST(TN3Thumb, FitsWithoutPaddingToASquareButToSixPixels) {
  const auto thumbnail = [](const std::string& png) {
    return PaintingFile("Tintora 2").Chunk(kPaintingThumbnail, png).bytes;
  };
  // The height stays 71, with no white added to make the picture square.
  const ThumbRequest landscape(thumbnail(SolidPng(256, 192, 0xFF00FF00u)), 96);
  EXPECT_EQ(landscape.Width(), 96);
  EXPECT_EQ(landscape.Height(), 71);
  const ThumbRequest tiny(thumbnail(SolidPng(7, 7, 0x80FF0000u)), 257);
  ASSERT_EQ(tiny.Width(), 7);
  EXPECT_EQ(tiny.At(3, 3), 0x80FF0000u);  // the exact size is copied, alpha and all
  // 400 x 10 in 96 is 96 x 2: centred in a white bitmap 6 high.
  const ThumbRequest strip(thumbnail(SolidPng(400, 10, 0xFF000000u)), 96);
  ASSERT_EQ(strip.Width(), 96);
  ASSERT_EQ(strip.Height(), 6);
  // The 4 spare rows are split evenly, two above and two below, which puts the picture in rows 2
  // and 3.
  for (int y = 0; y < 6; ++y)
    EXPECT_EQ(strip.At(40, y), y == 2 || y == 3 ? 0xFF000000u : 0xFFFFFFFFu) << y;
  // The decoded picture must be more than 6 pixels each way.
  EXPECT_EQ(ThumbRequest(thumbnail(SolidPng(6, 40, 0xFF000000u)), 96).result, kThumbFail);
  EXPECT_EQ(ThumbRequest(thumbnail(SolidPng(40, 6, 0xFF000000u)), 96).result, kThumbFail);
  EXPECT_EQ(ThumbRequest(thumbnail("no png"), 96).result, kThumbFail);
  // The alpha type is filled in even when there is no thumbnail.
  EXPECT_EQ(ThumbRequest("not a painting", 96).alphaType, kThumbAlphaRgb);
}

TEST(TN3Thumb, IsInitialisedOnceAndReadsFromTheStreamsPosition) {
  // The streams read straight from these strings, so they must live until the streams are
  // released.
  std::string painting = ThumbnailThenPreview();
  std::string other = "not a painting";
  auto* first = new CStreamer(reinterpret_cast<uint8_t*>(painting.data()), painting.size());
  auto* second = new CStreamer(reinterpret_cast<uint8_t*>(other.data()), other.size());
  void* object = nullptr;
  ASSERT_EQ(CreateThumbnailObject(kIidInitializeWithStream, &object), kThumbOk);
  // The void pointer holds the interface that was asked for, so it may be cast only to that one.
  // The provider has to come from QueryInterface.
  auto* thumb = static_cast<IInitializeWithStream*>(object);
  EXPECT_EQ(thumb->Initialize(first, 0), kThumbOk);
  // A second stream is refused and the first stays in use, as the width of 64 below confirms.
  EXPECT_EQ(thumb->Initialize(second, 0), kThumbUnexpected);
  void* provider = nullptr;
  ASSERT_EQ(thumb->QueryInterface(kIidThumbnailProvider, &provider), kThumbOk);
  SThumbBitmap* bitmap = nullptr;
  int alpha = 0;
  ASSERT_EQ(static_cast<IThumbnailProvider*>(provider)->GetThumbnail(96, &bitmap, &alpha),
            kThumbOk);
  EXPECT_EQ(bitmap->width, 64);  // from the first stream
  std::free(bitmap);
  // The first call left the stream behind the header.
  bitmap = nullptr;
  // The handler does not rewind, so the header is no longer found at the stream's position. The
  // bitmap pointer must stay null.
  EXPECT_EQ(static_cast<IThumbnailProvider*>(provider)->GetThumbnail(96, &bitmap, &alpha),
            kThumbFail);
  EXPECT_EQ(bitmap, nullptr);
  // Creation and QueryInterface each gave a reference, so both pointers are released.
  static_cast<IThumbnailProvider*>(provider)->Release();
  thumb->Release();
  first->Release();
  second->Release();
}

TEST(TN3Thumb, WithoutAStreamThereIsNoThumbnail) {
  void* object = nullptr;
  // Asks for the provider directly and never calls Initialize, so there is no stream to read.
  ASSERT_EQ(CreateThumbnailObject(kIidThumbnailProvider, &object), kThumbOk);
  auto* provider = static_cast<IThumbnailProvider*>(object);
  SThumbBitmap* bitmap = nullptr;
  int alpha = 0;
  EXPECT_EQ(provider->GetThumbnail(96, &bitmap, &alpha), kThumbFail);
  EXPECT_EQ(alpha, kThumbAlphaRgb);
  void* none = &none;
  EXPECT_EQ(provider->QueryInterface(kIidThumbStream, &none), kThumbNoInterface);
  EXPECT_EQ(none, nullptr);
  provider->Release();
}

TEST(TN3ThumbExports, ServeTheHandlerClassAndCountWhatIsInUse) {
  void* out = &out;
  const ThumbGuid other = {1, 2, 3, {4}};
  EXPECT_EQ(TN3Thumb_GetClassObject(&other, &kIidClassFactory, &out), kThumbClassNotAvailable);
  EXPECT_EQ(out, nullptr);
  // The refused request must not have left a count behind.
  EXPECT_EQ(TN3Thumb_CanUnloadNow(), kThumbOk);

  ASSERT_EQ(TN3Thumb_GetClassObject(&kClsidTN3Thumb, &kIidClassFactory, &out), kThumbOk);
  auto* factory = static_cast<IThumbClassFactory*>(out);
  EXPECT_EQ(TN3Thumb_CanUnloadNow(), kThumbFalse);
  void* object = &object;
  // Any non-null outer object is refused; the factory merely serves as one. The output must be
  // cleared as well.
  EXPECT_EQ(factory->CreateInstance(factory, kIidThumbnailProvider, &object), kThumbNoAggregation);
  EXPECT_EQ(object, nullptr);
  ASSERT_EQ(factory->CreateInstance(nullptr, kIidThumbnailProvider, &object), kThumbOk);
  factory->Release();
  // The live object still holds the library.
  EXPECT_EQ(TN3Thumb_CanUnloadNow(), kThumbFalse);
  static_cast<IThumbnailProvider*>(object)->Release();
  // Factory and object are both gone now, so nothing holds the library any more.
  EXPECT_EQ(TN3Thumb_CanUnloadNow(), kThumbOk);

  ASSERT_EQ(TN3Thumb_GetClassObject(&kClsidTN3Thumb, &kIidClassFactory, &out), kThumbOk);
  factory = static_cast<IThumbClassFactory*>(out);
  factory->LockServer(true);
  factory->Release();
  EXPECT_EQ(TN3Thumb_CanUnloadNow(), kThumbFalse);
  factory->LockServer(false);
  EXPECT_EQ(TN3Thumb_CanUnloadNow(), kThumbOk);
}
