// The size arithmetic of the resize pane: a typed value is read, limited
// and turned into the new pixel size, and every field and label is then
// written again from that size. Products and quotients of sizes are taken
// in double precision, so that no size and percentage the fields can hold
// overflows before the limits apply.
#include <algorithm>
#include <cmath>

#include "framework/app/AppBase.h"
#include "framework/base/FloatRounding.h"
#include "framework/text/widgets/TxEdWidget.h"
#include "framework/widgets/TxWidget.h"
#include "framework/widgets/Widget.h"
#include "ui/dialogs/ResizePane.h"
#include "ui/dialogs/SizeUnits.h"

namespace {

constexpr int kPixelUnitString = static_cast<int>(0xB2D05F0Fu);
// Beyond this the caption takes the unit's short name.
constexpr int kCaptionWidest = 150;
constexpr int kLabelGap = 5;

// std::nearbyint follows the current rounding mode, by default halves to even: 2.5 becomes 2 and
// 3.5 becomes 4.
int32_t RoundWhole(double value) { return TruncateToInt(std::nearbyint(value)); }

tCString Whole(int32_t value) { return tCString() + value; }

tCString TwoDecimals(float value) {
  tCString text;
  text.FormatReal(value, 2);
  return text;
}

// Part of a label's string; a part that begins with "%%" counts as unset.
tCString LabelPart(int stringId, int part) {
  tCString text;
  if (CAppBase* app = GetApp()) app->GetString(text, stringId, part);
  return text.View().starts_with(u"%%") ? tCString() : text;
}

// The field's share of the present side, in whole percent.
int32_t PercentOf(int32_t pixels, int32_t side) {
  // 1500 of 2000 gives 75. A side of 0 gives 0 instead of a division by zero.
  return side > 0 ? RoundWhole(static_cast<double>(pixels) / side * 100.0) : 0;
}

// Not an exact inverse of PercentOf: 667 of 2000 shows as 33 percent, and 33 percent of 2000 is
// 660. That is why UpdateFields has to be told which of the two was entered.
int32_t PixelsOf(int32_t percent, int32_t side) {
  return RoundWhole(static_cast<double>(percent) / 100.0 * side);
}

int TextWidth(CTxWidget* label) { return label->GetRenderer().GetTextWidth(label->GetText()); }

}  // namespace

// Width and height are pixels if fromPixels is set, otherwise whole percents of the present size;
// the other pair is derived from them. No limits are applied here, so callers limit their values
// first.
int CTN2ResizePane::UpdateFields(int fromPixels, int width, int height, int redraw) {
  const tCString resolution = Whole(RoundWhole(m_resolution));
  SetFieldText(kUnitResolutionField, resolution);
  SetFieldText(kResolutionField, resolution);
  tCPoint size;
  tCPoint percent;
  if (fromPixels) {
    size = {width, height};
    percent = {PercentOf(width, m_currentSize.x), PercentOf(height, m_currentSize.y)};
  } else {
    percent = {width, height};
    size = {PixelsOf(width, m_currentSize.x), PixelsOf(height, m_currentSize.y)};
  }
  // Uses m_resolution and m_printUnit as they stand, so a caller that changes either must do so
  // before the call.
  const float printWidth = PixelsToLength(size.x, m_resolution, m_printUnit);
  const float printHeight = PixelsToLength(size.y, m_resolution, m_printUnit);
  // Stored before the labels and the canvas preview are brought up to date, since both read
  // m_newSize.
  m_newSize = size;
  m_newPercent = percent;
  WriteLabels(printWidth, printHeight);
  SetFieldText(kWidthField, Whole(size.x));
  SetFieldText(kHeightField, Whole(size.y));
  SetFieldText(kUnitWidthField, TwoDecimals(printWidth));
  SetFieldText(kUnitHeightField, TwoDecimals(printHeight));
  SetFieldText(kWidthPercentField, Whole(percent.x));
  SetFieldText(kUnitWidthPercentField, Whole(percent.x));
  SetFieldText(kHeightPercentField, Whole(percent.y));
  SetFieldText(kUnitHeightPercentField, Whole(percent.y));
  // Called without a redraw, so that the pane is presented at most once, at the end.
  if (m_mode == 1) UpdateCanvasPreview(0);
  if (redraw && m_content) m_content->Present();
  return 0;
}

void CTN2ResizePane::WriteLabels(float printWidth, float printHeight) {
  const tCString longName = SizeUnitName(m_printUnit, 1);
  const tCString shortName = SizeUnitName(m_printUnit, 2);
  const auto label = [this](int id) { return dynamic_cast<CTxWidget*>(FindWidget(id)); };
  for (int id : {kUnitWidthLabel, kUnitHeightLabel})
    if (CTxWidget* unit = label(id)) unit->SetText(shortName, 1, 0);
  if (CTxWidget* caption = label(kUnitCaption)) {
    const tCString head = LabelPart(kUnitCaption, 0);
    caption->SetText(head + longName, 1, 0);
    // The width can only be measured once the text is set, so the long name is tried first and
    // replaced if it proves too wide.
    if (TextWidth(caption) > kCaptionWidest) caption->SetText(head + shortName, 1, 0);
  }
  if (CTxWidget* pixels = label(kPixelSizeLabel)) {
    tCString pixelName;
    if (CAppBase* app = GetApp()) app->GetString(pixelName, kPixelUnitString, 2);
    pixels->SetText(LabelPart(kPixelSizeLabel, 0) + m_newSize.x + LabelPart(kPixelSizeLabel, 1) +
                        m_newSize.y + u" " + pixelName + u".",
                    1, 0);
  }
  CWidget* resolution = FindWidget(kResolutionField);
  if (CTxWidget* print = label(kPrintSizeLabel)) {
    print->SetText(LabelPart(kPrintSizeLabel, 0) + TwoDecimals(printWidth) + shortName +
                       LabelPart(kPrintSizeLabel, 1) + TwoDecimals(printHeight) + shortName +
                       LabelPart(kPrintSizeLabel, 2),
                   1, 0);
    // The print size, the resolution field and the resolution's unit stand in one row. Each is
    // placed from the right edge of the one before, so the order of these steps matters: the label
    // gets its new width before the field moves, and the field moves before the unit does.
    print->SetWidth(static_cast<float>(TextWidth(print)), 0);
    if (resolution) resolution->SetX(static_cast<float>(print->GetFrame().right + kLabelGap), 0);
  }
  if (CTxWidget* dpi = label(kResolutionUnitLabel)) {
    if (resolution) dpi->SetX(static_cast<float>(resolution->GetFrame().right + kLabelGap), 0);
    dpi->SetText(LabelPart(kResolutionUnitLabel, 0), 1, 0);
    dpi->SetWidth(static_cast<float>(TextWidth(dpi)), 0);
    const CWidget* parent = dpi->GetParent();
    // If the unit runs past its parent's right edge, the second part of the string replaces the
    // first, and the width is measured anew.
    if (parent && dpi->GetFrame().right > parent->GetWidth()) {
      dpi->SetText(LabelPart(kResolutionUnitLabel, 1), 1, 0);
      dpi->SetWidth(static_cast<float>(TextWidth(dpi)), 0);
    }
  }
}

// Takes one side, as pixels or as a length in the input unit, and derives the other from it if
// proportions are kept.
int CTN2ResizePane::SetDimension(float value, int isWidth, int redraw, int isPixels) {
  int32_t side = isPixels ? RoundWhole(value) : LengthToPixels(value, m_resolution, GetInputUnit());
  // The lower limit comes before the linked side is worked out, so that side follows the limited
  // value and not the typed one.
  side = std::max(side, kMinPaintingSide);
  // Starting from the present new size leaves the other side as it is when proportions are not
  // kept.
  double width = m_newSize.x;
  double height = m_newSize.y;
  const double across = std::max(m_currentSize.x, 1);
  const double down = std::max(m_currentSize.y, 1);
  // The linked side follows the painting's own ratio, so that repeated
  // edits do not drift.
  if (isWidth) {
    width = side;
    // For a painting of 2000 by 1500 the ratio is 0.75, so a width of 800 gives a height of 600.
    if (m_keepProportions) height = std::nearbyint(static_cast<float>(down / across) * width);
  } else {
    height = side;
    if (m_keepProportions) width = std::nearbyint(static_cast<float>(across / down) * height);
  }
  // Each side passes ClampSide separately; where that changes one side, the other is not fitted to
  // it again.
  return UpdateFields(1, ClampSide(width), ClampSide(height), redraw);
}

int CTN2ResizePane::SetPercent(float value, int isWidth, int redraw) {
  // The percent on show is rounded, so applying it again could change the pixels: 667 of 2000
  // shows 33, which would come back as 660.
  if (value == static_cast<float>(isWidth ? m_newPercent.x : m_newPercent.y)) return 0;
  // Anything not above 1, including zero and negative input, becomes 1 percent.
  double percent = value > 1.0f ? value : 1.0;
  const double side = std::max(isWidth ? m_currentSize.x : m_currentSize.y, 1);
  // If the edited side would pass the largest size, the percent is lowered to the one that gives
  // that size.
  if (std::nearbyint(percent / 100.0 * side) > kMaxPaintingSide)
    percent = kMaxPaintingSide / side * 100.0;
  const int32_t whole = RoundWhole(percent);
  // Without kept proportions the other side stays at its present percent.
  tCPoint percents = m_newPercent;
  if (isWidth) {
    percents.x = whole;
    if (m_keepProportions) percents.y = whole;
  } else {
    percents.y = whole;
    if (m_keepProportions) percents.x = whole;
  }
  return UpdateFields(0, percents.x, percents.y, redraw);
}

int CTN2ResizePane::SetResolution(float value, int redraw) {
  // Fractions are dropped, not rounded: 299.9 counts as 299. The limits then apply to the whole
  // number.
  const int32_t typed = TruncateToInt(value);
  const int32_t limited = std::clamp(typed, kMinResolution, kMaxResolution);
  if (limited != typed) SetFieldText(kUnitResolutionField, Whole(limited));
  // Must be set before the lengths are converted below, because the lambda reads m_resolution.
  m_resolution = static_cast<float>(limited);
  // In the print unit the print size stays and the pixels follow the
  // resolution; in pixels the print size follows.
  if (GetInputUnit() != kUnitPixels) {
    // The length is read back from the field's text, so it has the precision shown there. A
    // missing text widget counts as length 0 and still passes ClampSide.
    const auto pixels = [this](int field) {
      CTxEdWidget* text = FieldText(field);
      const float length = text ? ReadTypedNumber(text->GetText()) : 0.0f;
      return ClampSide(LengthToPixels(length, m_resolution, m_printUnit));
    };
    m_newSize = {pixels(kUnitWidthField), pixels(kUnitHeightField)};
  }
  return UpdateFields(1, m_newSize.x, m_newSize.y, redraw);
}

// Takes the edit widget, not the field: its parent's id tells which value was typed. A widget that
// is not the text widget of a known field is ignored.
int CTN2ResizePane::CommitField(const CWidget* textWidget) {
  const CWidget* fieldWidget = textWidget ? textWidget->GetParent() : nullptr;
  if (!fieldWidget) return 0;
  const int id = fieldWidget->GetId();
  CTN2Control* field = Field(id);
  if (!field || field->GetTextWidget() != textWidget) return 0;
  // A field left as the pane wrote it changes nothing: committing it again
  // would fit the other side to the present proportions.
  const int index = id - kWidthField;
  // m_writtenTexts is indexed by the id's distance from kWidthField, and the range check keeps
  // other ids out of it.
  if (index >= 0 && index < kFieldCount && field->GetText() == m_writtenTexts[index]) return 0;
  const float typed = ReadTypedNumber(field->GetText());
  switch (id) {
    case kWidthField:
    case kHeightField:
      return SetDimension(typed, id == kWidthField, 1, 1);
    case kUnitWidthField:
    case kUnitHeightField:
      return SetDimension(typed, id == kUnitWidthField, 1, 0);
    case kWidthPercentField:
    case kUnitWidthPercentField:
      return SetPercent(typed, 1, 1);
    case kHeightPercentField:
    case kUnitHeightPercentField:
      return SetPercent(typed, 0, 1);
    default:
      // Both resolution fields end here, as every other field has its own case above.
      return SetResolution(typed, 1);
  }
}

// OnClosed calls this so that text still being edited counts before the size is sent. The search
// stops at the first field that has the focus.
void CTN2ResizePane::CommitFocusedField() {
  for (int id = kWidthField; id < kWidthField + kFieldCount; ++id) {
    CTxEdWidget* text = FieldText(id);
    if (text && text->HasFocus()) {
      CommitField(text);
      return;
    }
  }
}
