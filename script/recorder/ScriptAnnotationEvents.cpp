// The note boxes and canvas highlights of a recording: each a statement in
// the form of a call of the built-in that shows or removes it on playback,
// not a command event.
#include "framework/base/Result.h"
#include "script/recorder/ScriptManager.h"
#include "script/recorder/ScriptTextFormats.h"

namespace {

tCString& AppendReal(tCString& line, float value) { return line = line.PlusReal(value); }

}  // namespace

int CScriptManager::RecordNoteBox(tCString text, tCPoint bubbleSize, tCPointF position,
                                  int pointerKind, float pointerPosition, int noteNumber) {
  EscapeQuotedText(text);
  tCString line;
  RecordWait(line);
  line += u"\tNoteBox(\"";
  line += text;
  line += u"\", ";
  line = line + bubbleSize.x;
  line += u", ";
  line = line + bubbleSize.y;
  line += u", ";
  AppendReal(line, position.x) += u", ";
  AppendReal(line, position.y) += u", ";
  line = line + pointerKind;
  line += u", ";
  AppendReal(line, pointerPosition) += u", ";
  line = line + noteNumber;
  line += u")";
  WriteLine(line);
  return kResultSuccess;
}

int CScriptManager::RecordDismissNoteBox(int noteNumber) {
  tCString line;
  RecordWait(line);
  line += u"\tDismissNoteBox(";
  line = line + noteNumber;
  line += u")";
  WriteLine(line);
  return kResultSuccess;
}

int CScriptManager::RecordCanvasHighlight(tCPointF centre, float radius, uint32_t colour) {
  tCString line;
  RecordWait(line);
  line += u"\tCanvasHighlight(";
  AppendReal(line, centre.x) += u", ";
  AppendReal(line, centre.y) += u", ";
  AppendReal(line, radius) += u", ";
  line += FormatHex32(colour);
  line += u")";
  WriteLine(line);
  return kResultSuccess;
}

int CScriptManager::RecordDismissCanvasHighlight() {
  tCString line;
  RecordWait(line);
  line += u"\tDismissCanvasHighlight()";
  WriteLine(line);
  return kResultSuccess;
}
