#pragma once
#include <cstdint>
#include <memory>
#include <vector>

#include "framework/base/Geometry.h"
#include "framework/base/WideString.h"
#include "plugins/ChannelDesc.h"
#include "plugins/LayerDesc.h"

class CPSFilterImageBuffer;

// The host's channel descriptor: the published record a filter receives
// (its address is what the filter sees), the channel's names, its port
// identity and, for a port the filter made itself, the pixels. The port
// token of the record is this object.
class CPSChannelDesc {
 public:
  // Port identities: (layer part << 8) | channel part.
  static constexpr uint32_t kMergedLayer = 0xFFFFFFu;
  static constexpr uint32_t kCreatedLayer = 0xFFFFFEu;
  static constexpr uint32_t kTransparencyChannel = 0xFEu;
  static constexpr uint32_t kSelectionChannel = 0xFDu;
  static constexpr int kMaxAnsiName = 254;

  CPSChannelDesc();
  virtual ~CPSChannelDesc();
  CPSChannelDesc(const CPSChannelDesc&) = delete;
  CPSChannelDesc& operator=(const CPSChannelDesc&) = delete;

  // The record for a channel of the rectangle (left, top, right, bottom);
  // a created port gets its own zeroed buffer. 0; 6 for a created port of
  // a depth other than 8 or 16; 5 or the buffer's failure.
  int Init(const tCRect& rect, int depth, int channelType, uint32_t portId, int readOnly,
           const tChar* name);
  void SetName(const tChar* name);

  uint32_t LayerPart() const { return portId >> 8; }
  uint32_t ChannelPart() const { return portId & 0xFFu; }
  static CPSChannelDesc* FromRecord(const ReadChannelDesc* record);

  ReadChannelDesc desc;
  tCString name;
  char ansiName[256] = {};
  uint32_t portId = 0xFFFFFFFFu;
  std::unique_ptr<CPSFilterImageBuffer> buffer;
};

// The channel layouts a run can report, by bits per pixel and per channel:
// how many colour channels a list has and whether a transparency follows.
struct SChannelLayout {
  int colours = 0;  // 0, 1 gray or 3 red, green, blue
  bool transparency = false;
  static SChannelLayout Of(int bitsPerPixel, int bitsPerChannel);
};

// The merged image's channels, read-only, with the merged transparency.
struct SMergedChannels {
  std::vector<std::unique_ptr<CPSChannelDesc>> colours;
  CPSChannelDesc alpha;
};
int BuildMergedChannelDescs(SMergedChannels& merged, int bitsPerPixel, int bitsPerChannel,
                            const tCRect& document, int depth);

// One layer as a filter sees it: the published record, the layer's names,
// its colour channels and its transparency.
struct SPSLayerDesc {
  SPSLayerDesc();
  SPSLayerDesc(const SPSLayerDesc&) = delete;
  SPSLayerDesc& operator=(const SPSLayerDesc&) = delete;

  // Its channels are writable only for the target layer.
  int Build(int bitsPerPixel, int bitsPerChannel, int layerIndex, int targetIndex, int pixelLayer,
            const tChar* layerName, const tCRect& document, int depth);
  void SetName(const tChar* layerName);

  ReadLayerDesc desc;
  tCString name;
  char ansiName[256] = {};
  std::vector<std::unique_ptr<CPSChannelDesc>> channels;
  CPSChannelDesc transparency;
};
