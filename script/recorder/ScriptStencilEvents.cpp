// The command events of the stencils, rulers and guides: one added, one
// moved or changed, one shown or hidden. Each names the stencil by its id,
// by which the replay finds the stencil its FrisketLoaded made again.
#include <iterator>

#include "content/stencils/FrisketWidget.h"
#include "framework/app/AppBase.h"
#include "framework/base/Result.h"
#include "script/recorder/ScriptManager.h"
#include "script/recorder/ScriptTextFormats.h"

namespace {

// The interface texts of the kinds (TN3_StencilAs...): a stencil, a
// ruler, a guide.
constexpr uint32_t kKindTextIds[] = {3000000340u, 3000000339u, 3000000341u};
constexpr const tChar* kShapeNames[] = {u"Bitmap", u"Ruler", u"Circle"};

void AppendFlag(tCString& line, const tChar* key, int flag) {
  line += key;
  line += flag ? u"YES" : u"NO";
}

void AppendReal(tCString& line, const tChar* key, float value) {
  line += key;
  line += FormatScriptReal(value);
}

void AppendPoint(tCString& line, const tChar* key, tCPointF point) {
  line += key;
  line += FormatScriptRealPair(point.x, point.y);
}

// The number with its interface text, which only a reader of the file
// looks at.
void AppendKind(tCString& line, int kind) {
  line += u"\tMode: ";
  line = line + kind;
  tCString text;
  if (kind >= 0 && kind < static_cast<int>(std::size(kKindTextIds))) {
    if (CAppBase* app = GetApp()) app->GetString(text, static_cast<int>(kKindTextIds[kind]));
  }
  line += u" (";
  line += text;
  line += u")";
}

}  // namespace

int CScriptManager::RecordFrisketXForm(const CFrisketWidget& stencil) {
  tCString line;
  BeginCommandEvent(line);
  line += u"\tCommandID: FrisketXForm\tIdx: ";
  line = line + static_cast<unsigned>(stencil.GetStencilId());
  AppendKind(line, stencil.mode);
  AppendPoint(line, u"\tLoc: ", stencil.GetCanvasPosition());
  AppendReal(line, u"\tScale: ", stencil.scale);
  AppendReal(line, u"\tRot: ", stencil.rotation);
  AppendReal(line, u"\tAspect: ", stencil.aspect);
  AppendFlag(line, u"\tMirH: ", stencil.flipHorizontal);
  AppendFlag(line, u"\tMirV: ", stencil.flipVertical);
  AppendFlag(line, u"\tInvert: ", stencil.invert);
  AppendReal(line, u"\tLen: ", stencil.rulerLength);
  line += u"\tUnitA: ";
  line = line + stencil.rulerUnitA;
  line += u"\tUnitB: ";
  line = line + stencil.rulerUnitB;
  AppendPoint(line, u"\tPin: ", stencil.GetPinOffset());
  WriteLine(line);
  return kResultSuccess;
}

int CScriptManager::RecordShowFrisket(uint32_t id, int visible) {
  tCString line;
  BeginCommandEvent(line);
  line += u"\tCommandID: ShowFrisket\tIdx: ";
  line = line + static_cast<unsigned>(id);
  AppendFlag(line, u"\tVisible: ", visible);
  WriteLine(line);
  return kResultSuccess;
}

// A failed copy still closes the block, so that the events after it read.
int CScriptManager::RecordFrisketLoaded(const CFrisketWidget& stencil, tCStream* image) {
  const int shape = stencil.shape;
  if (shape < 0 || shape >= static_cast<int>(std::size(kShapeNames))) return kResultBadParameter;
  const bool withPicture = image && shape == CFrisketWidget::kShapeBitmap;
  if (withPicture && !FitsBinaryBlock(image)) return kResultReadWriteFailed;
  tCString line;
  BeginCommandEvent(line);
  line += u"\tCommandID: FrisketLoaded\tIdx: ";
  line = line + static_cast<unsigned>(stencil.GetStencilId());
  line += u"\tType: ";
  line = line + shape;
  line += u" (";
  line += kShapeNames[shape];
  line += u")";
  AppendKind(line, stencil.mode);
  AppendPoint(line, u"\tLoc: ", stencil.GetCanvasPosition());
  AppendReal(line, u"\tScale: ", stencil.scale);
  AppendReal(line, u"\tRot: ", stencil.rotation);
  AppendPoint(line, u"\tPin: ", stencil.GetPinOffset());
  if (withPicture) line += u"\tFrisket Image: {";
  WriteLine(line);
  if (!withPicture) return kResultSuccess;
  const int copied = WriteBinaryFromStream(image);
  WriteLine(u"    }    // End of frisket image binary data.");
  return copied;
}
