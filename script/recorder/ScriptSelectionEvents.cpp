// The selection tool's command events: a move of the selection and the
// four shapes, each a line (the polygon a block of point lines).
#include "framework/app/AppBase.h"
#include "framework/base/Result.h"
#include "script/recorder/ScriptManager.h"

namespace {

// The first of the five combine modes' names among the interface strings.
constexpr int kFirstModeNameId = static_cast<int>(3000000118u);
constexpr int kPointsPerLine = 10;

tCString PointText(tCPointF point) {
  tCString text(u"(");
  text = text.PlusReal(point.x);
  text += u", ";
  text = text.PlusReal(point.y);
  text += u")";
  return text;
}

// The head of a shape's event: its name and the combine mode with its
// name, which only a reader of the file looks at.
tCString& AppendShapeHead(tCString& line, const tChar* name, int mode) {
  line += u"\tCommandID: ";
  line += name;
  line += u"\tMode: ";
  line = line + mode;
  tCString modeName;
  if (CAppBase* app = GetApp()) app->GetString(modeName, kFirstModeNameId + mode);
  line += u" (";
  line += modeName;
  line += u")";
  return line;
}

}  // namespace

int CScriptManager::RecordSelectionPan(tCPointF offset) {
  tCString line;
  BeginCommandEvent(line);
  line += u"\tCommandID: SelectionPan\tOff: ";
  line += PointText(offset);
  WriteLine(line);
  return kResultSuccess;
}

int CScriptManager::RecordSelectionMagicWand(int mode, tCPointF point) {
  tCString line;
  AppendShapeHead(BeginCommandEvent(line), u"SelectionMagicWand", mode);
  line += u"\tLoc: ";
  line += PointText(point);
  WriteLine(line);
  return kResultSuccess;
}

int CScriptManager::RecordSelectionEllipse(int mode, tCPointF centre, float longRadius,
                                           float shortRadius, float angle) {
  tCString line;
  AppendShapeHead(BeginCommandEvent(line), u"SelectionEllipse", mode);
  line += u"\tLoc: ";
  line += PointText(centre);
  line += u"\tLongRad: ";
  line = line.PlusReal(longRadius);
  line += u"\tShortRad: ";
  line = line.PlusReal(shortRadius);
  line += u"\tRot: ";
  line = line.PlusReal(angle);
  WriteLine(line);
  return kResultSuccess;
}

int CScriptManager::RecordSelectionQuad(int mode, const tCPointF corners[4]) {
  tCString line;
  AppendShapeHead(BeginCommandEvent(line), u"SelectionQuad", mode);
  const tChar* keys[4] = {u"\tPtA: ", u"\tPtB: ", u"\tPtC: ", u"\tPtD: "};
  for (int i = 0; i < 4; ++i) {
    line += keys[i];
    line += PointText(corners[i]);
  }
  WriteLine(line);
  return kResultSuccess;
}

int CScriptManager::RecordSelectionPolygon(int mode, const tCPointF* points, int count) {
  tCString line;
  AppendShapeHead(BeginCommandEvent(line), u"SelectionPolygon", mode);
  line += u"\tPointCount: ";
  line = line + count;
  line += u"\tPoints: {";
  WriteLine(line);
  tCString buffer(u"\t");
  for (int i = 0; i < count; ++i) {
    buffer += u"\t";
    buffer += PointText(points[i]);
    if (i != count - 1) buffer += u",";
    if (i % kPointsPerLine == kPointsPerLine - 1) {
      WriteLine(buffer);
      buffer = u"\t";
    }
  }
  if (buffer.GetLength() > 1) WriteLine(buffer);
  WriteLine(u"    }    // End of Polygon selection point list.");
  return kResultSuccess;
}
