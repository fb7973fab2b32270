#include "content/stencils/FrisketWidget.h"

#include "framework/base/Chunks.h"
#include "framework/base/Result.h"
#include "framework/base/Stream.h"
#include "framework/base/WideString.h"
#include "framework/imaging/Image.h"
#include "framework/imaging/ImageExport.h"

namespace {

namespace tag {
constexpr int kScale = static_cast<int>(0xFF003801u);
constexpr int kRotation = static_cast<int>(0xFF003802u);
constexpr int kPinOffset = static_cast<int>(0xFF003803u);
constexpr int kPosition = static_cast<int>(0xFF003804u);
constexpr int kFlipHorizontal = static_cast<int>(0xFF003805u);
constexpr int kFlipVertical = static_cast<int>(0xFF003806u);
constexpr int kInvert = static_cast<int>(0xFF003807u);
constexpr int kShape = static_cast<int>(0xFF003808u);
constexpr int kMode = static_cast<int>(0xFF003809u);
constexpr int kRulerLength = static_cast<int>(0xFF00380Au);
constexpr int kRulerUnitA = static_cast<int>(0xFF00380Bu);
constexpr int kRulerUnitB = static_cast<int>(0xFF00380Cu);
constexpr int kMask = static_cast<int>(0xFF00380Du);
constexpr int kShown = static_cast<int>(0xFF00380Eu);
constexpr int kAspect = static_cast<int>(0xFF00380Fu);
}  // namespace tag

}  // namespace

CFrisketWidget::~CFrisketWidget() { delete m_mask; }

void CFrisketWidget::SetMask(CImage8* image) {
  delete m_mask;
  m_mask = image;
}

CImageBase* CFrisketWidget::GetMaskImage() const { return m_mask; }

int CFrisketWidget::Write(tCStream* stream, int withMask) {
  if (!stream) return kResultBadParameter;
  int result = stream->WriteUInt32(kRecordTag);
  const int64_t lengthAt = stream->GetPosition();
  if (!result) result = stream->WriteInt64(0);
  const int64_t membersAt = stream->GetPosition();
  if (!result) result = WriteChunkFloat(stream, tag::kScale, scale);
  if (!result) result = WriteChunkFloat(stream, tag::kRotation, rotation);
  if (!result) result = WriteChunkPointF(stream, tag::kPinOffset, pinOffset);
  if (!result) result = WriteChunkPointF(stream, tag::kPosition, position);
  if (!result) result = WriteChunkInt32(stream, tag::kFlipHorizontal, flipHorizontal);
  if (!result) result = WriteChunkInt32(stream, tag::kFlipVertical, flipVertical);
  if (!result) result = WriteChunkInt32(stream, tag::kInvert, invert);
  if (!result) result = WriteChunkInt32(stream, tag::kShape, shape);
  if (!result) result = WriteChunkInt32(stream, tag::kMode, mode);
  if (!result) result = WriteChunkFloat(stream, tag::kRulerLength, rulerLength);
  if (!result) result = WriteChunkInt32(stream, tag::kRulerUnitA, rulerUnitA);
  if (!result) result = WriteChunkInt32(stream, tag::kRulerUnitB, rulerUnitB);
  if (!result) result = WriteChunkInt32(stream, tag::kShown, visible);
  if (!result) result = WriteChunkFloat(stream, tag::kAspect, aspect);
  CImageBase* const mask = GetMaskImage();
  if (!result && shape != kShapeRuler && mask && withMask)
    result = WriteChunkImage(stream, tag::kMask, mask, tCString(u"PNG"));
  if (result) return result;
  const int64_t end = stream->GetPosition();
  if (lengthAt < 0 || end < 0) return kResultReadWriteFailed;
  result = stream->SetPosition(lengthAt);
  if (!result) result = stream->WriteInt64(end - membersAt);
  if (!result) result = stream->SetPosition(end);
  return result;
}
