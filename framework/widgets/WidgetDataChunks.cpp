// The chunks every widget's data block may carry.
#include <cstring>
#include <string>

#include "framework/base/ErrorReporter.h"
#include "framework/base/MemFile.h"
#include "framework/base/Result.h"
#include "framework/widgets/WidgetChunkTable.h"
#include "framework/widgets/WidgetDataBlock.h"
#include "platform/NumberText.h"

namespace {

// The reference to an array of five takes exactly four characters and the terminator, so a tag of
// another length does not compile. Being constexpr, it can serve as a case label.
constexpr int32_t Tag(const char (&name)[5]) { return ChunkTag(name[0], name[1], name[2], name[3]); }

// The int chunks that switch an event kind: 1 enables it, any other value
// disables it.
struct SEventChunk {
  int32_t tag;
  WidgetEventMask bit;
};
// The down and up chunks of a key or button share one bit, so the later of the two in a block
// decides: 'lbdn' 1 followed by 'lbup' 0 leaves the left button's events disabled.
constexpr SEventChunk kEventChunks[] = {
    {Tag("hrtb"), kEventTick},        {Tag("kydn"), kEventKey},         {Tag("kyup"), kEventKey},
    {Tag("lbdn"), kEventLeftButton},  {Tag("lbup"), kEventLeftButton},  {Tag("mbdn"), kEventMiddleButton},
    {Tag("mbup"), kEventMiddleButton}, {Tag("msmv"), kEventMouseMove},  {Tag("mswh"), kEventWheel},
    {Tag("rbdn"), kEventRightButton}, {Tag("rbup"), kEventRightButton}, {Tag("timr"), kEventTimer},
};

// Read and not applied.
constexpr int32_t kIgnoredChunks[] = {Tag("autt"), Tag("tfpt"), Tag("ttrg"), Tag("ttrt")};

// The rows stand in ascending tag order; a new one belongs at its sorted place. In ParseDataChunk
// a tag with no row fails, and an 'f' field sends the value to ApplyFloatChunk; the 'h' and 's'
// rows are picked out there by tag.
constexpr SWidgetChunkSpec kChunks[] = {
    {Tag("actv"), "i"}, {Tag("autt"), "i"}, {Tag("focs"), "i"}, {Tag("hier"), "h"},
    {Tag("hrtb"), "i"}, {Tag("kydn"), "i"}, {Tag("kyup"), "i"}, {Tag("lbdn"), "i"},
    {Tag("lbup"), "i"}, {Tag("mbdn"), "i"}, {Tag("mbup"), "i"}, {Tag("msmv"), "i"},
    {Tag("mswh"), "i"}, {Tag("oblt"), "i"}, {Tag("opac"), "i"}, {Tag("opct"), "i"},
    {Tag("prop"), "i"}, {Tag("rbdn"), "i"}, {Tag("rbup"), "i"}, {Tag("sipr"), "i"},
    {Tag("tfpt"), "i"}, {Tag("timr"), "i"}, {Tag("ttrg"), "i"}, {Tag("ttrt"), "i"},
    {Tag("usrd"), "s"}, {Tag("vsbl"), "i"}, {Tag("xcnt"), "i"}, {Tag("xgrd"), "i"},
    {Tag("xpos"), "f"}, {Tag("xpsd"), "i"}, {Tag("xpsr"), "i"}, {Tag("xsiz"), "f"},
    {Tag("xszr"), "i"}, {Tag("ycnt"), "i"}, {Tag("ygrd"), "i"}, {Tag("ypos"), "f"},
    {Tag("ypsd"), "i"}, {Tag("ypsr"), "i"}, {Tag("ysiz"), "f"}, {Tag("yszr"), "i"},
};
constexpr SWidgetChunkTable kTable{kChunks, nullptr};

// Answers the result it was given, so a caller can report and return in one statement; the
// reporter gets the fixed read-failed code instead of this result.
int Report(const tCString& detail, int result) {
  ReportError(kResultResourceReadFailed, detail);
  return result;
}

// "Widget " and the tag and a full stop, the text of most chunks' failures.
tCString ChunkDetail(int32_t tag) {
  char16_t text[] = u"Widget ????.";
  // The tag's highest byte goes first, into text[7], just after the seven characters of "Widget ".
  // The tag 0x6F706163 gives "Widget opac.".
  for (int i = 0; i < 4; ++i) text[7 + i] = static_cast<char16_t>((tag >> (24 - 8 * i)) & 0xFF);
  return tCString(text);
}

// The width (height) mode of 'xszr' ('yszr').
void ApplySizeMode(SWidgetAxis& axis, int32_t mode) {
  // Both flags are written on every call, so they are never set together, and a mode other than 1
  // or 2 clears both.
  axis.sizeRelative = mode == 1;
  axis.sizeFromParent = mode == 2;
}

// "index|kind|value" into one user value; kind is "int" or "real", the
// value of a real stored as the float's bits.
int ParseUserValue(CWidget& widget, const tCString& text) {
  // "3|int|42" splits into "3" and "int|42", then into "int" and "42", and ends as SetUserValue(3,
  // 42).
  const tCString bar(u"|");
  tCString indexText, rest, kind, value;
  if (const int result = text.SplitAtSeparator(indexText, rest, bar, 0))
    return Report(tCString(u"Widget usrd."), result);
  const int index = indexText.ToInt();
  // User values have the indices 0 to 7. The check also turns away negatives, which the cast to
  // unsigned below would make huge.
  if (index < 0 || index > 7)
    return Report(tCString(u"Widget usrd index too high."), kResultBadParameter);
  if (const int result = rest.SplitAtSeparator(kind, value, bar, 0))
    return Report(tCString(u"Widget usrd."), result);
  if (kind == u"int") {
    widget.SetUserValue(static_cast<unsigned>(index), value.ToInt());
  } else if (kind == u"real") {
    const float real = static_cast<float>(platform::ParseLeadingReal(value.View()));
    int32_t bits = 0;
    // Copies the bits, not the number: 1.0 is stored as 0x3F800000, and a reader must copy them
    // back into a float the same way.
    std::memcpy(&bits, &real, sizeof bits);
    widget.SetUserValue(static_cast<unsigned>(index), bits);
  } else {
    return Report(tCString(u"Widget usrd."), kResultBadParameter);
  }
  return kResultSuccess;
}

// The payload is a count and then a zero-ended name and an int32 type per child. A count of zero
// or less adds nothing and succeeds. When a later entry fails, the earlier ones stay in the
// holder.
int ParseChildren(tCMemFile* chunk, CWidget::CWidgetDataHolder& holder) {
  int32_t count = 0;
  if (const int result = chunk->ReadExactValue(&count))
    return Report(tCString(u"Widget hierarchy entries."), result);
  for (int32_t i = 0; i < count; ++i) {
    tCString name;
    int32_t type = 0;
    if (const int result = ReadChunkString(chunk, &name))
      return Report(tCString(u"Widget hierarchy names."), result);
    if (const int result = chunk->ReadExactValue(&type))
      return Report(tCString(u"Widget hierarchy type."), result);
    // Name and type go in as a pair, after both were read, because one index must find the same
    // child in both arrays.
    if (holder.childNames.Add(name) || holder.childTypes.Add(type)) return kResultOutOfMemory;
  }
  return kResultSuccess;
}

// The int chunks of a flag or a mode; false for any other tag.
bool ApplyIntChunk(CWidget& widget, int32_t tag, int32_t value) {
  for (const SEventChunk& event : kEventChunks) {
    if (event.tag != tag) continue;
    if (value == 1) {
      widget.EnableEvents(event.bit, 0);
    } else {
      widget.DisableEvents(event.bit);
    }
    return true;
  }
  // For a flag, 1 is on and any other number is off; opacity, hit testing and the size modes take
  // the raw value instead.
  const bool on = value == 1;
  const auto axis = [&](int which, auto change) {
    // Changes a copy and writes the whole axis back, so what earlier chunks set in the other
    // fields of that axis is kept.
    SWidgetAxis placement = widget.GetAxis(which);
    change(placement);
    widget.SetAxis(which, placement);
  };
  switch (tag) {
    case Tag("actv"): widget.SetActive(on); return true;
    case Tag("focs"): widget.SetFocusable(on); return true;
    case Tag("oblt"): widget.SetOpaque(on); return true;
    case Tag("opac"): widget.SetOpacity(value, 0); return true;
    case Tag("opct"): widget.SetHitTestable(value); return true;
    case Tag("prop"): widget.SetPropagateOpacity(on, 0); return true;
    case Tag("sipr"): widget.SetKeepInParent(on); return true;
    case Tag("vsbl"): widget.SetVisible(on, 0); return true;
    case Tag("xcnt"): axis(kAxisX, [&](SWidgetAxis& a) { a.centred = on; }); return true;
    case Tag("ycnt"): axis(kAxisY, [&](SWidgetAxis& a) { a.centred = on; }); return true;
    case Tag("xgrd"): axis(kAxisX, [&](SWidgetAxis& a) { a.namesFarEdge = on; }); return true;
    case Tag("ygrd"): axis(kAxisY, [&](SWidgetAxis& a) { a.namesFarEdge = on; }); return true;
    case Tag("xpsd"): axis(kAxisX, [&](SWidgetAxis& a) { a.fromFarEdge = on; }); return true;
    case Tag("ypsd"): axis(kAxisY, [&](SWidgetAxis& a) { a.fromFarEdge = on; }); return true;
    case Tag("xpsr"): axis(kAxisX, [&](SWidgetAxis& a) { a.positionRelative = on; }); return true;
    case Tag("ypsr"): axis(kAxisY, [&](SWidgetAxis& a) { a.positionRelative = on; }); return true;
    case Tag("xszr"): axis(kAxisX, [&](SWidgetAxis& a) { ApplySizeMode(a, value); }); return true;
    case Tag("yszr"): axis(kAxisY, [&](SWidgetAxis& a) { ApplySizeMode(a, value); }); return true;
    default: return false;
  }
}

// The float chunks of the position and the extent; their failure texts
// name them apart ("Widget xpsp.").
bool ApplyFloatChunk(CWidget& widget, int32_t tag, float value, const char16_t** detail) {
  const int which = (tag == Tag("ypos") || tag == Tag("ysiz")) ? kAxisY : kAxisX;
  SWidgetAxis placement = widget.GetAxis(which);
  switch (tag) {
    case Tag("xpos"): *detail = u"Widget xpsp."; placement.position = value; break;
    case Tag("ypos"): *detail = u"Widget ypsp."; placement.position = value; break;
    case Tag("xsiz"): *detail = u"Widget xszp."; placement.size = value; break;
    case Tag("ysiz"): *detail = u"Widget yszp."; placement.size = value; break;
    default: return false;
  }
  widget.SetAxis(which, placement);
  return true;
}

}  // namespace

const SWidgetChunkTable& CWidget::DataChunks() { return kTable; }

int CWidget::ParseDataChunk(int32_t tag, tCMemFile* chunk, CWidgetDataHolder& holder) {
  const SWidgetChunkSpec* entry = FindWidgetChunk(kTable, tag);
  if (!entry)
    return Report(tCString(u"Unrecognised chunk in widget."), kResultBadParameter);
  if (tag == Tag("hier")) return ParseChildren(chunk, holder);
  if (tag == Tag("usrd")) {
    tCString text;
    if (const int result = ReadChunkString(chunk, &text))
      return Report(tCString(u"Widget usrd."), result);
    return ParseUserValue(*this, text);
  }
  int32_t value = 0;
  // What is left carries four bytes, read as an int32 even when they are a float's bits. A failed
  // read does not end the work here: unless the tag is an ignored one, the property is first set
  // to 0 or off and then the failure is reported.
  const int read = chunk->ReadExactValue(&value);
  // These are still read, since the parser must use up its chunk's payload; a failure is answered
  // without a report.
  for (int32_t ignored : kIgnoredChunks)
    if (ignored == tag) return read;
  if (entry->fields[0] == 'f') {
    float real = 0.0f;
    std::memcpy(&real, &value, sizeof real);
    const char16_t* detail = u"";
    if (read) real = 0.0f;
    ApplyFloatChunk(*this, tag, real, &detail);
    return read ? Report(tCString(detail), read) : kResultSuccess;
  }
  ApplyIntChunk(*this, tag, read ? 0 : value);
  return read ? Report(ChunkDetail(tag), read) : kResultSuccess;
}
