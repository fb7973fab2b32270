// Loading a mask widget from its data block: the mask or the list of masks
// it shows.
#include <new>

#include "framework/base/AppResources.h"
#include "framework/base/ErrorReporter.h"
#include "framework/base/MemFile.h"
#include "framework/base/Result.h"
#include "framework/imaging/Image.h"
#include "framework/imaging/ImageList.h"
#include "framework/imaging/ImageResourceLoad.h"
#include "framework/widgets/MaskWidget.h"
#include "framework/widgets/MaskWidgetDataHolder.h"
#include "framework/widgets/WidgetChunkTable.h"

namespace {

// The array size of 5 is four characters and the terminator, so a literal of another length does
// not compile. Being constexpr, the result can serve as a case label.
constexpr int32_t Tag(const char (&name)[5]) { return ChunkTag(name[0], name[1], name[2], name[3]); }

constexpr int kMaskPool = 1;

// The letters match how ParseDataChunk reads each chunk: "s" through ReadChunkString, "i" as one
// 32-bit integer.
constexpr SWidgetChunkSpec kChunks[] = {
    {Tag("imag"), "s"}, {Tag("imls"), "s"}, {Tag("imlx"), "i"},
    {Tag("imsh"), "i"}, {Tag("stim"), "i"}, {Tag("imcm"), "i"},
};

// The reported code and the returned result are separate, so a caller can report a general failure
// and still pass on the exact error in one statement.
int Report(int code, const char16_t* detail, int result) {
  ReportError(code, tCString(detail));
  return result;
}

}  // namespace

const SWidgetChunkTable& CMaskWidget::DataChunks() {
  // The second member links to the base class's table, matching the way unknown tags are handed to
  // the base class in ParseDataChunk.
  static const SWidgetChunkTable table{kChunks, &CCoWidget::DataChunks()};
  return table;
}

// ParseDataChunk and FinishDataBlock cast the holder to this type without a check, so a derived
// class that overrides this must return a holder derived from it.
CWidget::CWidgetDataHolder* CMaskWidget::NewDataHolder() { return new (std::nothrow) CMaskWidgetDataHolder(); }

CMaskWidget* CMaskWidget::CreateFromResource(int id, tCStream* file, tCResourceDirectory* directory) {
  return CreateLoadedWidget<CMaskWidget>(id, file, directory);
}

CMaskWidget* CMaskWidget::CreateFromResourceName(const tCString& name, tCStream* file,
                                                 tCResourceDirectory* directory) {
  return CreateLoadedWidget<CMaskWidget>(name, file, directory);
}

// Chunks are only noted in the holder here; loading waits for FinishDataBlock. That way the order
// of the chunks does not matter, and "stim" or "imsh" may follow the name they apply to.
int CMaskWidget::ParseDataChunk(int32_t tag, tCMemFile* chunk, CWidgetDataHolder& base) {
  auto& holder = static_cast<CMaskWidgetDataHolder&>(base);
  int32_t value = 0;
  switch (tag) {
    case Tag("imag"):
      if (const int result = ReadChunkString(chunk, &holder.maskName))
        return Report(kResultResourceReadFailed, u"MaskWidget imag.", result);
      return kResultSuccess;
    case Tag("imls"):
      if (const int result = ReadChunkString(chunk, &holder.listName))
        return Report(kResultResourceReadFailed, u"MaskWidget imls.", result);
      return kResultSuccess;
    case Tag("imlx"):
    case Tag("imsh"):
    case Tag("stim"):
    case Tag("imcm"): {
      const char16_t* detail = tag == Tag("imlx")   ? u"MaskWidget imlx."
                               : tag == Tag("imsh") ? u"MaskWidget imsh."
                               : tag == Tag("stim") ? u"MaskWidget stim."
                                                    : u"MaskWidget imcm.";
      if (const int result = chunk->ReadExactValue(&value))
        return Report(kResultResourceReadFailed, detail, result);
      if (tag == Tag("imlx")) holder.listIndex = value;
      // Only the value 1 switches a flag on; 2 counts as off.
      if (tag == Tag("imsh")) holder.shared = value == 1;
      if (tag == Tag("stim")) holder.sizeToImage = value == 1;
      return kResultSuccess;
    }
    default:
      return CCoWidget::ParseDataChunk(tag, chunk, holder);
  }
}

int CMaskWidget::LoadNamedMask(const CMaskWidgetDataHolder& holder, tCStream* file) {
  // Without sharing this stays null, which skips both the pool lookup and the later attempt to add
  // the mask.
  tCAppResources* resources = holder.shared ? GetAppResources() : nullptr;
  CImage8* mask =
      resources ? dynamic_cast<CImage8*>(resources->FindResource(kMaskPool, holder.maskName)) : nullptr;
  if (!mask) {
    // This is reached for an unshared mask, for a name the pool lacks, and for a pooled resource
    // that is not a CImage8, since the cast then gives null.
    mask = CreateImage8FromResourceName(holder.maskName, file, nullptr);
    if (!mask)
      return Report(holder.shared ? kResultResourceNotFound : kResultCreateFailed,
                    holder.shared ? u"MaskWidget image load." : u"MaskWidget image load failed!",
                    kResultResourceReadFailed);
    // A pool that cannot take it leaves the mask with the widget.
    if (resources) resources->AddResource(kMaskPool, mask);
  }
  // Sizing is left to the end of the method, so a failed assignment never resizes the widget.
  if (const int result = SetImage(mask, 0, 0)) {
    // After a failure the mask is deleted only if neither the pool nor the widget holds it.
    if (!mask->IsPooled() && mask != m_mask) delete mask;
    return Report(kResultCreateFailed, u"MaskWidget assign image failed.", result);
  }
  return holder.sizeToImage ? SizeToImage(0) : kResultSuccess;
}

int CMaskWidget::LoadNamedList(const CMaskWidgetDataHolder& holder, tCStream* file) {
  tCImageList8* list = CreateImageList8FromResourceName(holder.listName, file, nullptr);
  if (!list)
    return Report(kResultCreateFailed, u"MaskWidget image list load failed!", kResultResourceReadFailed);
  // Until this succeeds the list belongs to this method. Afterwards the widget has it, so a failed
  // selection below deletes nothing.
  if (const int result = SetImageList(list)) {
    delete list;
    return Report(kResultCreateFailed, u"MaskWidget assign image list failed.", result);
  }
  if (const int result = SelectImage(holder.listIndex, 0, 0))
    return Report(kResultCreateFailed, u"MaskWidget change image idx failed.", result);
  return holder.sizeToImage ? SizeToImage(0) : kResultSuccess;
}

int CMaskWidget::FinishDataBlock(CWidgetDataHolder& base, tCStream* file) {
  auto& holder = static_cast<CMaskWidgetDataHolder&>(base);
  // A mask name wins over a list name when the block gives both. With neither, the widget loads
  // successfully without a mask from here.
  if (!holder.maskName.IsEmpty()) return LoadNamedMask(holder, file);
  if (!holder.listName.IsEmpty()) return LoadNamedList(holder, file);
  return kResultSuccess;
}
