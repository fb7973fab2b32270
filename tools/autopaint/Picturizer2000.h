#pragma once
#include <cstdint>
#include <memory>

#include "framework/base/CmdTarget.h"
#include "framework/base/FileRef.h"

class CImage;
class CImageBase;
class CSimpleAutoPainter;
class CWidget;

// The owner of the automatic painter: it holds the painter, the picture
// file chosen last and the picture loaded from it, and advances the painter
// on every application tick. The backbone makes one and keeps it; nothing
// in the program starts a run: StartFromFile is what a start button, a
// command or a script would call. The settings panel its controls are read
// from is handed in by whoever builds one; without it the painter keeps its
// own settings. UI thread only.
class CPicturizer2000 : public tCCmdTarget {
 public:
  // The settings panel's controls, four characters each.
  static constexpr int ControlId(const char (&id)[5]) {
    return (id[0] << 24) | (id[1] << 16) | (id[2] << 8) | id[3];
  }
  // A slider keeps round(v x 2097151) as its first user value.
  static constexpr float kSliderScale = 2097151.0f;

  CPicturizer2000();
  // Deletes the painter without stopping it, and the picture.
  ~CPicturizer2000() override;
  CPicturizer2000(const CPicturizer2000&) = delete;
  CPicturizer2000& operator=(const CPicturizer2000&) = delete;

  // One tick of a run: the painter's Advance, 0 while there is none; a
  // running painter asks for the next tick.
  int Advance();
  // Starts a run on the current canvas from the picture, which the caller
  // keeps: 5 without a usable picture or canvas, 24 when the painter cannot
  // be made, else the result of the painter's Start.
  int StartPainter(CImageBase* picture);
  // The start button's steps: a running painter is stopped, the previous
  // picture deleted, the file opened, checked, loaded and a run started on
  // it. A failure is reported to the user once and returned (17 for a file
  // that holds no picture); the picture is then gone too.
  int StartFromFile(const tCFRef& file);
  // The stop button's: a running painter is stopped, which puts back the
  // colour and metallic value of before its run. 0 while none runs.
  int StopPainter();

  // The panel the controls are read from; not owned, null for none.
  void SetPanel(CWidget* panel) { m_panel = panel; }
  // A control's value: a slider's, and 1 for a toggle that is on; 0 without
  // a panel or such a control.
  float GetControlValue(int id) const;
  int IsControlOn(int id) const;

  // Null until the first start.
  CSimpleAutoPainter* GetPainter() const { return m_painter.get(); }
  CImage* GetPicture() const { return m_picture.get(); }
  const tCFRef& GetPictureFile() const { return m_file; }

 private:
  // The panel's values over the painter's settings, for the controls the
  // panel has.
  void CopyControls();
  int LoadPicture(const tCFRef& file);

  std::unique_ptr<CSimpleAutoPainter> m_painter;
  tCFRef m_file;
  CWidget* m_panel = nullptr;
  std::unique_ptr<CImage> m_picture;
};
