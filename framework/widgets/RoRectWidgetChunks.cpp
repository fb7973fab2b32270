// Loading a rounded-rectangle widget from its data block.
#include "framework/base/MemFile.h"
#include "framework/widgets/LabelChunks.h"
#include "framework/widgets/RoRectWidget.h"
#include "framework/widgets/WidgetChunkTable.h"
#include "framework/widgets/WidgetDataBlock.h"

namespace {

// The array reference accepts only four-character literals with their terminator, so a tag of
// another length does not compile.
constexpr int32_t Tag(const char (&name)[5]) {
  return ChunkTag(name[0], name[1], name[2], name[3]);
}

// The corner chunks: 1 rounds the corner, any other value squares it.
struct SCornerChunk {
  int32_t tag;
  int corner;
  const char16_t* detail;
};
constexpr SCornerChunk kCorners[] = {
    {Tag("rctl"), SRoundedRectLook::kTopLeft, u"RoRectWidget rctl."},
    {Tag("rctr"), SRoundedRectLook::kTopRight, u"RoRectWidget rctr."},
    {Tag("rcbl"), SRoundedRectLook::kBottomLeft, u"RoRectWidget rcbl."},
    {Tag("rcbr"), SRoundedRectLook::kBottomRight, u"RoRectWidget rcbr."},
};

// A chunk holding one float, with the setter that takes it; a new length setting needs a row here
// and one in kChunks.
struct SLengthChunk {
  int32_t tag;
  int (CRoRectWidget::*set)(float, int, int);
  const char16_t* detail;
};
constexpr SLengthChunk kLengths[] = {
    {Tag("rrad"), &CRoRectWidget::SetRadius, u"RoRectWidget rrad."},
    {Tag("rbwd"), &CRoRectWidget::SetBorderWidth, u"RoRectWidget rbwd."},
    {Tag("rtbh"), &CRoRectWidget::SetTopBarHeight, u"RoRectWidget rtbh."},
};

// The letter must agree with the type ParseDataChunk reads: "f" for the tags read as a float, "i"
// for those read as a 32-bit integer.
constexpr SWidgetChunkSpec kChunks[] = {
    {Tag("rrad"), "f"}, {Tag("rbwd"), "f"}, {Tag("rtbh"), "f"}, {Tag("rbcl"), "i"},
    {Tag("rctl"), "i"}, {Tag("rctr"), "i"}, {Tag("rcbl"), "i"}, {Tag("rcbr"), "i"},
};

}  // namespace

// The table is built on the first call and links to the composite widget's, skipping the image
// widget's just as ParseDataChunk does.
const SWidgetChunkTable& CRoRectWidget::DataChunks() {
  static const SWidgetChunkTable table{kChunks, &CCoWidget::DataChunks()};
  return table;
}

// Looks for the tag among the corners, then the lengths, then the border colour, and passes an
// unknown one to the composite widget. A failed read returns its code before any setting changes.
int CRoRectWidget::ParseDataChunk(int32_t tag, tCMemFile* chunk, CWidgetDataHolder& holder) {
  for (const SCornerChunk& corner : kCorners) {
    if (corner.tag != tag) continue;
    int32_t round = 0;
    if (const int read = label_chunks::Checked(chunk->ReadExactValue(&round), corner.detail))
      return read;
    // Each corner chunk touches its own corner only, so their order does not matter. Rebuild and
    // present are 0, as nothing needs drawing while the block is still being read.
    return round == 1 ? AddCorners(corner.corner, 0, 0) : RemoveCorners(corner.corner, 0, 0);
  }
  for (const SLengthChunk& length : kLengths) {
    if (length.tag != tag) continue;
    float value = 0;
    if (const int read = label_chunks::Checked(chunk->ReadExactValue(&value), length.detail))
      return read;
    // Calls the setter through its member pointer, which still reaches an override in a derived
    // class.
    return (this->*length.set)(value, 0, 0);
  }
  if (tag != Tag("rbcl")) return CCoWidget::ParseDataChunk(tag, chunk, holder);
  int32_t colour = 0;
  if (const int read = label_chunks::Checked(chunk->ReadExactValue(&colour), u"RoRectWidget rbcl."))
    return read;
  // The cast keeps the bits: a stored -1 becomes 0xFFFFFFFF.
  return SetBorderColour(static_cast<uint32_t>(colour), 0, 0);
}

// Runs after the chunks have been stored, so the picture is first sized with the loaded settings
// in place.
int CRoRectWidget::FinishDataBlock(CWidgetDataHolder& /*holder*/, tCStream* /*file*/) {
  return UpdateLayout(0);
}

CRoRectWidget* CRoRectWidget::CreateFromResource(int id, tCStream* file,
                                                 tCResourceDirectory* directory) {
  return CreateLoadedWidget<CRoRectWidget>(id, file, directory);
}

CRoRectWidget* CRoRectWidget::CreateFromResourceName(const tCString& name, tCStream* file,
                                                     tCResourceDirectory* directory) {
  return CreateLoadedWidget<CRoRectWidget>(name, file, directory);
}
