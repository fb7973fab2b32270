// The layered PSD export of a painting.

#include "document/PsdLayeredWrite.h"

#include <cmath>
#include <cstdint>
#include <memory>
#include <new>
#include <string>
#include <vector>

#include "document/CompositeForFile.h"
#include "document/PaintingHost.h"
#include "document/PsdBlendKeys.h"
#include "document/PsdBytes.h"
#include "document/PsdChannelRows.h"
#include "document/PsdFlatLayer.h"
#include "document/PsdHeader.h"
#include "document/PsdIO.h"
#include "document/PsdImageResources.h"
#include "document/PsdTypeTool.h"
#include "framework/base/MemFile.h"
#include "framework/base/Result.h"
#include "framework/imaging/ImNav.h"
#include "framework/imaging/Image.h"
#include "paint/Layer.h"
#include "paint/cells/PaintCellNav.h"
#include "paint/layers/LayerKinds.h"
#include "paint/layers/LayerManager.h"
#include "paint/textlayer/TextLayer.h"

namespace {

// Turns the host's layer stack into the bytes of a layered PSD, front to back on one stream. The
// stack is first flattened into a list of record sources, which then drives two passes in the same
// order: a header record for each source, then the pixels of each. Lengths not known in advance
// are written as 0 and patched once their data is out, so the stream must be able to seek back.
// The host's composite is borrowed meanwhile for the image resources and the closing merged image,
// and every step hands the first nonzero result code straight up.
constexpr uint8_t kVisibleFlags = 8;
constexpr uint8_t kHiddenFlag = 2;
constexpr int kMostNameBytes = 255;
constexpr uint32_t kUnicodeNameKey = PsdKey('l', 'u', 'n', 'i');
constexpr uint32_t kSectionKey = PsdKey('l', 's', 'c', 't');
constexpr char16_t kPaperName[] = u"Paper";
constexpr int64_t kMostSectionBytes = int64_t{UINT32_MAX};

// One record of the file: a layer of the stack, or the paper (no layer).
struct SRecordSource {
  // Borrowed from the layer manager: the stack must not change between collecting the sources and
  // drawing them.
  CLayerBase* layer = nullptr;
  tCString name;
  uint32_t key = 0;
  uint8_t opacity = 255;
  uint8_t flags = kVisibleFlags;
  // 0 writes no section divider block; for group entries it is the layer's kind.
  uint32_t sectionType = 0;
};

uint8_t OpacityByte(float opacity) {
  // Rounds to nearest, so 0.5 gives 127.5 and becomes 128. A value outside 0 to 1 is clamped
  // first, and NaN ends as 0 because fmax returns its other argument.
  return static_cast<uint8_t>(std::lround(std::fmin(std::fmax(opacity, 0.0f), 1.0f) * 255.0f));
}

// The name as UTF-8, cut within 255 bytes at a character's first byte.
std::string NameBytes(const tCString& name) {
  std::string bytes = name.ToNarrow();
  if (bytes.size() <= kMostNameBytes) return bytes;
  // Continuation bytes look like 10xxxxxx; stepping back over them drops a split character whole.
  // With 200 two-byte characters, byte 255 is a second half, so the cut moves to 254 and 127
  // characters remain. The full name still goes out in the Unicode block.
  size_t cut = kMostNameBytes;
  while (cut > 0 && (static_cast<uint8_t>(bytes[cut]) & 0xC0) == 0x80) --cut;
  bytes.resize(cut);
  return bytes;
}

SRecordSource SourceOf(CLayerBase* layer) {
  SRecordSource source;
  source.layer = layer;
  source.name = layer->GetName();
  if (source.name.IsEmpty()) source.name = tCString(u" ");
  source.key = PsdBlendKeyForMode(layer->GetBlendMode());
  source.opacity = OpacityByte(layer->GetOpacity());
  // The value 8 is set either way, so a hidden layer is written as 10; the import looks only at
  // the 2.
  source.flags = layer->IsVisible() ? kVisibleFlags : kVisibleFlags | kHiddenFlag;
  if (layer_kinds::IsGroupEntry(layer->GetKind()))
    source.sectionType = static_cast<uint32_t>(layer->GetKind());
  // The kind number itself goes into the file as the divider type, and the import turns it back
  // into a kind, so renumbering the group kinds would change what files mean.
  return source;
}

// A text layer's type-tool block: the one its file carried while the text
// is as it came, else a new one of its text, at its anchor and turn. A text
// the block cannot hold is left to the pixels and counted.
int WriteTypeTool(tCStream* data, CTextLayer* text, int* textsAsPixels) {
  // The kept bytes go out unchanged and nothing is added around them, so they have to be a
  // complete block already.
  if (tCMemFile* kept = text->GetKeptPsdBlock())
    return data->Write(kept->GetData(), static_cast<int>(kept->GetDataSize()));
  CRichText& content = text->GetWidget().GetRichText();
  if (content.text.GetLength() == 0) return kResultSuccess;
  tCPsdIO::CLayerRecord record;
  record.textData = std::make_unique<PsdTextData>();
  record.textData->text = content;
  const tCPointF anchor = text->GetPsdAnchor();
  record.textData->x = anchor.x;
  record.textData->y = anchor.y;
  record.textData->rotation = text->GetTextRotation();
  // Both forms: current readers show the descriptor form, older ones the other.
  tCMemFile block;
  // This form is built in memory before anything reaches data: when the text is refused, neither
  // form has been written and the record stays well formed. The descriptor form then goes out
  // ahead of it.
  const int result = PsdWriteTypeTool(&block, record);
  if (result == kResultBadParameter) {
    if (textsAsPixels) ++*textsAsPixels;
    return kResultSuccess;
  }
  if (result) return result;
  if (const int written = PsdWriteTypeToolDescriptor(data, record)) return written;
  return data->Write(block.GetData(), static_cast<int>(block.GetDataSize()));
}

// Mask and blending ranges (both empty), the name padded to a multiple of
// 4 bytes with its length byte, the Unicode name and, for group entries,
// the section divider.
int WriteExtraData(tCStream* data, const SRecordSource& source, int* textsAsPixels) {
  const std::string bytes = NameBytes(source.name);
  const int n = static_cast<int>(bytes.size());
  const uint8_t zeros[3] = {};
  const std::u16string_view units = source.name.View();
  // A braced list is evaluated left to right, so the writes happen in file order. All of them run
  // even after one fails; the loop below then returns the first failure. For the padding, a name
  // of 5 bytes takes 6 with its length byte and gets 2 zeros, while one of 3 bytes fills 4 exactly
  // and gets none.
  const int results[] = {
      PsdWriteUInt32(data, 0),
      PsdWriteUInt32(data, 0),
      data->WriteUInt8(static_cast<uint8_t>(n)),
      n ? data->Write(bytes.data(), n) : kResultSuccess,
      data->Write(zeros, ((n + 4) & ~3) - (n + 1)),
      PsdWriteUInt32(data, kPsdBlockSignature),
      PsdWriteUInt32(data, kUnicodeNameKey),
      PsdWriteUInt32(data, static_cast<uint32_t>(4 + 2 * units.size())),
      PsdWriteUInt32(data, static_cast<uint32_t>(units.size())),
  };
  for (const int result : results)
    if (result) return result;
  for (const char16_t unit : units)
    if (const int result = PsdWriteUInt16(data, unit)) return result;
  // The paper has no layer; the cast of its null pointer gives null, so it ends here without a
  // further block.
  if (auto* text = dynamic_cast<CTextLayer*>(source.layer))
    return WriteTypeTool(data, text, textsAsPixels);
  if (!source.sectionType) return kResultSuccess;
  const int section[] = {
      PsdWriteUInt32(data, kPsdBlockSignature), PsdWriteUInt32(data, kSectionKey),
      PsdWriteUInt32(data, 12),                 PsdWriteUInt32(data, source.sectionType),
      PsdWriteUInt32(data, kPsdBlockSignature), PsdWriteUInt32(data, source.key),
  };
  for (const int result : section)
    if (result) return result;
  return kResultSuccess;
}

// The record over the whole canvas; its channel lengths are written as 0
// and their places kept in the record for the data that follows.
int WriteLayerRecord(tCStream* stream, const SRecordSource& source, tCPoint size,
                     tCPsdIO::CLayerRecord* record, int* textsAsPixels) {
  const int32_t bounds[] = {0, 0, size.y, size.x};  // top, left, bottom, right
  for (const int32_t side : bounds)
    if (const int result = PsdWriteInt32(stream, side)) return result;
  if (const int result = PsdWriteUInt16(stream, 4)) return result;
  if (record->channels.SetSize(4)) return kResultOutOfMemory;
  for (int k = 0; k < 4; ++k) {
    PsdChannelInfo& channel = record->channels[k];
    // Ids run -1, 0, 1, 2: transparency, red, green, blue.
    channel.id = static_cast<int16_t>(k - 1);
    if (const int result = PsdWriteInt16(stream, channel.id)) return result;
    // Taken just before the placeholder, so it points at the length to be filled in when
    // PsdWriteLayerChannels gets this same record.
    channel.lengthPosition = stream->GetPosition();
    if (const int result = PsdWriteUInt32(stream, 0)) return result;
  }
  const uint8_t fields[] = {source.opacity, 0, source.flags, 0};
  // Gathered in memory first because its length stands ahead of it in the record.
  tCMemFile extra;
  if (const int result = WriteExtraData(&extra, source, textsAsPixels)) return result;
  const int64_t extraSize = extra.GetDataSize();
  const int results[] = {
      PsdWriteUInt32(stream, kPsdBlockSignature),
      PsdWriteUInt32(stream, source.key),
      stream->Write(fields, sizeof fields),
      PsdWriteUInt32(stream, static_cast<uint32_t>(extraSize)),
      stream->Write(extra.GetData(), static_cast<int>(extraSize)),
  };
  for (const int result : results)
    if (result) return result;
  return kResultSuccess;
}

// The record's pixels in the scratch image: the paper's colour, a layer's
// cell colours, nothing for a group entry.
void DrawRecord(const SRecordSource& source, uint32_t paperColour, CImNav& pixels) {
  if (!source.layer) {
    pixels.Fill(paperColour | 0xFF000000u);
    return;
  }
  // The scratch still holds the previous record's pixels, which a group entry or a layer without
  // paint would otherwise write as its own.
  pixels.Fill(0);
  auto* paint = dynamic_cast<CLayer*>(source.layer);
  if (!paint || !source.layer->HasPaint()) return;
  CPaintCellNav cells(paint->GetPaintCellMap());
  cells.CopyColoursTo(pixels);
  cells.ReleaseTiles();
}

int PatchLength(tCStream* stream, int64_t field) {
  // Expects the stream at the section's end and returns it there. The length leaves out its own 4
  // bytes: a field at 100 with the end at 204 gets 100. A length beyond 32 bits is refused rather
  // than truncated.
  const int64_t end = stream->GetPosition();
  if (end - field - 4 > kMostSectionBytes) return kResultBadParameter;
  if (const int result = stream->SetPosition(field)) return result;
  if (const int result = PsdWriteUInt32(stream, static_cast<uint32_t>(end - field - 4)))
    return result;
  return stream->SetPosition(end);
}

std::vector<SRecordSource> RecordSources(CLayerManager& layers) {
  std::vector<SRecordSource> sources;
  const int count = layers.GetLayerCount();
  CLayerBase* bottom = layers.GetLayer(0);
  // The paper goes first, as the lowest record, and counts towards the record limit like any
  // layer.
  if (layers.GetOpacity() > 0.0f && bottom && bottom->HasPaint()) {
    SRecordSource paper;
    paper.name = tCString(kPaperName);
    paper.key = PsdBlendKeyForMode(0);
    paper.opacity = OpacityByte(layers.GetOpacity());
    sources.push_back(paper);
  }
  for (int i = 0; i < count; ++i)
    if (CLayerBase* layer = layers.GetLayer(i)) sources.push_back(SourceOf(layer));
  return sources;
}

int WriteLayerSection(tCStream* stream, CLayerManager& layers, tCPoint size,
                      const std::vector<SRecordSource>& sources, int* textsAsPixels) {
  const int64_t sectionField = stream->GetPosition();
  if (const int result = PsdWriteUInt32(stream, 0)) return result;
  const int64_t layerInfoField = stream->GetPosition();
  if (const int result = PsdWriteUInt32(stream, 0)) return result;
  // The cast holds only because the caller has already refused more than kPsdMostLayers sources.
  if (const int result = PsdWriteInt16(stream, static_cast<int16_t>(sources.size()))) return result;
  // Sized once and indexed like sources: the first pass stores the length positions here and the
  // second pass uses them.
  std::vector<tCPsdIO::CLayerRecord> records(sources.size());
  for (size_t i = 0; i < sources.size(); ++i)
    if (const int result = WriteLayerRecord(stream, sources[i], size, &records[i], textsAsPixels))
      return result;
  // One canvas-sized image serves every record in turn.
  CImage scratch(size.x, size.y);
  CImNav pixels(&scratch);
  if (!scratch.HasPixels() || !pixels.IsValid()) return kResultOutOfMemory;
  for (size_t i = 0; i < sources.size(); ++i) {
    DrawRecord(sources[i], layers.GetPaperColour(), pixels);
    if (const int result = PsdWriteLayerChannels(stream, pixels, &records[i])) return result;
  }
  // The inner length is closed before the mask field and the outer one after it. With 1000 bytes
  // of layer info, the inner length is 1000 and the outer 1008, for the inner field, the data and
  // the mask's 4 bytes.
  if (const int result = PatchLength(stream, layerInfoField)) return result;
  if (const int result = PsdWriteUInt32(stream, 0)) return result;  // global layer mask
  return PatchLength(stream, sectionField);
}

// The composite's red, green and blue planes, raw.
int WriteMergedImage(tCStream* stream, const CImNav& composite) {
  if (const int result = PsdWriteUInt16(stream, 0)) return result;
  // Planes follow one another whole, all red rows before the first green one, matching the 3
  // channels the header announces.
  for (const int channel : {kPsdChannelRed, kPsdChannelGreen, kPsdChannelBlue})
    if (const int result = tCPsdChannelRows(composite, channel).WriteRows(stream, 0))
      return result;
  return kResultSuccess;
}

PsdResolutionInfo ResolutionOf(float dotsPerInch) {
  PsdResolutionInfo info;
  // 16.16 fixed point: 300 dpi becomes 19660800. Zero, negative, NaN and values from 32768 up fail
  // the range test below and are written as 72 dpi.
  const double fixed = std::trunc(double{dotsPerInch} * 65536.0);
  info.horizontalResolution = info.verticalResolution =
      fixed >= 1.0 && fixed <= INT32_MAX ? static_cast<int32_t>(fixed) : 72 << 16;
  return info;
}

// The composite is the host's display image, rendered for the file (the
// merged image has no alpha channel); it is rendered again for the display
// however the export ends.
class CCompositeLoan {
 public:
  explicit CCompositeLoan(CPaintingHost* host)
      : m_host(host), m_image(RenderCompositeForFile(host, false)) {}
  // Runs on every return after the loan is made, including when rendering gave no image.
  ~CCompositeLoan() { m_host->RestoreComposite(); }
  // A copy would restore the composite a second time, possibly while the first loan is still in
  // use.
  CCompositeLoan(const CCompositeLoan&) = delete;
  CCompositeLoan& operator=(const CCompositeLoan&) = delete;
  CImage* Get() const { return m_image; }

 private:
  CPaintingHost* m_host;
  CImage* m_image;
};

}  // namespace

int PsdWriteLayeredPainting(tCStream* stream, CPaintingHost* host, int* textsAsPixels) {
  if (!stream || !host) return kResultBadParameter;
  if (textsAsPixels) *textsAsPixels = 0;
  CLayerManager* layers = host->GetLayerManager();
  if (!layers) return kResultBadParameter;
  const tCPoint size = host->GetPaintingSize();
  if (size.x < 1 || size.y < 1 || size.x > kPsdMaxSide || size.y > kPsdMaxSide)
    return kResultBadParameter;
  const std::vector<SRecordSource> sources = RecordSources(*layers);
  if (sources.size() > kPsdMostLayers) return kResultBadParameter;
  // Must outlive the last use of merged, which reads this image's pixels; the restore comes only
  // when the function returns.
  const CCompositeLoan composite(host);
  CImage* image = composite.Get();
  // The header and the layer records use the painting's size, so a composite of another size would
  // give planes that do not match them.
  if (!image || !image->HasPixels() || image->GetWidth() != size.x || image->GetHeight() != size.y)
    return kResultOutOfMemory;
  const CImNav merged(image);
  if (!merged.IsValid()) return kResultOutOfMemory;
  const PsdResolutionInfo resolution = ResolutionOf(host->GetSettings().resolution);
  // The 3 channels describe the merged image alone; each layer record states its own 4.
  const PsdHeader header{3, size.y, size.x, 8, kPsdModeRgb};
  if (const int result = PsdWriteHeader(stream, header)) return result;
  if (const int result = PsdWriteUInt32(stream, 0)) return result;  // colour mode data
  if (const int result = PsdWriteImageResources(stream, image, &resolution)) return result;
  if (const int result = WriteLayerSection(stream, *layers, size, sources, textsAsPixels))
    return result;
  return WriteMergedImage(stream, merged);
}
