// The command events of the painting as a whole and of its layers: a
// resize, an imported picture, an export, a text layer added and its text,
// a layer's new name and a layer's transform. Reals are written as plain
// decimals, which the field readers take back as the same float.
#include "document/project/PaintingResizeRequest.h"
#include "framework/base/File.h"
#include "framework/base/MemFile.h"
#include "framework/base/Result.h"
#include "paint/LayerXFormState.h"
#include "script/recorder/ScriptManager.h"
#include "script/recorder/ScriptTextFormats.h"

namespace {

// The bytes a wide RTF text ends with: one 16-bit zero.
constexpr int64_t kWideTerminatorBytes = 2;

tCString& AppendFlag(tCString& line, const tChar* key, int flag) {
  line += key;
  line += flag ? u"YES" : u"NO";
  return line;
}

tCString& AppendQuoted(tCString& line, const tChar* key, const tCString& text) {
  line += key;
  line += u"\"";
  line += text;
  line += u"\"";
  return line;
}

}  // namespace

int CScriptManager::RecordPaintingResize(const SPaintingResizeRequest& request) {
  tCString line;
  BeginCommandEvent(line);
  line += u"\tCommandID: PaintingResize\tWidth: ";
  line = line + request.width;
  line += u"\tHeight: ";
  line = line + request.height;
  line += u"\tDPI: ";
  line += FormatScriptReal(request.resolution);
  line += u"\tUnits: ";
  line = line + request.sizeUnit;
  AppendFlag(line, u"\tStretch: ", request.resample);
  line += u"\tStretchType: ";
  line = line + request.mode;
  line += u"\tOff: (";
  line = line + request.offsetX;
  line += u", ";
  line = line + request.offsetY;
  line += u")";
  WriteLine(line);
  return kResultSuccess;
}

int CScriptManager::RecordImportLayer(int index, tCStream* image, const tCString& name) {
  m_importStart = m_recordingFile ? m_recordingFile->GetPosition() : 0;
  m_importPending = 1;
  tCString line;
  BeginCommandEvent(line);
  line += u"\tCommandID: ImportLayer\tIdx: ";
  line = line + index;
  AppendQuoted(line, u"\tName: ", name);
  line += u"\tImage: {";
  WriteLine(line);
  if (const int copied = WriteBinaryFromStream(image)) return copied;
  WriteLine(u"    }    // End of layer image binary data.");
  return kResultSuccess;
}

int CScriptManager::RecordExportLayer(int index, const tCString& path, int channels) {
  tCString line;
  BeginCommandEvent(line);
  line += u"\tCommandID: ExportLayer\tIdx: ";
  line = line + index;
  AppendFlag(line, u"\tChannels: ", channels);
  AppendQuoted(line, u"\tPath: ", path);
  WriteLine(line);
  return kResultSuccess;
}

// The canvas asks whatever the mode: only a recording takes it.
void CScriptManager::RecordTextLayerAutoAdded(int index) {
  if (m_mode != kScriptRecording) return;
  tCString line;
  BeginCommandEvent(line);
  line += u"\tCommandID: TextLayerAutoAdded\tIdx: ";
  line = line + index;
  WriteLine(line);
}

void CScriptManager::RecordTextLayer(int index, tCPointF position, float rotation,
                                     tCMemFile* richText) {
  if (!richText) return;
  tCString line;
  BeginCommandEvent(line);
  line += u"\tCommandID: TextLayer\tIdx: ";
  line = line + index;
  line += u"\tLoc: ";
  line += FormatScriptRealPair(position.x, position.y);
  line += u"\tRot: ";
  line += FormatScriptReal(rotation);
  line += u"\tText: {";
  WriteLine(line);
  if (!m_recordingFile) return;
  // The RTF text ends its own last line.
  const int64_t length = richText->GetLength() - kWideTerminatorBytes;
  if (length > 0 && m_recordingFile->CopyFrom(richText, 0, length)) return;
  WriteLine(u"    }    // End of text layer text.");
}

void CScriptManager::RecordLayerName(int index, tCString name) {
  EscapeQuotedText(name);
  tCString line;
  BeginCommandEvent(line);
  line += u"\tCommandID: LayerName\tIdx: ";
  line = line + index;
  AppendQuoted(line, u"\tName: ", name);
  WriteLine(line);
}

void CScriptManager::RecordLayerXForm(int index, SLayerXFormState state) {
  m_transformStart = m_recordingFile ? m_recordingFile->GetPosition() : 0;
  tCString line;
  BeginCommandEvent(line);
  line += u"\tCommandID: LayerXForm\tIdx: ";
  line = line + index;
  line += FormatTransformFields({state.scaleX, state.scaleY}, state.angle,
                                {state.offsetX, state.offsetY}, state.flipX, state.flipY);
  AppendFlag(line, u"\tRas: ", state.mode);
  WriteLine(line);
}

// A start left from an earlier import, whose layer was placed for good,
// must not take the events since then with it.
void CScriptManager::MarkDroppableEventEnd() {
  if (!m_importPending) m_importStart = m_transformStart;
  m_importPending = 0;
  m_importEnd = m_recordingFile ? m_recordingFile->GetPosition() : 0;
}
