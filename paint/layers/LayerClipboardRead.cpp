/*
 * Builds a layer from a block of record bytes. The kind is sniffed from the stream first, an empty
 * layer of that kind is made, and that layer then reads the record from the same stream. A
 * unique_ptr holds it until the last step, so a return on failure destroys it and leaves the
 * caller's pointer null.
 */
#include <memory>

#include "framework/base/MemBlock.h"
#include "framework/base/MemFile.h"
#include "framework/base/Result.h"
#include "paint/Layer.h"
#include "paint/LayerReadContext.h"
#include "paint/LayerRecordKind.h"
#include "paint/layers/LayerClipboard.h"
#include "paint/layers/LayerCreators.h"

namespace {

// Restores the reader's context on every way out.
class SClipboardReadContext {
 public:
  explicit SClipboardReadContext(tCPoint canvasSize) {
    SLayerReadContext context;
    context.maxWidth = canvasSize.x;
    context.maxHeight = canvasSize.y;
    SetLayerReadContext(context);
  }
  // Sets a default context, not the one that was there before, so an inner scope of this class
  // would drop the limits of an outer one.
  ~SClipboardReadContext() { SetLayerReadContext({}); }
  SClipboardReadContext(const SClipboardReadContext&) = delete;
  SClipboardReadContext& operator=(const SClipboardReadContext&) = delete;
};

}  // namespace

int ReadClipboardLayer(const uint8_t* data, size_t size, tCPoint canvasSize, CLayerBase** layer) {
  if (!layer) return kResultBadParameter;
  *layer = nullptr;
  // The size is narrowed to int for the memory block below, so a larger one has to be refused
  // before the cast.
  if (!data || size == 0 || size > static_cast<size_t>(INT32_MAX) || canvasSize.x < 1 ||
      canvasSize.y < 1)
    return kResultInvalidFile;
  tCOSMemBlock block(const_cast<uint8_t*>(data), static_cast<int>(size));
  tCMemFile stream(&block);
  const int kind = SniffLayerRecordKind(&stream, 0);
  if (kind != CLayerBase::kKindPaint && kind != CLayerBase::kKindText &&
      kind != CLayerBase::kKindSticker)
    return kResultInvalidFile;
  std::unique_ptr<CLayerBase> made(CreateLayerObject(kind));
  auto* paint = dynamic_cast<CLayer*>(made.get());
  // A kind this program was built without is no layer it can paste.
  if (!paint) return kResultInvalidFile;
  // CreateLayerObject itself sets the kind on group entries only.
  made->SetKind(kind);
  if (kind != CLayerBase::kKindPaint) {
    if (const int result = made->Resize(canvasSize.x, canvasSize.y)) return result;
  }
  {
    SClipboardReadContext context(canvasSize);
    if (const int result = made->ReadRecord(&stream, static_cast<int64_t>(size), nullptr))
      return result;
  }
  if (paint->GetWidth() > canvasSize.x || paint->GetHeight() > canvasSize.y)
    return kResultInvalidFile;
  paint->GetPaintCellMap()->FreeEmptyTiles();
  *layer = made.release();
  return kResultSuccess;
}
