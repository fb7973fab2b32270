#pragma once
#include <cstdint>

#include "ui/kit/ControlPane.h"

// The note editor of a recording, opened by the record controls with the
// request {pausing note, mode at the request}. OK writes the NoteBox
// statement: a pausing note with id -1, a live note with the recording's
// next note number, shown at once as a bubble whose click is recorded.
// The recording stays paused while it is open and runs again afterwards
// unless it was paused before. The bubble points at the middle of the
// view, on its bottom edge. UI thread only.
class CTN3BubbleAnnotationEditor : public CTN3ControlPane {
 public:
  static constexpr int kPaneId = 140100;
  static constexpr int kTextId = 140140;
  static constexpr int kDefaultTextString = 140150;
  static constexpr float kNoteWidth = 200.0f;
  static constexpr float kNoteHeight = 100.0f;
  static constexpr int kTailSide = 2;
  static constexpr float kTailPosition = 0.75f;

  CTN3BubbleAnnotationEditor();

  int BuildControls(int64_t, int64_t) override;
  int Refresh(int, int, int64_t request, int64_t) override;
  int OnOpened() override;
  int Accept(int buttonId) override;

 private:
  int RecordNote(const tCString& text);

  int m_pausing = 0;
  int m_openingMode = 0;
};
