// The text layer as a recording script takes it once an edit ended: its
// index in the stack, placement, rotation and whole text as wide RTF.
#include "framework/base/MemFile.h"
#include "framework/base/Result.h"
#include "framework/text/RtfParser.h"
#include "paint/LayerBackbone.h"
#include "paint/layers/LayerScriptRecorder.h"
#include "paint/textlayer/TextLayer.h"

int CTextLayer::RecordTextLayerEvent() {
  CLayerScriptRecorder* script = RecordingLayerScript();
  if (!script) return kResultSuccess;
  CLayerBackbone* backbone = GetLayerBackbone();
  const int index = backbone ? backbone->IndexOfLayer(this) : -1;
  if (index < 0) return kResultBadParameter;
  tCMemFile rtf;
  CRTFParser writer;
  writer.SetWideOutput(1);
  if (const int written = writer.Write(rtf, m_widget.GetRichText(), 0, 0xFFFFFF)) return written;
  // The text stands on lines of its own, closed by the event's own line.
  const unsigned char* data = rtf.GetData();
  const int64_t size = rtf.GetDataSize();
  if (size < 2 || !data || data[size - 2] != '\n' || data[size - 1] != 0) rtf.Write(u"\r\n", 4);
  const char16_t end = 0;
  if (const int written = rtf.Write(&end, 2)) return written;
  script->RecordTextLayer(index, m_widget.placement, m_widget.rotation, &rtf);
  return kResultSuccess;
}
