/*
 * Supplies the functions and tables a filter calls back into while it runs: memory, channel ports,
 * progress, cancelling, colour choice and preview drawing. SetUpHostCallbacks publishes them in
 * the process-wide record, and the callbacks find the running filter again through
 * SFilterHost::current. Cancelling travels through that filter's cancelFlag, which ProgressProc
 * sets and the selector loop reads. Services that are not offered still have stubs, so their slots
 * can be called.
 */
#include "plugins/HostCallbacks.h"

#include <sched.h>

#include <algorithm>
#include <cstring>
#include <new>

#include "framework/app/AppBase.h"
#include "framework/app/WinWindow.h"
#include "framework/app/WindowBackdrop.h"
#include "framework/base/Progress.h"
#include "framework/imaging/ImNav.h"
#include "framework/imaging/Image.h"
#include "platform/ColourChooser.h"
#include "platform/Memory.h"
#include "platform/MessageQueue.h"
#include "platform/VirtualKeys.h"
#include "plugins/ChannelPorts.h"
#include "plugins/PSChannelDesc.h"
#include "plugins/FilterHost.h"
#include "plugins/HandleTable.h"
#include "plugins/PSFilter.h"
#include "plugins/PluginSuites.h"

namespace {

// True while the record holds the callbacks. A run that is not a repeat clears it to have them
// filled in again.
bool gSetUpDone = false;

int32_t Clamp32(int64_t size) {
  return static_cast<int32_t>(std::clamp<int64_t>(size, 0, 0x7FFFFFFF));
}

// Buffers.
OSErr AllocateBuffer(int32_t size, BufferID* id) {
  // A negative size or a lack of memory leaves a null identity in *id and answers hostFailure.
  if (!id) return paramErr;
  *id = filter_handles::New(size);
  return *id ? noErr : hostFailure;
}
char* LockBuffer(BufferID id, Boolean) { return filter_handles::Lock(id); }
void UnlockBuffer(BufferID id) { filter_handles::Unlock(id); }
void FreeBuffer(BufferID id) {
  if (filter_handles::Size(id) != 0) filter_handles::Free(id);
}
int32_t Space() { return AvailableSpace(); }

// Handles.
Handle NewHandle(int32_t size) { return filter_handles::New(size); }
void DisposeHandle(Handle h) { FreeBuffer(h); }
int32_t HandleSize(Handle h) { return Clamp32(filter_handles::Size(h)); }
OSErr SetHandleSize(Handle h, int32_t size) { return filter_handles::SetSize(h, size); }
char* LockHandle(Handle h, Boolean) { return filter_handles::Lock(h); }
void UnlockHandle(Handle h) { filter_handles::Unlock(h); }
void RecoverSpace(int32_t) {}

// Resources, image services, properties and descriptors are not served.
int16_t CountResources(OSType) { return 0; }
Handle GetResource(OSType, int16_t) { return nullptr; }
void DeleteResource(OSType, int16_t) {}
OSErr AddResource(OSType, Handle) { return hostFailure; }
int16_t ImageServiceStub(void*, void*, void*, void*) { return noErr; }
OSErr GetProperty(OSType, OSType, int32_t, intptr_t*, Handle*) { return hostFailure; }
OSErr SetProperty(OSType, OSType, int32_t, intptr_t, Handle) { return hostFailure; }
intptr_t DescriptorStubProc(void*, void*, void*, void*) { return 0; }

// Channel ports: one port object serves reading and writing.
OSErr ReadPixels(PIChannelPort port, const PSScaling* scaling, const tCRect* rect,
                 const PixelMemoryDesc* destination, tCRect* wrote) {
  // The rectangle written is reported only on success, and then it is the whole rectangle asked
  // for. Any failure below becomes paramErr.
  if (!port || !scaling || !rect || !destination || !wrote) return paramErr;
  const int32_t result =
      ReadScaledPixels(static_cast<CPSChannelDesc*>(port), rect, scaling, destination);
  if (result == 0) *wrote = *rect;
  return static_cast<OSErr>(result == 0 ? noErr : paramErr);
}
OSErr WriteBasePixels(PIChannelPort port, const tCRect* rect, const PixelMemoryDesc* source) {
  if (!port || !rect || !source) return paramErr;
  const int32_t result = WritePixelsToBaseLevel(static_cast<CPSChannelDesc*>(port), rect, source);
  return static_cast<OSErr>(result == 0 ? noErr : paramErr);
}
OSErr ReadPortForWritePort(PIChannelPort* read, PIChannelPort write) {
  if (!read) return paramErr;
  *read = write;
  return noErr;
}

void HostProc(int16_t, intptr_t*) {}
Boolean ProcessEvent(void*) { return 0; }

// These tables live as long as the process because the record holds their addresses, not copies.
BufferProcs gBufferProcs;
ResourceProcs gResourceProcs;
HandleProcs gHandleProcs;
ImageServicesProcs gImageServicesProcs;
PropertyProcs gPropertyProcs;
ChannelPortProcs gChannelPortProcs;
ReadDescriptorProcs gReadDescriptorProcs;
WriteDescriptorProcs gWriteDescriptorProcs;
PIDescriptorParameters gDescriptorParameters;

// Filters call by slot position, so the order of the entries is binding. Where the callbacks are
// written out, the number before them is their count: 2, 5 is followed by five buffer procedures.
// Change the two together.
void FillTables() {
  gBufferProcs = {2, 5, AllocateBuffer, LockBuffer, UnlockBuffer, FreeBuffer, Space};
  gResourceProcs = {3, 4, CountResources, GetResource, DeleteResource, AddResource};
  gHandleProcs = {1,          8,          NewHandle,    DisposeHandle, HandleSize,
                  SetHandleSize, LockHandle, UnlockHandle, RecoverSpace, DisposeHandle};
  gImageServicesProcs = {1, 6, {}};
  std::fill(std::begin(gImageServicesProcs.procs), std::end(gImageServicesProcs.procs),
            ImageServiceStub);
  gPropertyProcs = {1, 2, GetProperty, SetProperty};
  gChannelPortProcs = {1, 3, ReadPixels, WriteBasePixels, ReadPortForWritePort};
  gReadDescriptorProcs = {0, 18, {}};
  std::fill(std::begin(gReadDescriptorProcs.procs), std::end(gReadDescriptorProcs.procs),
            DescriptorStubProc);
  // Sixteen slots filled while the count says fourteen, as filters expect.
  gWriteDescriptorProcs = {0, 14, {}};
  std::fill(std::begin(gWriteDescriptorProcs.procs), std::end(gWriteDescriptorProcs.procs),
            DescriptorStubProc);
  gDescriptorParameters = {0, 1, 1, nullptr, &gWriteDescriptorProcs, &gReadDescriptorProcs};
}

uint32_t Channel(uint32_t c, int shift) { return c >> shift & 0xFFu; }

// d moved toward s by the weight (0 to 255).
uint32_t BlendChannel(uint32_t d, uint32_t s, uint32_t weight) {
  // Stretches the weight from 0..255 to 0..256 so that the shift by 8 can reach the full value:
  // 255 becomes 256, 128 becomes 129 and 0 stays 0. With d = 0 and s = 200, weight 255 gives
  // exactly 200 and weight 128 gives 101.
  const uint32_t w = (weight * 4227199u) >> 22;
  // Two branches keep the unsigned difference from wrapping below zero.
  return s < d ? d - (((d - s) * w + 127) >> 8) : d + (((s - d) * w + 127) >> 8);
}

// Blends the three colour bytes and ignores the alpha of both inputs; the result is always opaque.
uint32_t BlendColour(uint32_t d, uint32_t s, uint32_t weight) {
  uint32_t out = 0xFF000000u;
  for (int shift = 0; shift < 24; shift += 8)
    out |= BlendChannel(Channel(d, shift), Channel(s, shift), weight) << shift;
  return out;
}

}  // namespace

SFilterHost& SFilterHost::Get() {
  // Built on first use and then shared by every run and callback.
  static SFilterHost host;
  return host;
}

// Does nothing while the flag is set. Otherwise it wipes the record, so it must run before
// FillFilterRecord, whose fields would be lost.
void SetUpHostCallbacks(CPSFilter* filter) {
  if (gSetUpDone) return;
  SFilterHost& host = SFilterHost::Get();
  host.current = filter;
  FillTables();
  SetUpPluginSuites(filter);
  if (CWinWindow* window = GetMainWindow())
    host.platformData[0] = static_cast<intptr_t>(window->GetHandle());
  // The parameters handle is carried over the wipe. Clearing it would lose the block and the
  // settings the same filter expects on its next run; dropping it is left to
  // DisposeFilterParameters.
  const Handle kept = host.record.parameters;
  std::memset(&host.record, 0, sizeof host.record);
  host.record.parameters = kept;
  std::memset(&host.documentInfo, 0, sizeof host.documentInfo);
  std::memset(&host.bigDocument, 0, sizeof host.bigDocument);
  FilterRecord& r = host.record;
  r.abortProc = AbortTest;
  r.progressProc = ProgressProc;
  r.hostProc = HostProc;
  r.processEvent = ProcessEvent;
  r.displayPixels = DisplayPixels;
  r.advanceState = AdvanceState;
  r.getPropertyObsolete = GetProperty;
  r.colorServices = ColorServices;
  r.bufferProcs = &gBufferProcs;
  r.resourceProcs = &gResourceProcs;
  r.handleProcs = &gHandleProcs;
  r.imageServicesProcs = &gImageServicesProcs;
  r.propertyProcs = &gPropertyProcs;
  r.channelPortProcs = &gChannelPortProcs;
  r.descriptorParameters = &gDescriptorParameters;
  r.sSPBasic = PluginSuiteBroker();
  gSetUpDone = true;
}

void ClearHostSetUp() { gSetUpDone = false; }

void DisposeFilterParameters() {
  FilterRecord& r = SFilterHost::Get().record;
  // The size is 0 for null and for a handle the table does not know, so a value the filter put
  // there itself is forgotten but not freed.
  if (filter_handles::Size(r.parameters) != 0) filter_handles::Free(r.parameters);
  r.parameters = nullptr;
}

int32_t AvailableSpace() {
  // The record's space fields are signed 32-bit, so larger amounts are reported as 2147483647.
  return static_cast<int32_t>(std::min<uint64_t>(platform::AvailableMemory(), 0x7FFFFFFF));
}

// Answers 1 when the filter should stop: Escape is held, the run is already cancelled, or an
// Escape key press waits in the queue. It does not set cancelFlag itself; ProgressProc does that
// with the answer.
Boolean AbortTest() {
  CAppBase* app = GetApp();
  if (app && app->IsKeyDown(platform::kKeyEscape)) return 1;
  const CPSFilter* filter = SFilterHost::Get().current;
  if (filter && filter->cancelFlag) return 1;
  platform::Message message;
  const platform::MessageFilter keys{0, platform::kMessageKeyDown, platform::kMessageKeyDown};
  // Catches a press that was released again before this call, which the key state above would
  // miss.
  if (platform::PeekMessage(message, keys, true) && message.wParam == platform::kKeyEscape)
    return 1;
  // Reached only when nothing asks to stop. The filter occupies this thread, so the application's
  // tick is run from here.
  sched_yield();
  if (app) app->RunTickNow();
  return 0;
}

// The bar is created at the first report, so a filter that reports nothing shows none; Run removes
// it when it closes the module. If the bar cannot be allocated, the cancel test still takes place.
void ProgressProc(int32_t done, int32_t total) {
  CPSFilter* filter = SFilterHost::Get().current;
  if (!filter) return;
  if (!filter->progress)
    filter->progress.reset(new (std::nothrow) tCProgress(total, filter->name, kProgressBar));
  if (filter->progress) filter->progress->SetPosition(done, total);
  if (AbortTest()) filter->cancelFlag = 1;
}

OSErr ColorServices(ColorServicesInfo* info) {
  if (!info || static_cast<uint32_t>(info->infoSize) < sizeof(ColorServicesInfo)) return paramErr;
  OSErr answer = noErr;
  // Other selectors change no colour and answer noErr.
  if (info->selector == plugIncolorServicesChooseColor) {
    if (!IsColourSpaceSuiteBound()) {
      answer = paramErr;
    } else {
      // Only the low byte of each component counts, so 0x1FF is read as 0xFF.
      const auto low = [info](int i) { return static_cast<uint32_t>(info->colorComponents[i]) & 0xFFu; };
      uint32_t rgb = low(0) << 16 | low(1) << 8 | low(2);
      const uint32_t initial = rgb;
      CWinWindow* owner = GetMainWindow();
      // The chooser works on rgb directly. When it returns false the initial colour is put back,
      // so a value changed meanwhile does not reach the filter.
      if (!platform::ChooseColour(owner ? static_cast<uint64_t>(owner->GetHandle()) : 0, rgb,
                                  CustomColours()))
        rgb = initial;
      info->colorComponents[0] = static_cast<int16_t>(rgb >> 16 & 0xFF);
      info->colorComponents[1] = static_cast<int16_t>(rgb >> 8 & 0xFF);
      info->colorComponents[2] = static_cast<int16_t>(rgb & 0xFF);
    }
  }
  info->resultGamutInfoValid = 0;
  return answer;
}

uint32_t* CustomColours() {
  // Kept between calls, so custom colours last until the process ends.
  static uint32_t colours[16] = {};
  return colours;
}

// Draws rect of the filter's pixels into the top left of out, with mask and overlay applied over a
// checkerboard. rect is in the coordinates of map->bounds; row and column only place the
// checkerboard. Samples are read as single bytes.
OSErr RenderPixelMap(const PSPixelMap* map, const VRect& rect, int32_t row, int32_t column,
                     CImage* out) {
  if (!map) return paramErr;
  const int32_t boundsWidth = map->bounds.right - map->bounds.left;
  // With no column step given, the next line divides by the width, which must then not be 0. A row
  // of 300 bytes over 100 columns gives a step of 3.
  if (map->colBytes == 0 && boundsWidth == 0) return paramErr;
  const int64_t colStep = map->colBytes ? map->colBytes : map->rowBytes / boundsWidth;
  // A plane step of 0 means interleaved samples, with the next plane one byte on.
  const int64_t planeStep = map->planeBytes ? map->planeBytes : 1;
  const int width = rect.right - rect.left;
  const int height = rect.bottom - rect.top;
  if (!out || width < 1 || height < 1) return memFullErr;
  CImNav nav(out);
  if (!nav.IsValid() || nav.GetWidth() < width || nav.GetHeight() < height) return memFullErr;
  // Bounds starting at row 10 and a rect starting at row 14 skip 4 rows. Mask and overlay use the
  // same offsets with their own steps.
  const int64_t rowOffset = rect.top - map->bounds.top;
  const int64_t columnOffset = rect.left - map->bounds.left;
  const auto* pixels = static_cast<const uint8_t*>(map->baseAddr) + map->rowBytes * rowOffset +
                       colStep * columnOffset;
  // Masks are looked at from version 1 and overlays from version 2, so these pointers are not read
  // from a record of a lower version.
  const PSPixelMask* mask = map->version >= 1 ? map->masks : nullptr;
  const PSPixelOverlay* overlay = map->version >= 2 ? map->pixelOverlays : nullptr;
  const uint8_t* maskRow = mask ? static_cast<const uint8_t*>(mask->maskData) +
                                      mask->rowBytes * rowOffset + mask->colBytes * columnOffset
                                : nullptr;
  const uint8_t* overlayRow =
      overlay ? static_cast<const uint8_t*>(overlay->data) + overlay->rowBytes * rowOffset +
                    overlay->colBytes * columnOffset
              : nullptr;
  for (int r = 0; r < height; ++r) {
    uint32_t* target = nav.GetRow(r);
    for (int c = 0; c < width; ++c) {
      // Squares of 4 by 4 pixels, counted from the target position, so neighbouring pieces drawn
      // in separate calls join without a break in the pattern. Columns 0 to 3 of row 0 are the
      // darker grey, 4 to 7 the lighter.
      const uint32_t background = ((column + c) ^ (row + r)) & 4 ? 0xFFF0F0F0u : 0xFFE0E0E0u;
      const uint8_t* p = pixels + map->rowBytes * r + colStep * c;
      // Image modes other than 3 and 1 keep this black.
      uint32_t colour = 0;
      if (map->imageMode == 3)
        colour = uint32_t{p[0]} << 16 | uint32_t{p[planeStep]} << 8 | p[2 * planeStep];
      else if (map->imageMode == 1)
        colour = uint32_t{p[0]} * 0x010101u;
      uint32_t a = 255;
      if (maskRow) {
        const uint32_t m = maskRow[mask->colBytes * c];
        // Description 4 is an inverted mask: 0 gives alpha 255 and 255 gives 0. Otherwise the mask
        // value becomes the alpha unchanged, since (255 + 1) * m >> 8 is m.
        a = mask->maskDescription == 4 ? ((256 - m) * a) >> 8 : ((a + 1) * m) >> 8;
      }
      if (overlayRow) {
        const uint32_t v = overlayRow[overlay->colBytes * c];
        // Algorithm 1 tints where the overlay value is high, the others where it is low.
        const uint32_t s = overlay->overlayAlgorithm == 1 ? v : 255 - v;
        const uint32_t key = uint32_t{overlay->opacity} << 24 | uint32_t{overlay->r} << 16 |
                             uint32_t{overlay->g} << 8 | overlay->b;
        // Opacity sits in the top byte and is scaled by (s + 1) / 256: opacity 128 gives 128 at s
        // = 255 and 64 at s = 127. The product still fits 32 bits at 255 and 256.
        const uint32_t A = (((key >> 8) * (s + 1)) >> 24) & 0xFFu;
        const uint32_t q = key & 0xFFFFFFu;
        // Full strength replaces the colour and zero leaves it. In between they blend, and the
        // alpha byte is stripped again for the last step.
        if (A == 255)
          colour = q;
        else if (A != 0 && q != colour)
          colour = BlendColour(colour, q, A) & 0xFFFFFFu;
      }
      target[c] = a == 0 ? background : a == 255 ? (0xFF000000u | colour)
                                                  : BlendColour(background, colour, a);
    }
    // These two pointers step on by row, while the pixel address is computed from r each time.
    if (maskRow) maskRow += mask->rowBytes;
    if (overlayRow) overlayRow += overlay->rowBytes;
  }
  return noErr;
}

OSErr DisplayPixels(const PSPixelMap* source, const VRect* rect, int32_t row, int32_t column,
                    void*) {
  if (!source || !rect) return paramErr;
  const int width = rect->right - rect->left;
  const int height = rect->bottom - rect->top;
  // An empty rectangle is a success here; RenderPixelMap would answer memFullErr for it.
  if (width < 1 || height < 1) return noErr;
  CImage shown(width, height);
  if (const OSErr result = RenderPixelMap(source, *rect, row, column, &shown)) return result;
  // Drawn into the main window's image where the filter asked, and shown.
  CWinWindow* window = GetMainWindow();
  CWindowBackdrop* backdrop = window ? window->GetBackdrop() : nullptr;
  CImNav target(backdrop ? backdrop->GetImage() : nullptr);
  CImNav from(&shown);
  if (!target.IsValid() || !from.IsValid()) return noErr;
  // Clipped to the window image. With column -10, width 100 and an image 50 wide, columns 0 to 49
  // are drawn and reading starts 10 pixels into the rendered row.
  const tCRect drawn(std::max(column, 0), std::max(row, 0),
                     std::min(column + width, target.GetWidth()),
                     std::min(row + height, target.GetHeight()));
  // A piece wholly to one side gives a negative width, which max turns into a copy of no bytes.
  for (int y = drawn.top; y < drawn.bottom; ++y)
    std::memcpy(target.GetRow(y) + drawn.left, from.GetRow(y - row) + (drawn.left - column),
                sizeof(uint32_t) * std::max(drawn.right - drawn.left, 0));
  if (drawn.right > drawn.left && drawn.bottom > drawn.top) window->CopyImageRects(&drawn, 1);
  return noErr;
}

// Lets a filter get its next rectangles inside one selector call, through the same step the
// continue loop uses. After a cancel the buffers are left alone and the filter is told to stop.
OSErr AdvanceState() {
  CPSFilter* filter = SFilterHost::Get().current;
  if (!filter) return paramErr;
  if (filter->cancelFlag) return userCanceledErr;
  return filter->PrepareRecordBuffers() ? memFullErr : noErr;
}
