// Loading a backdrop from its record: the background and gradient chunks,
// the cursors and the window style, then what they name.
#include <cstdlib>
#include <new>

#include "framework/base/ErrorReporter.h"
#include "framework/base/FloatRounding.h"
#include "framework/base/MemFile.h"
#include "framework/base/Result.h"
#include "framework/imaging/Gradient.h"
#include "framework/imaging/Image.h"
#include "framework/imaging/ImageResourceLoad.h"
#include "framework/widgets/Backdrop.h"
#include "framework/widgets/WidgetChunkTable.h"
#include "framework/widgets/WidgetDataBlock.h"
#include "framework/widgets/WidgetFactory.h"

// What the chunks name, applied once the children are built.
class CBackdrop::CBWidgetDataHolder : public CWidget::CWidgetDataHolder {
 public:
  // Paired by index with cursorHotspots: entry i of both makes one cursor, and ParseCursor appends
  // to both.
  tCArray<tCString> cursorNames{-1};
  tCArray<tCPoint> cursorHotspots{-1};
  tCString defaultCursorName;
  tCString imageName;
  // 1 only when the fscr chunk held exactly 1; applied last, after the cursors.
  int fullScreen = 0;
  tCString gradientName;
};

namespace {

// The array of five is four characters and the terminator, so a name of another length does not
// compile. Being constexpr, the result can serve as a case label.
constexpr int32_t Tag(const char (&name)[5]) { return ChunkTag(name[0], name[1], name[2], name[3]); }

// A full-screen backdrop asks for more than any desktop; the window limits
// it to the desktop.
constexpr float kFullScreenExtent = 10000.0f;

// The letter beside a tag matches how ParseDataChunk reads it: "i" a 32-bit integer, "f" a float,
// "s" a string. A tag added here needs its case there, and the reverse.
constexpr SWidgetChunkSpec kChunks[] = {
    {Tag("colr"), "i"}, {Tag("curs"), "s"}, {Tag("dcur"), "s"}, {Tag("fscr"), "i"},
    {Tag("grac"), "i"}, {Tag("grad"), "s"}, {Tag("gran"), "f"}, {Tag("grcx"), "f"},
    {Tag("grcy"), "f"}, {Tag("grop"), "i"}, {Tag("imag"), "s"}, {Tag("whsb"), "i"},
};

constexpr SWidgetBlockTexts kBackdropBlockTexts{
    u"Error reading backdrop data block size.",   u"Error setting backdrop memfile size",
    u"Error reading backdrop data block.",        u"Error rewinding backdrop data block.",
    kResultInvalidFile,                           u"Error reading backdrop data chunk type.",
    u"Error parsing backdrop data chunk type.",
};

// Reports one code and returns another: the report gets the general code, while the caller passes
// on the result that caused it. This lets a failing branch report and return in one statement.
int Report(int code, const char16_t* detail, int result) {
  ReportError(code, tCString(detail));
  return result;
}

// A name chunk; a name that finds no memory stays as it was.
int ReadName(tCMemFile* chunk, tCString* name) {
  // Read into a local first, so a failed read leaves the caller's name untouched.
  tCString text;
  const int result = ReadChunkString(chunk, &text);
  // Lack of memory counts as success here, so the load goes on without the name. An imag chunk
  // then leaves imageName empty, and FinishBackdropBlock skips the image.
  if (result == kResultOutOfMemory) return kResultSuccess;
  if (!result) *name = std::move(text);
  return result;
}

// The C library's decimal conversion; text that is no number gives 0.
int HotspotCoordinate(const tCString& text) {
  // Conversion stops at the first character that does not belong to the number, and the rest is
  // ignored: "12.9px" gives 12 and "-3.7" gives -3.
  return TruncateToInt(std::strtod(text.ToNarrow().c_str(), nullptr));
}

// "name|x,y": the name, then the hotspot truncated toward zero.
int ParseCursor(const tCString& text, CBackdrop::CBWidgetDataHolder& holder) {
  tCString name, point;
  // For "hand|4.8,2" the first split gives "hand" and "4.8,2", the second "4.8" and "2", and the
  // stored hotspot is (4, 2).
  if (const int result = text.SplitAtSeparator(name, point, tCString(u"|"), 0)) return result;
  if (const int result = holder.cursorNames.Add(name)) return result;
  tCString x, y;
  if (const int result = point.SplitAtSeparator(x, y, tCString(u","), 0)) return result;
  return holder.cursorHotspots.Add({HotspotCoordinate(x), HotspotCoordinate(y)});
}

}  // namespace

const SWidgetChunkTable& CBackdrop::DataChunks() {
  // Built on the first call and kept for the life of the program, so the returned reference stays
  // valid. The link to the CWidget table mirrors the default case of ParseDataChunk, which hands
  // other tags to CWidget.
  static const SWidgetChunkTable table{kChunks, &CWidget::DataChunks()};
  return table;
}

CBackdrop* CBackdrop::CreateFromResource(const tCString& name, tCStream* file, tCResourceDirectory* directory) {
  return CreateLoadedWidget<CBackdrop>(name, file, directory);
}

// Values that stand alone go straight into members; names and the full-screen wish wait in the
// holder, because they are applied only after the children exist. The cast is unchecked: the
// holder passed in must be a CBWidgetDataHolder, as ReadDataBlock provides.
int CBackdrop::ParseDataChunk(int32_t tag, tCMemFile* chunk, CWidgetDataHolder& base) {
  auto& holder = static_cast<CBWidgetDataHolder&>(base);
  // The apply step runs only after a full read, so a chunk of the wrong size leaves the member at
  // its earlier value. The reader's own result is returned, not the reported code.
  const auto readInt = [&](const char16_t* detail, auto apply) {
    int32_t value = 0;
    if (const int result = chunk->ReadExactValue(&value)) return Report(kResultResourceReadFailed, detail, result);
    apply(value);
    return kResultSuccess;
  };
  const auto readFloat = [&](const char16_t* detail, auto apply) {
    float value = 0.0f;
    if (const int result = chunk->ReadExactValue(&value)) return Report(kResultResourceReadFailed, detail, result);
    apply(value);
    return kResultSuccess;
  };
  const auto readName = [&](const char16_t* detail, tCString* name) {
    if (const int result = ReadName(chunk, name)) return Report(kResultResourceReadFailed, detail, result);
    return kResultSuccess;
  };
  switch (tag) {
    // Read as signed and converted to unsigned, which keeps all 32 bits: -1 becomes 0xFFFFFFFF.
    case Tag("colr"): return readInt(u"Backdrop colr.", [&](int32_t v) { m_background = static_cast<uint32_t>(v); });
    // Only 1 turns this on, so a 2 counts as off; whsb below takes any value but 0 as on.
    case Tag("fscr"): return readInt(u"Backdrop fscr.", [&](int32_t v) { holder.fullScreen = v == 1; });
    case Tag("grac"):
      return readInt(u"Backdrop grac.", [&](int32_t v) {
        m_radialGradient = v == 1;
        Invalidate(0);
      });
    case Tag("grop"): return readInt(u"Backdrop grop.", [&](int32_t v) { m_gradientOpacity = v; });
    case Tag("whsb"): return readInt(u"Backdrop whsb.", [&](int32_t v) { m_systemFrame = v != 0; });
    case Tag("gran"): return readFloat(u"Backdrop gran.", [&](float v) { m_gradientAngle = v; });
    case Tag("grcx"):
      return readFloat(u"Backdrop grcx.", [&](float v) {
        m_gradientCentreX = v;
        Invalidate(0);
      });
    case Tag("grcy"):
      return readFloat(u"Backdrop grcy.", [&](float v) {
        m_gradientCentreY = v;
        Invalidate(0);
      });
    case Tag("dcur"): return readName(u"Backdrop dcur.", &holder.defaultCursorName);
    case Tag("grad"): return readName(u"Backdrop grad.", &holder.gradientName);
    case Tag("imag"): return readName(u"Backdrop imag.", &holder.imageName);
    case Tag("curs"): {
      tCString text;
      int result = ReadChunkString(chunk, &text);
      // Only a lack of memory while reading the text skips the cursor quietly. The same result
      // from ParseCursor is reported and returned like any other failure.
      if (result == kResultOutOfMemory) return kResultSuccess;
      if (!result) result = ParseCursor(text, holder);
      return result ? Report(kResultResourceReadFailed, u"Backdrop curs.", result) : kResultSuccess;
    }
    default:
      return CWidget::ParseDataChunk(tag, chunk, holder);
  }
}

// The order is fixed: chunks fill the holder, the hierarchy is built from it, and only then are
// the named resources applied. The first failure ends the load with its result. The holder lives
// on the stack for this one call.
int CBackdrop::ReadDataBlock(tCStream* file) {
  CBWidgetDataHolder holder;
  if (const int result = ReadWidgetDataBlock(
          file, GetRecordEnd(), [&](int32_t tag, tCMemFile* chunk) { return ParseDataChunk(tag, chunk, holder); },
          kBackdropBlockTexts))
    return result;
  if (const int result = BuildHierarchy(holder, file))
    return Report(kResultCreateFailed, u"Error constructing backdrop hierarchy.", result);
  return FinishBackdropBlock(holder, file);
}

int CBackdrop::FinishBackdropBlock(CBWidgetDataHolder& holder, tCStream* file) {
  // An empty name means there is nothing to load, which is no error; a name that is given but
  // cannot be loaded fails the whole block. What was set before a failure stays set.
  if (!holder.imageName.IsEmpty()) {
    CImage* image = CreateImageFromResourceName(holder.imageName, file, nullptr);
    if (!image) return Report(kResultCreateFailed, u"Backdrop image load failed!", kResultResourceReadFailed);
    SetBackgroundImage(image);
  }
  if (!holder.gradientName.IsEmpty()) {
    CGradient* gradient = CGradient::CreateFromResourceName(holder.gradientName, file, nullptr);
    if (!gradient) return Report(kResultCreateFailed, u"Backdrop gradient load failed!", kResultResourceReadFailed);
    SetGradient(gradient);
  }
  // A cursor chunk whose hotspot did not parse has a name without a point.
  for (int i = 0; i < holder.cursorNames.GetCount() && i < holder.cursorHotspots.GetCount(); ++i) {
    CWidget* cursor = CreateWidgetByName(holder.cursorNames[i], file);
    if (!cursor) return Report(kResultCreateFailed, u"Backdrop cursor create failed!", kResultResourceReadFailed);
    if (AddCursor(cursor, holder.cursorHotspots[i])) {
      // AddCursor takes the widget over only when it succeeds, so after a failure it is still
      // owned here and has to be deleted.
      delete cursor;
      return Report(kResultCreateFailed, u"Backdrop cursor store failed!", kResultResourceReadFailed);
    }
  }
  // Must follow the loop above, since the lookup searches only the cursors already listed. A name
  // that matches none of them fails the load.
  if (!holder.defaultCursorName.IsEmpty() && SelectCursorByName(holder.defaultCursorName))
    return Report(kResultBadParameter, u"Backdrop default cursor init failed!", kResultResourceReadFailed);
  if (holder.fullScreen) {
    SetFullScreen(1);
    for (int axis : {kAxisX, kAxisY}) {
      // The placement is copied and only its size replaced, so the other settings of the axis keep
      // what the record gave them.
      SWidgetAxis placement = GetAxis(axis);
      placement.size = kFullScreenExtent;
      SetAxis(axis, placement);
    }
  }
  return kResultSuccess;
}
