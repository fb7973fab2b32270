/*
 * Builds the linked channel descriptors a filter sees for a layer or for the merged image. The
 * transparency channel is set up first, then the colour channels, whose number and kind follow
 * from the pixel format. Each descriptor carries its own object as readPort, and FromRecord uses
 * that to get back from a record to the object. Links and names are plain pointers into these
 * objects, so they must stay alive and in place while a filter holds the records.
 */
#include "plugins/PSChannelDesc.h"

#include <algorithm>
#include <cstddef>
#include <cstring>
#include <new>
#include <string>

#include "framework/base/Result.h"
#include "plugins/PSFilterImageBuffer.h"

namespace {

constexpr int kTileSize = 256;
constexpr int kGrayType = 0;
constexpr int kRedType = 1;

// A coordinate as the record keeps it: narrowed to 16 bits and back.
int32_t Narrowed(int value) { return static_cast<int16_t>(value); }

void CopyAnsi(const tCString& text, char (&out)[256]) {
  out[0] = 0;
  if (text.IsEmpty()) return;
  const std::string narrow = text.ToNarrow();
  // The least of the three lengths is copied, so the read stays inside the narrow text.
  // kMaxAnsiName must stay below 256 to leave room for the closing zero.
  const size_t count = std::min<size_t>(
      {narrow.size(), static_cast<size_t>(text.GetLength()), CPSChannelDesc::kMaxAnsiName});
  std::memcpy(out, narrow.data(), count);
  out[count] = 0;
}

const tChar* ColourName(int colours, int i) {
  static constexpr const tChar* kNames[] = {u"Red", u"Green", u"Blue"};
  return colours == 1 ? u"Gray" : kNames[i];
}

// Sizes the list to the count and sets each channel up.
int BuildColours(std::vector<std::unique_ptr<CPSChannelDesc>>& list, int colours,
                 uint32_t layerPart, int readOnly, const tCRect& document, int depth) {
  // Channels from an earlier build are reused and surplus ones freed. The list holds pointers, so
  // growing it does not move the descriptors that others link to.
  list.resize(static_cast<size_t>(colours));
  for (int i = 0; i < colours; ++i) {
    if (!list[i]) list[i].reset(new (std::nothrow) CPSChannelDesc());
    if (!list[i]) return kResultOutOfMemory;
    // One colour gives type 0; three give 1, 2 and 3 for red, green and blue.
    const int type = colours == 1 ? kGrayType : kRedType + i;
    // The id holds the layer above the low eight bits and the channel within them: layer 5,
    // channel 2 gives 0x502.
    if (const int result = list[i]->Init(document, depth, type, layerPart << 8 | uint32_t(i),
                                         readOnly, ColourName(colours, i)))
      return result;
    // Linked only after both channels are set up, because Init clears next.
    if (i > 0) list[i - 1]->desc.next = &list[i]->desc;
  }
  return 0;
}

}  // namespace

CPSChannelDesc::CPSChannelDesc() = default;
CPSChannelDesc::~CPSChannelDesc() = default;

CPSChannelDesc* CPSChannelDesc::FromRecord(const ReadChannelDesc* record) {
  // The cast is valid only for records set up by Init, which stores this in readPort.
  return record ? static_cast<CPSChannelDesc*>(record->readPort) : nullptr;
}

int CPSChannelDesc::Init(const tCRect& rect, int depth, int channelType, uint32_t id, int readOnly,
                         const tChar* text) {
  desc = ReadChannelDesc();
  portId = id;
  desc.minVersion = 0;
  desc.maxVersion = 3;
  desc.readPort = this;
  // Edges beyond 16 bits wrap, so 40000 becomes -25536, as in the filter record.
  desc.bounds = {Narrowed(rect.left), Narrowed(rect.top), Narrowed(rect.right),
                 Narrowed(rect.bottom)};
  desc.depth = depth;
  desc.tileSize = {kTileSize, kTileSize};
  desc.target = 1;
  desc.shown = 1;
  desc.channelType = static_cast<int16_t>(channelType);
  // A null write port marks the channel as read-only; merged channels get none whatever the caller
  // passes.
  desc.writePort = LayerPart() != kMergedLayer && !readOnly ? this : nullptr;
  SetName(text);
  // Only channels of a created layer own pixels, so the depth check and the buffer below do not
  // concern the others.
  if (LayerPart() != kCreatedLayer) return 0;
  if (depth != 8 && depth != 16) return kResultBadParameter;
  buffer.reset(new (std::nothrow) CPSFilterImageBuffer());
  if (!buffer) return kResultOutOfMemory;
  // Depth 8 takes one byte per sample and 16 takes two. The size comes from the narrowed bounds,
  // so the buffer matches what the filter is told.
  return buffer->Allocate(desc.bounds.right - desc.bounds.left,
                          desc.bounds.bottom - desc.bounds.top, 1, depth / 8, depth == 8 ? 0 : 1);
}

void CPSChannelDesc::SetName(const tChar* text) {
  name = text ? text : u"";
  // Points into the name's own text, so it must be set again whenever the name changes.
  desc.unicodeName = reinterpret_cast<const uint16_t*>(name.GetText());
  CopyAnsi(name, ansiName);
  desc.name = ansiName;
}

SChannelLayout SChannelLayout::Of(int bitsPerPixel, int bitsPerChannel) {
  switch (bitsPerPixel) {
    case 8:
      return {1, true};
    case 16:
      return {1, false};
    case 32:
      // At 32 bits per pixel the channel depth decides: 8-bit channels mean three colours,
      // otherwise one, with transparency in both cases.
      return bitsPerChannel == 8 ? SChannelLayout{3, true} : SChannelLayout{1, true};
    case 64:
      return {3, true};
    default:
      // An unknown format gives no colours, and the callers must cope with an empty list.
      return {0, true};
  }
}

int BuildMergedChannelDescs(SMergedChannels& merged, int bitsPerPixel, int bitsPerChannel,
                            const tCRect& document, int depth) {
  const uint32_t layer = CPSChannelDesc::kMergedLayer;
  if (const int result =
          merged.alpha.Init(document, depth, kGrayType,
                            layer << 8 | CPSChannelDesc::kTransparencyChannel, 1, u"Alpha"))
    return result;
  const SChannelLayout layout = SChannelLayout::Of(bitsPerPixel, bitsPerChannel);
  if (const int result = BuildColours(merged.colours, layout.colours, layer, 1, document, depth))
    return result;
  // Transparency ends the merged chain, for example red, green, blue, alpha. Calling back() on an
  // empty list would be undefined, hence the second test.
  if (layout.transparency && !merged.colours.empty())
    merged.colours.back()->desc.next = &merged.alpha.desc;
  return 0;
}

// Points both names at empty text, so a layer not yet built has no null name.
SPSLayerDesc::SPSLayerDesc() { SetName(nullptr); }

void SPSLayerDesc::SetName(const tChar* text) {
  name = text ? text : u"";
  desc.unicodeName = reinterpret_cast<const uint16_t*>(name.GetText());
  CopyAnsi(name, ansiName);
  desc.name = ansiName;
}

int SPSLayerDesc::Build(int bitsPerPixel, int bitsPerChannel, int layerIndex, int targetIndex,
                        int pixelLayer, const tChar* layerName, const tCRect& document, int depth) {
  // Keeps 24 bits so that the shift by eight loses nothing; index -1 becomes 0xFFFFFF.
  const uint32_t layer = static_cast<uint32_t>(layerIndex) & 0xFFFFFFu;
  // Only the target layer's channels can be written.
  const int readOnly = layerIndex == targetIndex ? 0 : 1;
  if (const int result =
          transparency.Init(document, depth, kGrayType,
                            layer << 8 | CPSChannelDesc::kTransparencyChannel, readOnly, u"Alpha"))
    return result;
  const SChannelLayout layout = SChannelLayout::Of(bitsPerPixel, bitsPerChannel);
  if (const int result = BuildColours(channels, layout.colours, layer, readOnly, document, depth))
    return result;
  desc.minVersion = 0;
  desc.maxVersion = 1;
  desc.next = nullptr;
  // Without colours the transparency channel stands in, so the list is not null. Unlike in the
  // merged image, it is not chained behind the colours.
  desc.compositeChannels = channels.empty() ? &transparency.desc : &channels.front()->desc;
  desc.transparencyChannel = layout.transparency ? &transparency.desc : nullptr;
  desc.layerMask = nullptr;
  desc.sheetId = layerIndex;
  desc.pixelBased = static_cast<char>(pixelLayer);
  SetName(layerName);
  return 0;
}
