// The command events of the reference pictures, named by their place in
// the reference list, and of the tracing image. The two loads carry their
// picture as a block of the bytes it was read from.
#include "framework/base/MemFile.h"
#include "framework/base/Result.h"
#include "framework/imaging/ImageExport.h"
#include "script/recorder/ScriptManager.h"
#include "script/recorder/ScriptTextFormats.h"
#include "ui/manager/ReferenceImageQuery.h"

namespace {

void AppendIndex(tCString& line, const tChar* name, int index) {
  line += u"\tCommandID: ";
  line += name;
  line += u"\tIdx: ";
  line = line + index;
}

tCString FormatWholePair(tCPoint point) {
  tCString text(u"(");
  text = text + point.x;
  text += u", ";
  text = text + point.y;
  text += u")";
  return text;
}

}  // namespace

int CScriptManager::RecordReferenceImageXForm(int index, tCPointF location, tCPoint size,
                                              float scale, float rotation, tCPointF offset) {
  if (index < 0) return kResultSuccess;
  tCString line;
  BeginCommandEvent(line);
  AppendIndex(line, u"ReferenceImageXForm", index);
  line += u"\tLoc: ";
  line += FormatScriptRealPair(location.x, location.y);
  line += u"\tSize: ";
  line += FormatWholePair(size);
  line += u"\tScale: ";
  line += FormatScriptReal(scale);
  line += u"\tRot: ";
  line += FormatScriptReal(rotation);
  line += u"\tOff: ";
  line += FormatScriptRealPair(offset.x, offset.y);
  WriteLine(line);
  return kResultSuccess;
}

int CScriptManager::RecordShowReferenceImage(int index, int visible) {
  tCString line;
  BeginCommandEvent(line);
  AppendIndex(line, u"ShowReferenceImage", index);
  line += visible ? u"\tVisible: YES" : u"\tVisible: NO";
  WriteLine(line);
  return kResultSuccess;
}

int CScriptManager::RecordDeleteReferenceImage(int index) {
  tCString line;
  BeginCommandEvent(line);
  AppendIndex(line, u"DeleteReferenceImage", index);
  WriteLine(line);
  return kResultSuccess;
}

// A picture handed over in memory is written as PNG. A failed copy still
// closes the block, so that the events after it read; a picture too large
// for one block is not recorded at all.
int CScriptManager::RecordLoadReferenceImage(const ReferenceImageQuery& query) {
  tCMemFile encoded;
  tCStream* stream = query.stream;
  if (!stream && query.image) {
    if (const int saved =
            SaveImageToStream(&encoded, query.image, tCString(u"PNG"), ImageSaveOptions()))
      return saved;
    stream = &encoded;
  }
  if (!stream) return kResultBadParameter;
  if (!FitsBinaryBlock(stream)) return kResultReadWriteFailed;
  tCString line;
  BeginCommandEvent(line);
  AppendIndex(line, u"LoadReferenceImage", query.index);
  line += u"\tReference Image: {";
  WriteLine(line);
  const int copied = WriteBinaryFromStream(stream);
  WriteLine(u"    }    // End of reference image binary data.");
  return copied;
}

int CScriptManager::RecordTracingXForm(tCPoint offset, float scale) {
  tCString line;
  BeginCommandEvent(line);
  line += u"\tCommandID: TracingXForm\tScale: ";
  line += FormatScriptRealPair(scale, scale);
  line += u"\tOff: ";
  line += FormatWholePair(offset);
  WriteLine(line);
  return kResultSuccess;
}

int CScriptManager::RecordLoadTraceImage(tCStream* image) {
  if (!image) return kResultBadParameter;
  if (!FitsBinaryBlock(image)) return kResultReadWriteFailed;
  tCString line;
  BeginCommandEvent(line);
  line += u"\tCommandID: LoadTraceImage\tTracing Image: {";
  WriteLine(line);
  const int copied = WriteBinaryFromStream(image);
  WriteLine(u"    }    // End of tracing image binary data.");
  return copied;
}
