#pragma once
#include <cstdint>

#include "ui/kit/Control.h"

class CTN2Button;
class CTN3DialWidget;

// Sets an amount from 0 to 100 percent, or from -100 to 100 with its sign
// button, by turning a semicircular gauge: a drag round the centre fills
// the arc to the pointer, a label shows the percentage, a click on it
// opens a prompt for the number, and the sign button flips the sign. The
// value exchanged with the owner is the gauge's value, negated while the
// sign is negative.
class CTN3DialControl : public CTN3Control {
 public:
  // To the owner: the signed value, through a pointer to a float.
  static constexpr uint32_t kMessageValueChosen = 0xFF001039u;
  // From the owner, through a pointer to a float: with the set flag the
  // signed value to show, without it a query the dial answers.
  static constexpr uint32_t kMessageValue = 0xFF00103Au;
  // The string prompt's reply: the address of the typed text.
  static constexpr uint32_t kMessageTypedText = 0xFF00104Eu;
  static constexpr uint32_t kShowStringPromptCommand = 0xB2DFA160u;
  static constexpr int kStringPromptId = 101000;
  static constexpr int kBackgroundImageId = 130120;
  static constexpr int kTitleId = 130123;
  static constexpr int kValueLabelId = 130124;
  static constexpr int kValueAreaId = 130125;
  static constexpr int kSignId = 130126;
  // Its first character is the percent sign.
  static constexpr int kPercentString = static_cast<int>(3000000272u);
  static constexpr float kInnerRadius = 0.26f;
  static constexpr float kOuterRadius = 0.45f;
  static constexpr int kDialTop = 5;

  CTN3DialControl();
  ~CTN3DialControl() override;

  // The build value's low word is the address of the title's string id,
  // or 0. 24 without the title label, the background or the gauge; the
  // failure of adding the gauge. A missing value label, click area or sign
  // only leaves its feature out.
  int Build(int64_t buildValue) override;
  int ResetHighlight() override { return 0; }
  int SetActive(int active, int apply, int present) override;
  int IsActive() override;
  // A dial stays usable.
  int Disable() override { return 0; }
  // The arc takes the colour.
  int SetTint(uint32_t colour, int present) override;
  int HandleControlMessage(uint32_t code, tCCmdTarget* sender, int64_t payload, int set) override;

  // Shows or hides the sign button; nothing without the gauge.
  int EnableSign(int enable);
  // The magnitude as a percentage in the value label and the sign on the
  // sign button.
  int UpdateValueDisplay(float magnitude, int present);

  CTN3DialWidget* GetDial() const { return m_dial; }
  CTN2Button* GetSignButton() const { return m_signButton; }
  CTN2Button* GetValueButton() const { return m_valueButton; }
  int IsNegative() const { return m_negative; }
  int IsSignEnabled() const { return m_signEnabled; }
  float GetSignedValue() const;
  void SetReportWhileDragging(int on) { m_reportWhileDragging = on; }

 private:
  struct SDrag;

  void FitTitle();
  void BindValueArea();
  void AskForTypedValue(CTN2Control* area);
  void TakeTypedValue(const tCString& text);
  void ReportValue();
  static int OnDragStart(intptr_t data, CWidget* widget, CWidget** handled, tCPoint point);
  static int OnDragStep(intptr_t data, CWidget* widget);

  // A child of the control's widget, which owns it.
  CTN3DialWidget* m_dial = nullptr;
  int32_t m_reportWhileDragging = 1;
  CTN2Button* m_valueButton = nullptr;
  CTN2Button* m_signButton = nullptr;
  int32_t m_titleId = 0;
  int32_t m_signEnabled = 0;
  int32_t m_negative = 0;
};
