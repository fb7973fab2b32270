// The command events that shape how a replayed painting looks and is drawn:
// the canvas view after the user changed it, a new paper for the canvas or
// a layer (its grain image as a PNG block when the grain changed) and a
// tool preset applied to the current tool (its settings as a block).
#include <utility>

#include "canvas/Canvas.h"
#include "framework/base/MemFile.h"
#include "framework/base/Result.h"
#include "framework/imaging/Image.h"
#include "framework/imaging/ImageExport.h"
#include "paint/CanvasInfo.h"
#include "script/recorder/ScriptManager.h"
#include "script/recorder/ScriptTextFormats.h"

void CScriptManager::RecordCanvasXForm(const CCanvas& canvas) {
  if (m_mode != kScriptRecording) return;
  tCString line;
  BeginCommandEvent(line);
  line += u"\tCommandID: CanvasXForm\tScale: ";
  line += FormatScriptReal(canvas.GetZoom());
  line += u"\tRot: ";
  line += FormatScriptReal(canvas.GetRotation());
  const tCRect& view = canvas.GetViewRect();
  line += u"\tOff: (";
  line = line + view.left;
  line += u", ";
  line = line + view.top;
  line += u")";
  WriteLine(line);
}

void CScriptManager::RecordPaperChange(int index, const CCanvasInfo* info, int grainChanged) {
  if (!info) return;
  tCString line;
  BeginCommandEvent(line);
  line += u"\tCommandID: PaperChange\tIdx: ";
  line = line + index;
  line += u"\tColour: ";
  line += FormatHex32(info->colour);
  line += u"\tOpac: ";
  line += FormatScriptReal(static_cast<float>(info->opacity) / 255.0f);
  const std::pair<const tChar*, float> reals[] = {{u"\tScale: ", info->grainScale},
                                                  {u"\tDepth: ", info->grainDepth},
                                                  {u"\tShine: ", info->shine},
                                                  {u"\tReflect: ", info->reflect}};
  for (const auto& [key, value] : reals) {
    line += key;
    line += FormatScriptReal(value);
  }
  CImage8* const grain = grainChanged ? info->grainImage : nullptr;
  if (grainChanged) line += grain ? u"\tGrain Image: {" : u"\tNoGrain: YES";
  WriteLine(line);
  if (!grain) return;
  // The block stays without its data or its closing line when the grain
  // cannot be encoded or written; the reader then reports the script.
  tCMemFile png;
  if (SaveImageToStream(&png, grain, tCString(u"PNG"), ImageSaveOptions{})) return;
  if (WriteBinaryFromMemory(&png)) return;
  WriteLine(u"    }    // End of paper texture image binary data.");
}

int CScriptManager::RecordToolPreset(uint32_t toolId, const tCString& toolName,
                                     tCMemFile* settings) {
  tCString line;
  BeginCommandEvent(line);
  line += u"\tCommandID: ToolPreset\tToolID: ";
  line = line + toolId;
  line += u" (";
  line += toolName;
  line += u")\tTool Data: {";
  WriteLine(line);
  if (const int written = WriteBinaryFromMemory(settings)) return written;
  WriteLine(u"    }    // End of tool preset binary data.");
  return kResultSuccess;
}
