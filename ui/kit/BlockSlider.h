#pragma once
#include <cstdint>

#include "framework/base/BaseObject.h"
#include "framework/base/WideString.h"
#include "ui/kit/Control.h"

class CTN2Button;
class CTN3TextEdit;
class CTimeStep;
class CTxEdWidget;
class CWidgetEffectBase;

// How a pane wants a block slider: the range and unit of what it shows and
// takes typed, and when it reports a drag. The value exchanged with the
// owner is always the fraction of the range.
class CTN3BlockSliderCreator : public tCBaseObject {
 public:
  CTN3BlockSliderCreator(int32_t suffixId = -1, int32_t percentMode = 1, int32_t integerOnly = 1,
                         float minValue = 0.0f, float maxValue = 1.0f,
                         int32_t reportWhileDragging = 1)
      : suffixId(suffixId),
        percentMode(percentMode),
        integerOnly(integerOnly),
        minValue(minValue),
        maxValue(maxValue),
        reportWhileDragging(reportWhileDragging) {}
  CTN3BlockSliderCreator(const CTN3BlockSliderCreator&) = default;
  CTN3BlockSliderCreator& operator=(const CTN3BlockSliderCreator&) = default;

  // The unit's interface string; -1 for none.
  int32_t suffixId;
  // Shown and typed from 0 to 100 with the percent sign.
  int32_t percentMode;
  // Whole numbers, else one decimal.
  int32_t integerOnly;
  float minValue;
  float maxValue;
  // Empty: the interface string of the control's id.
  tCString labelText;
  // When not empty, in place of suffixId.
  tCString suffixText;
  // Otherwise only the end of a drag reports.
  int32_t reportWhileDragging;
};

// The numeric setting of dialogs and panes: a track filled from the left
// by the tinted block (over effect 0 of the widget, which is also the
// hover glow), a value box at its right end with the number and its unit,
// a drag along the track, typing into the value box after a click, and Tab
// and Shift+Tab moving the typing along the pane's chain of sliders.
class CTN3BlockSlider : public CTN3Control {
 public:
  // To the owner: the fraction, through a pointer to a float.
  static constexpr uint32_t kMessageValueChosen = 0xFF001039u;
  // From the owner, through a pointer to a float: with the set flag the
  // fraction to show, without it a query the slider answers.
  static constexpr uint32_t kMessageValue = 0xFF00103Au;
  // A string prompt's reply: the address of the typed text.
  static constexpr uint32_t kMessageTypedText = 0xFF00104Eu;
  static constexpr int kLabelId = 130551;
  static constexpr int kValueBoxId = 130552;
  static constexpr int kValueDisplayId = 130553;
  static constexpr int kSkinId = 130554;
  static constexpr int kTypingFieldId = 130556;
  // The unit of percentages, and of sliders without one of their own.
  static constexpr int kPercentString = static_cast<int>(3000000272u);
  static constexpr int kLabelShiftStringId = 294;
  // The value box's room at the right end, never filled.
  static constexpr int kUnfilledRight = 45;
  static constexpr float kRestingGlow = 180.0f;
  static constexpr float kHoverGlow = 255.0f;

  CTN3BlockSlider();
  ~CTN3BlockSlider() override;

  // The build value's low word is the address of a creator record, or 0
  // for a percentage. 24 when the slider's own record cannot be made;
  // every missing part only leaves its feature out.
  int Build(int64_t buildValue) override;
  // Lays the skin for the widget's size; 24 without it.
  int Restyle(int present) override;
  // The skin laid again and the fill measured on the new width.
  int OnResize(int present) override;
  int ResetHighlight() override;
  int SetActive(int active, int apply, int present) override;
  int IsActive() override;
  // The tint rule on the block.
  int SetTint(uint32_t colour, int present) override;
  int HandleControlMessage(uint32_t code, tCCmdTarget* sender, int64_t payload, int set) override;

  // Shows the fraction in the display and the fill; a fraction that is no
  // finite number is refused. One outside 0..1 is kept, the fill staying
  // on the track.
  int SetValue(float fraction, int present);
  // The fraction of a shown value, clamped to the range.
  float ToFraction(float shown) const;
  float ToShownValue() const;
  // Moves the input into the value box, its text selected when asked.
  int StartTyping(int selectAll);

  // Where Tab and Shift+Tab move the typing; set by the pane. Not owned.
  void SetNextSlider(CTN3BlockSlider* next) { m_nextSlider = next; }
  void SetPreviousSlider(CTN3BlockSlider* previous) { m_previousSlider = previous; }

  float GetFraction() const { return m_fraction; }
  const tCString& GetUnitSuffix() const { return m_unitSuffix; }
  const CTN3BlockSliderCreator* GetCreator() const { return m_creator; }
  CTN3TextEdit* GetEntry() const { return m_entry; }
  CTN2Button* GetValueBox() const { return m_valueBox; }
  // The filled width of the track.
  int GetFillWidth() const;
  // Whether the value box takes the keys.
  bool IsTyping() const { return m_holdsFocusCapture; }

 private:
  struct SDrag;

  CTimeStep* GlowFade() const;
  CWidgetEffectBase* Block() const;
  CTxEdWidget* EntryField() const;
  // The text of the shown value, without unit.
  tCString ShownText() const;
  void SetUpLabel();
  void BindValueBox();
  void BindEntry();
  // The typed text as a fraction: the minimum when empty.
  float TypedFraction(const tCString& text) const;
  void CommitTyping();
  // The value box goes back to showing the value; the window is presented
  // when asked.
  void EndTyping(int present);
  // The field lets go of the input it took.
  void ReleaseEntryInput();
  void ShowValueBoxFace(int show);
  static int OnDragStart(intptr_t data, CWidget* widget, CWidget** handled, tCPoint point);
  static int OnDragStep(intptr_t data, CWidget* widget);
  static int OnGlowTick(intptr_t data, CWidget* widget);
  static int OnTypingKey(intptr_t data, CWidget* widget, CWidget** handled, int key);
  static int OnOutsidePress(intptr_t data, CWidget* widget, uint32_t code, tCCmdTarget* sender,
                            int64_t value);

  int32_t m_reportWhileDragging = 1;
  float m_fraction = 0.0f;
  tCString m_unitSuffix;
  CTN3BlockSliderCreator* m_creator = nullptr;
  CTN2Button* m_valueBox = nullptr;
  CTN3TextEdit* m_entry = nullptr;
  CTN3BlockSlider* m_nextSlider = nullptr;
  CTN3BlockSlider* m_previousSlider = nullptr;
  // The field's own entry on the input stack, removed by identity.
  bool m_holdsFocusCapture = false;
};
