#pragma once
#include "ui/manager/UIManager.h"

// The painting program's interface manager: the commands that act on the
// main window and on the interface language reach the backdrop and the
// application, which the interface itself does not know.
class CDWKUIManager : public CTN3UIManager {
 public:
  // "Toggle Window Size" on the main window's backdrop. 0.
  int ToggleWindowSize() override;
  // The language of the next start, by its place in the language list or
  // the automatic choice: 0, or the id of the string that says why not.
  int SwitchLanguage(int index) override;
  // The reference manager's: a picture file as a new reference window
  // (null asks for one), and every window shown or hidden.
  int LoadReferenceImage(const tCFRef* file) override;
  int SetReferenceVisibility(int visible) override;
  // The stencil manager's: a stencil from the picture in the stream (a
  // file to choose comes with the stencil library: 10 until then), a ruler
  // at the window point, and every stencil shown or hidden.
  int LoadStencilFromFile(int mode, tCStream* stream) override;
  int PlaceStencilFromStream(tCStream* stream, tCPoint place) override;
  int CreateRulerAtPoint(int64_t point) override;
  int SetStencilsVisibility(int shown) override;
  int LoadCanvasGrain(tCStream* stream) override;
  int AddCanvasPreset(int32_t category) override;
  // "Add Preset Category": the preset manager's, for the current tool.
  int CreateContentCategory(uint32_t command, const tCString& name) override;
  int OpenUserPresetFolder() override;

 private:
  int MakeStencil(int mode, tCStream* stream, tCPoint place);
};
