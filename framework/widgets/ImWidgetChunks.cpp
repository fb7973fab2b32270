// Loading an image widget from its data block: the image or the image list
// it shows.
#include <new>

#include "framework/base/AppResources.h"
#include "framework/base/ErrorReporter.h"
#include "framework/base/MemFile.h"
#include "framework/base/Result.h"
#include "framework/imaging/Image.h"
#include "framework/imaging/ImageList.h"
#include "framework/imaging/ImageResourceLoad.h"
#include "framework/widgets/ImWidget.h"
#include "framework/widgets/ImWidgetDataHolder.h"
#include "framework/widgets/WidgetChunkTable.h"
#include "framework/widgets/WidgetDataBlock.h"

namespace {

// Takes a four-letter literal, whose terminator makes the fifth char. Being constexpr, the result
// can serve as a case label below.
constexpr int32_t Tag(const char (&name)[5]) { return ChunkTag(name[0], name[1], name[2], name[3]); }

// FindResource and AddResource must use the same pool, or a shared image would not be found by the
// next widget that names it.
constexpr int kImagePool = 1;

// The letter gives the form of the value and has to agree with ParseDataChunk: s is read as a
// string, i as a 32-bit integer.
constexpr SWidgetChunkSpec kChunks[] = {
    {Tag("imag"), "s"}, {Tag("imls"), "s"}, {Tag("imlx"), "i"},
    {Tag("imsh"), "i"}, {Tag("stim"), "i"}, {Tag("imcm"), "i"},
};

// Reports one code and returns another, so a caller can log what failed and still pass on the
// original result in a single statement.
int Report(int code, const char16_t* detail, int result) {
  ReportError(code, tCString(detail));
  return result;
}

}  // namespace

const SWidgetChunkTable& CImWidget::DataChunks() {
  static const SWidgetChunkTable table{kChunks, &CCoWidget::DataChunks()};
  return table;
}

// ParseDataChunk and FinishDataBlock cast the holder without a check, so an override in a derived
// class must return a CImWidgetDataHolder or a type derived from it.
CWidget::CWidgetDataHolder* CImWidget::NewDataHolder() {
  return new (std::nothrow) CImWidgetDataHolder();
}

// Only collects values in the holder. Loading waits for FinishDataBlock, so the chunks may come in
// any order, such as imlx before imls.
int CImWidget::ParseDataChunk(int32_t tag, tCMemFile* chunk, CWidgetDataHolder& base) {
  auto& holder = static_cast<CImWidgetDataHolder&>(base);
  int32_t value = 0;
  switch (tag) {
    case Tag("imag"):
      if (const int result = ReadChunkString(chunk, &holder.imageName))
        return Report(kResultResourceReadFailed, u"ImWidget imag.", result);
      return kResultSuccess;
    case Tag("imls"):
      if (const int result = ReadChunkString(chunk, &holder.listName))
        return Report(kResultResourceReadFailed, u"ImWidget imls.", result);
      return kResultSuccess;
    case Tag("imlx"):
    case Tag("imsh"):
    case Tag("stim"):
    case Tag("imcm"): {
      const char16_t* detail = tag == Tag("imlx")   ? u"ImWidget imlx."
                               : tag == Tag("imsh") ? u"ImWidget imsh."
                               : tag == Tag("stim") ? u"ImWidget stim."
                                                    : u"ImWidget imcm.";
      if (const int result = chunk->ReadExactValue(&value))
        return Report(kResultResourceReadFailed, detail, result);
      if (tag == Tag("imlx")) holder.listIndex = value;
      // Flags are on for exactly 1; a stored 2 or -1 counts as off.
      if (tag == Tag("imsh")) holder.shared = value == 1;
      if (tag == Tag("stim")) holder.sizeToImage = value == 1;
      return kResultSuccess;
    }
    default:
      return CCoWidget::ParseDataChunk(tag, chunk, holder);
  }
}

// A shared image is looked up in the pool first and loaded only when it is not there; without the
// shared flag each widget loads its own.
int CImWidget::LoadNamedImage(const CImWidgetDataHolder& holder, tCStream* file) {
  tCAppResources* resources = holder.shared ? GetAppResources() : nullptr;
  // The cast gives null for a resource that is not a CImage, which then leads to a fresh load just
  // like a name not found.
  CImage* image = resources
                      ? dynamic_cast<CImage*>(resources->FindResource(kImagePool, holder.imageName))
                      : nullptr;
  if (!image) {
    image = CreateImageFromResourceName(holder.imageName, file, nullptr);
    if (!image)
      return Report(holder.shared ? kResultResourceNotFound : kResultCreateFailed,
                    holder.shared ? u"ImWidget image load." : u"ImWidget image load failed!",
                    kResultResourceReadFailed);
    // A pool that cannot take it leaves the image with the widget.
    if (resources) resources->AddResource(kImagePool, image);
  }
  // Sizing is left to the last line on purpose: a sizing failure inside SetImage would return with
  // the image already in the widget, and the delete below would free it under the widget.
  if (const int result = SetImage(image, 0, 0)) {
    if (!image->IsPooled()) delete image;
    return Report(kResultCreateFailed, u"ImWidget assign image failed.", result);
  }
  return holder.sizeToImage ? SizeToImage(0) : kResultSuccess;
}

int CImWidget::LoadNamedList(const CImWidgetDataHolder& holder, tCStream* file) {
  tCImageList* list = CreateImageListFromResourceName(holder.listName, file, nullptr);
  if (!list)
    return Report(kResultCreateFailed, u"ImWidget image list load failed!",
                  kResultResourceReadFailed);
  // Until this succeeds the list belongs to this function, hence the delete on failure. Afterwards
  // the widget owns it, so a failed SelectImage below must not delete it.
  if (const int result = SetImageList(list)) {
    delete list;
    return Report(kResultCreateFailed, u"ImWidget assign image list failed.", result);
  }
  if (const int result = SelectImage(holder.listIndex, 0, 0))
    return Report(kResultCreateFailed, u"ImWidget change image idx failed.", result);
  return holder.sizeToImage ? SizeToImage(0) : kResultSuccess;
}

int CImWidget::FinishDataBlock(CWidgetDataHolder& base, tCStream* file) {
  auto& holder = static_cast<CImWidgetDataHolder&>(base);
  // A block that names neither image nor list is valid: the widget then has no image and draws as
  // a plain composite widget.
  if (!holder.imageName.IsEmpty()) return LoadNamedImage(holder, file);
  if (!holder.listName.IsEmpty()) return LoadNamedList(holder, file);
  return kResultSuccess;
}
