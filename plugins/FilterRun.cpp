// One run of a filter on the prepared layer: the record filled, the module
// opened, its selectors called with the buffers kept up to the rectangles
// it asks for, and everything of the run closed again.
#include "plugins/FilterRun.h"

#include <dlfcn.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <new>
#include <string>

#include "framework/base/ErrorReporter.h"
#include "framework/base/Progress.h"
#include "plugins/ChannelPorts.h"
#include "plugins/FilterHost.h"
#include "plugins/FilterRunRecord.h"
#include "plugins/HostCallbacks.h"
#include "plugins/PSFilter.h"
#include "plugins/PSFilterPluginManager.h"

namespace {

// The two queries FillDocumentInfo sends: the first has the layer count filled in, the second goes
// out once per layer with a SFilterLayerInfo.
constexpr uint32_t kMessageLayerCount = 0xFF0010C4u;
constexpr uint32_t kMessageLayerInfo = 0xFF0010C5u;
constexpr int kSelectionChannelType = 19;
constexpr uint32_t kSelectionPort = 0xFFFFFFFDu;  // -3

// 0xFF0010C5: the layer index in, its name and kind out.
struct SFilterLayerInfo {
  int64_t index = 0;
  tCString name;
  int32_t kind = 0;
};

// The record's rectangles run top, left, bottom, right, while tCRect runs left, top, right,
// bottom. These four helpers are where the order changes, so a rectangle should pass through them
// and not be copied field by field.
tCRect FromRect16(const Rect16& r) { return {r.left, r.top, r.right, r.bottom}; }
tCRect FromVRect(const VRect& r) { return {r.left, r.top, r.right, r.bottom}; }
// Each edge is cut to 16 bits, so one outside -32768 to 32767 does not survive. The same
// rectangles also go out through ToVRect in the big-document record.
Rect16 ToRect16(const tCRect& r) {
  return {static_cast<int16_t>(r.top), static_cast<int16_t>(r.left),
          static_cast<int16_t>(r.bottom), static_cast<int16_t>(r.right)};
}
VRect ToVRect(const tCRect& r) { return {r.top, r.left, r.bottom, r.right}; }
// A reversed rectangle counts as empty too, not just one of zero width or height.
bool IsEmpty(const tCRect& r) { return r.right <= r.left || r.bottom <= r.top; }

// Multiplying by 257 repeats the byte in both halves of the word, so the whole range is reached: 0
// stays 0, 0x80 becomes 0x8080 and 255 becomes 65535.
RGBColor Wide(uint32_t argb) {
  return {static_cast<uint16_t>((argb >> 16 & 0xFF) * 257),
          static_cast<uint16_t>((argb >> 8 & 0xFF) * 257),
          static_cast<uint16_t>((argb & 0xFF) * 257)};
}

// The order is red, green, blue. The fourth byte is fixed at 255, so the alpha of the argb value
// is dropped.
void Bytes(uint32_t argb, FilterColor& out) {
  out[0] = static_cast<uint8_t>(argb >> 16);
  out[1] = static_cast<uint8_t>(argb >> 8);
  out[2] = static_cast<uint8_t>(argb);
  out[3] = 255;
}

// The filter's error text, when its length byte says it gave one.
std::string ErrorText() {
  const Str255& text = SFilterHost::Get().errorString;
  // The first byte is the length and the characters follow it: a length of 5 takes bytes 1 to 5. A
  // length of 0 gives an empty string, which Run passes on as null.
  return std::string(reinterpret_cast<const char*>(text + 1), text[0]);
}

}  // namespace

// Zero returns before anything is reported. All other codes pass through ReportError, and one that
// is not listed, such as a filter's own positive number, stays kResultFailure. Run keeps user
// cancels away from here, so a cancelled filter shows no message.
tCResult FilterErrorToResult(int16_t code, const char* text) {
  tCResult result = kResultFailure;
  switch (code) {
    case 0:
      return kResultSuccess;
    case -128:
      result = kResultCancelled;
      break;
    case -108:
    case -109:
    case -111:
      result = kResultOutOfMemory;
      break;
    case -50:
      result = kResultBadParameter;
      break;
    case -23:
      result = kResultOpenFailed;
      break;
    case -19:
    case -20:
    case -34:
    case -36:
    case -39:
    case -43:
    case -45:
    case -46:
      result = kResultReadWriteFailed;
      break;
    default:
      break;
  }
  tCString detail;
  if (text) detail.AssignNarrow(text);
  ReportError(result, detail);
  return result;
}

// Cases count from 1 but caseInfos from 0, so case 5 is entry 4. With a selection, case 5 is taken
// if its input handling is nonzero and case 2 otherwise; without one the choice is between 4 and
// 1. Users of the answer must subtract 1 before indexing.
int CPSFilter::FilterCaseFor(int hasSelection) const {
  if (hasSelection) return caseInfos[4].inputHandling ? 5 : 2;
  return caseInfos[3].inputHandling ? 4 : 1;
}

CPSChannelDesc* CPSFilter::NewScratchChannel(const tCRect& bounds, int depth) {
  // The leading :: is needed: without it the name would find this member first and the call would
  // recurse without end.
  return ::NewScratchChannel(bounds, depth);
}

// The total bits alone are ambiguous, so the channel depth decides. 16 bits are gray with alpha at
// 8 bits per channel, but a single gray channel otherwise; 32 bits are gray with alpha at 16 bits
// per channel, but colour with alpha otherwise. An unlisted size keeps the 32-bit colour layout.
void CPSFilter::SetLayout(int bitsPerPixel, int bitsPerChannel) {
  struct SLayout {
    int gray, alpha, format;
  };
  SLayout layout{0, 1, 2};
  switch (bitsPerPixel) {
    case 8:
      layout = {1, 0, 0};
      break;
    case 16:
      layout = bitsPerChannel == 8 ? SLayout{1, 1, 0} : SLayout{1, 0, 1};
      break;
    case 32:
      layout = bitsPerChannel == 16 ? SLayout{1, 1, 1} : SLayout{0, 1, 2};
      break;
    case 64:
      layout = {0, 1, 3};
      break;
    default:
      break;
  }
  gray = layout.gray;
  alpha = layout.alpha;
  pixelFormat = layout.format;
}

// Needs gray and alpha as SetLayout left them, and must come after SetUpHostCallbacks, which
// zeroes the record. The buffer rectangles are not set here: CallSelectors empties them.
void CPSFilter::FillFilterRecord(const SFilterRunRecord& run) {
  SFilterHost& host = SFilterHost::Get();
  FilterRecord& r = host.record;
  const int w = run.width;
  const int h = run.height;
  const int filterCase = FilterCaseFor(run.selection);
  // The filter gets the transparency plane only in cases 4 and 5. A 32-bit colour layer has 4
  // planes in case 4, 3 of colour and 1 of transparency, but just 3 planes in case 1.
  const int transparency = alpha && (filterCase == 4 || filterCase == 5) ? 1 : 0;
  const int planes = (gray ? 1 : 3) + transparency;
  r.serialNumber = static_cast<int32_t>(PIFourCC('B', 'r', 'W', 'k'));
  r.hostSig = PIFourCC('8', 'B', 'I', 'M');
  r.samplingSupport = 1;
  r.platformData = host.platformData;
  r.maxSpace = 0;
  r.bufferSpace = 0;
  r.progressProc = ProgressProc;
  r.advanceState = AdvanceState;
  r.plugInRef = this;
  r.background = Wide(run.backgroundColour);
  r.foreground = Wide(run.foregroundColour);
  Bytes(run.backgroundColour, r.backColor);
  Bytes(run.foregroundColour, r.foreColor);
  // Height comes before width here, as in the 32-bit copy below, which keeps sizes that do not fit
  // 16 bits.
  r.imageSize = {static_cast<int16_t>(h), static_cast<int16_t>(w)};
  r.wholeSize = r.imageSize;
  r.depth = run.bitsPerChannel;
  r.filterRect = ToRect16({0, 0, w, h});
  r.haveMask = static_cast<Boolean>(run.selection ? 1 : 0);
  // Bit 8 of the case's flags turns automatic masking off. RunFilter reads autoMask back after the
  // run and hands it to the layer stack as maskResult.
  r.autoMask = caseInfos[filterCase - 1].flags1 & 8 ? 0 : 1;
  r.imageMode = gray ? 1 : 3;
  r.filterCase = static_cast<int16_t>(filterCase);
  // Resolution is 16.16 fixed point: 72 becomes 72 * 65536 = 4718592.
  r.imageHRes = r.imageVRes = static_cast<Fixed>(std::lround(run.resolution * 65536.0));
  r.floatCoord = {static_cast<int16_t>(run.area.top), static_cast<int16_t>(run.area.left)};
  r.inPlaneBytes = r.outPlaneBytes = run.bitsPerChannel / 8;
  r.planes = static_cast<int16_t>(planes);
  r.inLayerPlanes = r.outLayerPlanes = r.absLayerPlanes = static_cast<int16_t>(planes - transparency);
  r.inTransparencyMask = r.outTransparencyMask = static_cast<int16_t>(transparency);
  r.absTransparencyMask = static_cast<int16_t>(alpha);
  r.inLayerMasks = r.inInvertedLayerMasks = r.inNonLayerPlanes = 0;
  r.outLayerMasks = r.outInvertedLayerMasks = r.outNonLayerPlanes = 0;
  r.absLayerMasks = r.absInvertedLayerMasks = r.absNonLayerPlanes = 0;
  // Planes are interleaved, so one column spans them all: 4 planes of 16 bits take 4 * 2 = 8
  // bytes.
  r.inColumnBytes = r.outColumnBytes = planes * r.inPlaneBytes;
  // 0x10000 is 1.0 in 16.16, one sample per pixel until the filter asks for another scale.
  r.inputRate = r.maskRate = 0x10000;
  r.inTileHeight = r.inTileWidth = r.absTileHeight = r.absTileWidth = 256;
  r.outTileHeight = r.outTileWidth = r.maskTileHeight = r.maskTileWidth = 256;
  BigDocumentStruct& big = host.bigDocument;
  big.imageSize32 = big.wholeSize32 = {h, w};
  big.filterRect32 = {0, 0, h, w};
  big.floatCoord32 = {run.area.top, run.area.left};
  r.bigDocumentData = &big;
  // A zero length byte clears the text of an earlier run. Without it ErrorText could report
  // another filter's message for this one's error.
  host.errorString[0] = 0;
  r.errorString = &host.errorString;
  // Comes after the fields above because it copies imageMode and imageHRes out of the record.
  FillDocumentInfo(run, transparency);
  r.documentInfo = &host.documentInfo;
}

void CPSFilter::FillDocumentInfo(const SFilterRunRecord& run, int transparency) {
  SFilterHost& host = SFilterHost::Get();
  ReadImageDocumentDesc& doc = host.documentInfo;
  const FilterRecord& r = host.record;
  const tCRect document(0, 0, run.width, run.height);
  const int depth = run.bitsPerChannel;
  doc.maxVersion = 2;
  doc.imageMode = r.imageMode;
  doc.depth = depth;
  doc.bounds = ToVRect(document);
  doc.hResolution = doc.vResolution = r.imageHRes;
  // The description outlives the run, so its pointers are cleared first. Whatever cannot be built
  // below then stays null instead of leading to the previous run's channels.
  doc.targetCompositeChannels = doc.targetTransparency = doc.mergedTransparency = nullptr;
  doc.selection = doc.mergedCompositeChannels = nullptr;
  doc.layersDescriptor = nullptr;

  // The count starts at 1, so a query that leaves it untouched describes one layer. A negative
  // answer is treated as 0 below.
  int count = 1;
  QueryBackbone(kMessageLayerCount, this, PayloadOf(&count));
  bool built = true;
  try {
    host.layers.resize(static_cast<size_t>(std::max(count, 0)));
  } catch (const std::bad_alloc&) {
    built = false;
  }
  // Descriptions from earlier runs are reused and only the empty slots are allocated. One failure
  // ends the loop, and the layer list, target and selection are then left out of the description.
  for (size_t i = 0; built && i < host.layers.size(); ++i) {
    if (!host.layers[i]) host.layers[i].reset(new (std::nothrow) SPSLayerDesc());
    if (!host.layers[i]) built = false;
  }
  const int64_t target = run.layerIndex;
  if (built) {
    for (size_t i = 0; i < host.layers.size(); ++i) {
      SFilterLayerInfo info;
      info.index = static_cast<int64_t>(i);
      QueryBackbone(kMessageLayerInfo, this, PayloadOf(&info));
      SPSLayerDesc& layer = *host.layers[i];
      layer.Build(run.bitsPerPixel, run.bitsPerChannel, static_cast<int>(i),
                  static_cast<int>(target), info.kind == 0 ? 1 : 0, info.name.GetText(), document,
                  depth);
      // Each layer is linked from the one before it, and the first becomes layersDescriptor. The
      // links outlast a regrown vector because it holds pointers, not the descriptions themselves.
      if (i > 0) host.layers[i - 1]->desc.next = &layer.desc;
    }
    // The layer index may be -1, the record's default, or lie past the list; the target pointers
    // then stay null.
    const bool inList = target >= 0 && target < static_cast<int64_t>(host.layers.size());
    if (inList) {
      SPSLayerDesc& layer = *host.layers[static_cast<size_t>(target)];
      if (transparency) {
        doc.targetTransparency = &layer.transparency.desc;
        doc.mergedTransparency = &host.merged.alpha.desc;
      }
      doc.targetCompositeChannels = layer.desc.compositeChannels;
    }
    // Init answers 0 on success. The selection channel covers run.area, while the layers and
    // merged channels are built for the whole document.
    if (run.selection &&
        host.selection.Init(run.area, depth, kSelectionChannelType, kSelectionPort, 1,
                            u"Selection") == 0)
      doc.selection = &host.selection.desc;
    if (!host.layers.empty()) doc.layersDescriptor = &host.layers.front()->desc;
  }
  // Runs even when the layer list failed, so the merged channels can still be offered.
  if (BuildMergedChannelDescs(host.merged, run.bitsPerPixel, run.bitsPerChannel, document,
                              depth) == 0 &&
      !host.merged.colours.empty())
    doc.mergedCompositeChannels = &host.merged.colours.front()->desc;
}

// Carries the filter's request from the published record to the member record, lets PrepareBuffers
// work on that, and publishes the outcome. CallSelectors uses it before each continue call, and
// AdvanceState from inside a filter's call. Nonzero means failure, but the fields are copied back
// even then.
int CPSFilter::PrepareRecordBuffers() {
  SFilterHost& host = SFilterHost::Get();
  FilterRecord& r = host.record;
  BigDocumentStruct& big = host.bigDocument;
  // The filter's flag says which set of rectangles it filled in. It is read on each call, and the
  // other set is ignored.
  const bool wide = big.PluginUsing32BitCoordinates != 0;
  record.inRect = wide ? FromVRect(big.inRect32) : FromRect16(r.inRect);
  record.outRect = wide ? FromVRect(big.outRect32) : FromRect16(r.outRect);
  record.maskRect = wide ? FromVRect(big.maskRect32) : FromRect16(r.maskRect);
  record.inLoPlane = r.inLoPlane;
  record.inHiPlane = r.inHiPlane;
  record.outLoPlane = r.outLoPlane;
  record.outHiPlane = r.outHiPlane;
  record.inputRate = r.inputRate;
  record.maskRate = r.maskRate;
  record.inPlaneBytes = r.inPlaneBytes;
  const int result = PrepareBuffers();
  // Both sets are written back, whichever was read, so the 16-bit and 32-bit rectangles describe
  // the same request.
  r.inRect = ToRect16(record.inRect);
  r.outRect = ToRect16(record.outRect);
  r.maskRect = ToRect16(record.maskRect);
  big.inRect32 = ToVRect(record.inRect);
  big.outRect32 = ToVRect(record.outRect);
  big.maskRect32 = ToVRect(record.maskRect);
  r.inData = record.inData;
  r.inRowBytes = record.inRowBytes;
  r.inColumnBytes = record.inColumnBytes;
  r.outData = record.outData;
  r.outRowBytes = record.outRowBytes;
  r.outColumnBytes = record.outColumnBytes;
  r.maskData = record.maskData;
  r.maskRowBytes = record.maskRowBytes;
  return result;
}

// Calls parameters, prepare, start, then continue for as long as the filter asks for pixels, then
// finish. Finish is reached only after a successful start, but also when the loop broke off.
// Cancels from prepare onward are folded into userCanceledErr.
int16_t CPSFilter::CallSelectors(void* entry, int repeat) {
  SFilterHost& host = SFilterHost::Get();
  FilterRecord& r = host.record;
  BigDocumentStruct& big = host.bigDocument;
  const auto proc = reinterpret_cast<FilterProc>(entry);
  // One value shared by all selector calls of the run, so what the filter stores there in one call
  // is present in the next.
  intptr_t data = 0;
  const auto call = [&](int16_t selector) {
    // Starts at 0 for each call, so a filter that writes no result counts as successful.
    int16_t result = 0;
    proc(selector, &r, &data, &result);
    return result;
  };
  // Rectangles left by an earlier run would make the loop below ask for pixels this filter never
  // requested. A filter that does all its work in start leaves them empty and gets no continue
  // call.
  r.inRect = r.outRect = r.maskRect = Rect16{};
  big.inRect32 = big.outRect32 = big.maskRect32 = VRect{};
  // A repeat skips the parameters call, so the filter works from the parameters still held in the
  // record.
  if (!repeat) {
    const int16_t answer = call(filterSelectorParameters);
    if (answer != 0) return answer;
  }
  r.maxSpace = AvailableSpace();
  int16_t outcome = call(filterSelectorPrepare);
  if (outcome == 0) {
    // Computed after prepare, which may have set bufferSpace. The 64-bit first factor keeps the
    // product from overflowing: 1000 by 1000 with 4 planes gives 64,000,000 bytes. The filter is
    // told the larger of this and the free memory, capped at 0x7FFFFFFF.
    const int64_t wanted = int64_t{r.imageSize.h} * r.imageSize.v * r.planes * 16 + r.bufferSpace;
    r.maxSpace = static_cast<int32_t>(std::clamp<int64_t>(
        std::max<int64_t>(AvailableSpace(), wanted), 0, 0x7FFFFFFF));
    outcome = call(filterSelectorStart);
  }
  if (outcome != 0) return outcome == 1 || cancelFlag ? userCanceledErr : outcome;
  // One non-empty rectangle of the three is enough to go on. The filter ends the loop by leaving
  // all of them empty.
  const auto requested = [&] {
    const bool wide = big.PluginUsing32BitCoordinates != 0;
    const tCRect in = wide ? FromVRect(big.inRect32) : FromRect16(r.inRect);
    const tCRect out = wide ? FromVRect(big.outRect32) : FromRect16(r.outRect);
    const tCRect mask = wide ? FromVRect(big.maskRect32) : FromRect16(r.maskRect);
    return !IsEmpty(in) || !IsEmpty(out) || !IsEmpty(mask);
  };
  int16_t loop = 0;
  while (requested() && !cancelFlag) {
    if (PrepareRecordBuffers()) {
      loop = memFullErr;
      break;
    }
    const int16_t answer = call(filterSelectorContinue);
    if (answer != 0 || cancelFlag) {
      // A set flag, an answer of 1 and userCanceledErr all mean the user stopped, and become one
      // code.
      loop = cancelFlag || answer == 1 || answer == userCanceledErr ? userCanceledErr : answer;
      break;
    }
  }
  int16_t finish = call(filterSelectorFinish);
  // Running out of memory while finishing does not fail a run whose pixels are already done.
  if (finish == memFullErr) finish = 0;
  // An error from the loop outranks one from finish, and a cancel outranks both.
  outcome = loop != 0 ? loop : finish;
  if (cancelFlag || finish == 1) outcome = userCanceledErr;
  return outcome;
}

// Binds the process-wide host and port state to this filter, fills the record, loads the module
// and runs its selectors. The setup order matters: callbacks, then record, then module. The result
// is a framework code, except that an exception from the module leaves as SFilterModuleThrew.
int CPSFilter::Run(SFilterRunRecord* run, int repeat, CPSFilterPluginManager* owner) {
  if (!run || !owner) return kResultBadParameter;
  SFilterHost& host = SFilterHost::Get();
  // Set before the module is called, because the progress, abort and advance callbacks find the
  // filter and its cancel flag through it.
  host.current = this;
  manager = owner;
  runRecord = run;
  cancelFlag = 0;
  run->planar = 0;
  gray = 0;
  alpha = 1;
  pixelFormat = 2;
  SetLayout(run->bitsPerPixel, run->bitsPerChannel);
  if (!repeat) {
    // The parameters belong to the filter that ran last. The same filter gets them back as its
    // earlier settings; another could not read them.
    if (owner->GetLastFilterId() != id) DisposeFilterParameters();
    // Setup returns at once while its flag is set, so the flag is dropped first. Setup then zeroes
    // the record but keeps the parameters handle.
    ClearHostSetUp();
    SetUpHostCallbacks(this);
  }
  FillFilterRecord(*run);

  SChannelPortRun& ports = SChannelPortRun::Current();
  ports.bound = 1;
  ports.depth = run->bitsPerChannel;
  ports.pixelFormat = pixelFormat;
  ports.bitsPerPixel = run->bitsPerPixel;
  ports.bitsPerChannel = run->bitsPerChannel;
  ports.transparency = alpha;
  ports.documentWidth = run->width;
  ports.documentHeight = run->height;
  ports.sender = this;

  const auto& modules = owner->GetModules();
  CPSFilterPluginManager::CPSFilterPluginDLL* module =
      moduleIndex >= 0 && moduleIndex < static_cast<int>(modules.size())
          ? modules[moduleIndex].get()
          : nullptr;
  // Shared by all ways out from here on. The module is unloaded last, after the custom ports and
  // the progress bar are gone.
  const auto close = [&] {
    DisposeAllCustomPorts();
    progress.reset();
    ports.bound = 0;
    ports.sender = nullptr;
    if (module) module->Unload();
  };
  if (!module || !module->Load()) {
    close();
    return kResultBadParameter;
  }
  void* entry = dlsym(module->handle, entryPoint.ToNarrow().c_str());
  if (!entry) {
    close();
    return kResultInvalidObject;
  }
  int16_t outcome = 0;
  bool threw = false;
  // The handler only notes the exception. Rethrowing it here would keep the object alive past the
  // unload, and its destructor may be code of the module.
  try {
    outcome = CallSelectors(entry, repeat);
  } catch (...) {
    threw = true;
  }
  // The module's exception is gone before the module is.
  close();
  if (threw) throw SFilterModuleThrew{};
  if (outcome != 0 && outcome != userCanceledErr && !cancelFlag) {
    // After an error the parameters are dropped, so the next run does not start from settings that
    // failed. A cancel keeps them.
    DisposeFilterParameters();
    const std::string text = ErrorText();
    return FilterErrorToResult(outcome, text.empty() ? nullptr : text.c_str());
  }
  // The flag counts even when the selectors answered 0, so a cancel noticed late is still a
  // cancel.
  return cancelFlag || outcome == userCanceledErr ? kResultCancelled : kResultSuccess;
}
