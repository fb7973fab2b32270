#pragma once
#include <cstdint>

#include "framework/base/Array.h"
#include "framework/base/FileRef.h"
#include "ui/kit/ControlList.h"
#include "ui/manager/Pane.h"

// Asks what to do with image files dropped on the program or named on its
// command line: the first as a new painting, each as a new layer, the first
// that opens as the tracing image, or each as a reference image. Opened by
// "CID_ShowDropDialog" with the address of a tCArray<tCFRef>; it keeps its
// own copies of the files that open and hold an image, and acts on the
// choice once it has closed. Made for one opening and released after it.
class CTN3DropDialog : public CTN3Pane {
 public:
  static constexpr int kPaneId = 128500;
  static constexpr int kNewPaintingButton = 128501;
  static constexpr int kLayersButton = 128502;
  static constexpr int kTracingButton = 128503;
  static constexpr int kReferencesButton = 128504;
  static constexpr int kCancelButton = 128505;
  static constexpr int kQuestionText = 128510;
  // Enter closes with this result, which is no choice.
  static constexpr int kEnterResult = 124801;
  static constexpr int kTitleString = static_cast<int>(0xB2D06005u);
  static constexpr uint32_t kFileImportCommand = 0xB2DFA18Eu;
  static constexpr uint32_t kLayerImportCommand = 0xB2DFA18Du;
  static constexpr uint32_t kTracingCommand = 0xB2DFA18Bu;
  static constexpr uint32_t kReferenceCommand = 0xB2DFA13Cu;
  // Below the question, room for the buttons.
  static constexpr int kButtonsHeight = 180;

  CTN3DropDialog();
  ~CTN3DropDialog() override;

  // 24 without the question's widget.
  int Build(int64_t first, int64_t second) override;
  int OnUIMessage(uint32_t code, tCCmdTarget* sender, int64_t payload, int set) override;
  // The files' list in first; null keeps the files it has. 2 (stays
  // closed) when none of them opens as an image.
  int Refresh(int transition, int redraw, int64_t first, int64_t second) override;
  int OnClosing(int transition, int redraw, int64_t first, int64_t second) override;
  void OnHidden() override;
  int OnOpened() override;
  void ApplyTint(uint32_t colour, int redraw) override;
  int DestroyWidgets() override;

  // Runs the command of the kept choice: its result, or 0.
  int ActOnChoice();
  int GetChoice() const { return m_choice; }
  const tCArray<tCFRef>& GetFiles() const { return m_files; }
  CTN2Control* FindButton(int id) const { return m_controls.Find(id); }

  static int OnKey(intptr_t dialog, CWidget* widget, CWidget** handled, int key);

 private:
  int OpenAsPainting();
  // Each file that opens, as an open stream, to the command; 0.
  int ImportEach(uint32_t command);
  int UseFirstAsTracing();
  int AddReferences();

  int m_choice = 0;
  tCArray<tCFRef> m_files;
  CTN3ControlList m_controls;
};
