/*
 * Each function looks up the active recorder anew and hands the event straight to it, so nothing
 * is kept between calls.
 */
#include "content/stencils/FrisketRecording.h"

#include "content/aids/AidScriptRecorder.h"
#include "content/stencils/FrisketWidget.h"

int RecordStencilLoaded(const CFrisketWidget& stencil, tCStream* image) {
  CAidScriptRecorder* const recorder = ActiveAidScriptRecorder();
  return recorder ? recorder->RecordFrisketLoaded(stencil, image) : 0;
}

int RecordStencilTransform(const CFrisketWidget& stencil) {
  CAidScriptRecorder* const recorder = ActiveAidScriptRecorder();
  return recorder ? recorder->RecordFrisketXForm(stencil) : 0;
}

// Call this after the visibility has changed, as it is read here.
int RecordStencilShown(const CFrisketWidget& stencil) {
  CAidScriptRecorder* const recorder = ActiveAidScriptRecorder();
  return recorder ? recorder->RecordShowFrisket(stencil.GetStencilId(), stencil.IsVisible()) : 0;
}
