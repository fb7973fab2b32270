/*
 * Exercises the text edit control from binding to typing: how its height picks a skin and places
 * the field, how the field follows the width, and which keys reach the text. SetUp puts the skins
 * in image pool 1 before a control is bound, because binding looks them up there. Tests that look
 * at the result of binding call Create on a local control; the others use the fixture's Bind.
 * Typed keys go through the backdrop to the focused field, so focus comes before each key.
 */
#include "framework/imaging/ImNav.h"
#include "framework/text/widgets/TxEdWidget.h"
#include "framework/widgets/MaskWidget.h"
#include "framework/widgets/WidgetEffectGradient.h"
#include "tests/ui/kit/ControlTesting.h"
#include "ui/kit/TextEdit.h"

namespace {

// The controls of layouts/fields.txt, with the two skins made here: each
// one value, so that a mask shows which skin was laid.
class TextEditTest : public ControlTest {
 protected:
  static constexpr int kEdit30 = 130831;
  static constexpr int kEdit24 = 130832;
  static constexpr int kBareEdit = 130834;
  static constexpr uint8_t kSkin30Value = 200;
  static constexpr uint8_t kSkin24Value = 90;

  const char* LayoutFile() const override { return "layouts/fields.txt"; }
  tCString LayoutName() const override { return tCString(u"Fields"); }

  void SetUp() override {
    ControlTest::SetUp();
    AddMaskSkin(CTN3TextEdit::kSkin30, 60, 30, kSkin30Value);
    AddMaskSkin(CTN3TextEdit::kSkin24, 60, 24, kSkin24Value);
  }
  void AddMaskSkin(int id, int width, int height, uint8_t value) {
    auto* skin = new CImage8();
    // ASSERT_EQ returns from the enclosing function, so this helper has to return void.
    ASSERT_EQ(skin->Resize(width, height), 0);
    CImNav8 nav(skin);
    for (int y = 0; y < height; ++y)
      for (int x = 0; x < width; ++x) nav.GetRow(y)[x] = value;
    skin->SetId(id);
    ASSERT_EQ(app.AddResource(1, skin), 0);
  }
  uint8_t MaskValue(CTN2Control* control, int x, int y) {
    // The cast is used unchecked, so the control must be bound to a mask widget. Its rows are read
    // only once the image is decompressed.
    auto* widget = dynamic_cast<CMaskWidget*>(control->GetWidget());
    if (widget->IsImageCompressed()) widget->DecompressImage();
    CImNav8 nav(widget->GetImage());
    return nav.GetRow(y)[x];
  }
  // Bound as a pane binds it, without the fixture's expectation of success.
  int Create(CTN3TextEdit& control, int widgetId) {
    return control.Create(Widget(widgetId), &owner, 0, -1);
  }
  // One character typed into the field as the window hands it to its
  // backdrop, the keys reaching the field as its pane would let them.
  void Type(CTxEdWidget* field, char16_t character) {
    field->EnableEvents(field->GetEventMask(), 1);
    // DispatchKeyDown is given no target, so the field must hold the focus before the key is sent.
    field->TakeFocus(0);
    CWidget* handled = nullptr;
    backdrop->DispatchKeyDown(&handled, character);
  }
};

TEST_F(TextEditTest, TheSkinIsChosenByTheHeightAndOtherHeightsFailWith22) {
  struct Case {
    int widgetId;
    int height;
    int result;
    uint8_t maskValue;
    // The low skin moves the field up by (30 - 24) / 2 = 3 pixels, from 5 to 2.
    float fieldTop;
  };
  // The layout puts every field at y = 5; only the low skin moves it. 26
  // pixels, which the compiler refuses, comes from a pane resizing.
  const Case cases[] = {
      {kEdit30, 30, 0, kSkin30Value, 5.0f},
      {kEdit24, 24, 0, kSkin24Value, 2.0f},
      {kEdit30, 26, kResultResourceNotFound, 0, 5.0f},
  };
  // The third round uses the widget of the first again, cut from 30 to 26 pixels; the first
  // control is gone by then, as each lives for one round. Even the round that fails has its field,
  // text colour and shading in place, so only the skin is lacking.
  for (const Case& c : cases) {
    Widget(c.widgetId)->SetHeight(static_cast<float>(c.height), 0);
    CTN3TextEdit control;
    EXPECT_EQ(Create(control, c.widgetId), c.result) << c.widgetId;
    EXPECT_EQ(control.GetKind(), kControlKindTextEdit);
    CTxEdWidget* field = control.GetTextWidget();
    ASSERT_NE(field, nullptr) << c.widgetId;
    EXPECT_EQ(field->GetFloatPosition().y, c.fieldTop) << c.widgetId;
    EXPECT_EQ(field->GetTextColour(), CTN3TextEdit::kTextColour) << c.widgetId;
    auto* shading = dynamic_cast<CWidgetEffectGradient*>(control.GetWidget()->GetContentEffect(0));
    ASSERT_NE(shading, nullptr) << c.widgetId;
    EXPECT_EQ(shading->GetOpacity(), CTN3TextEdit::kShadingOpacity);
    if (c.result == 0) {
      // The ends and the middle of the stretched skin.
      EXPECT_EQ(MaskValue(&control, 1, 1), c.maskValue) << c.widgetId;
      // The skin has columns 0 to 59, so the value at 60 and 118 proves that it was stretched over
      // the control.
      EXPECT_EQ(MaskValue(&control, 60, 10), c.maskValue) << c.widgetId;
      EXPECT_EQ(MaskValue(&control, 118, 20), c.maskValue) << c.widgetId;
    }
  }
}

TEST_F(TextEditTest, TheFieldFollowsTheControlsWidthWithEqualMargins) {
  CTN3TextEdit* control = Bind<CTN3TextEdit>(kEdit30);
  CTxEdWidget* field = control->GetTextWidget();
  // Six pixels stay free on either side: 120 - 12 = 108 here, and 200 - 12 = 188 after the
  // restyle.
  EXPECT_EQ(field->GetWidth(), 120 - 2 * 6);
  control->GetWidget()->SetWidth(200, 0);
  EXPECT_EQ(control->Restyle(0), 0);
  EXPECT_EQ(field->GetWidth(), 200 - 2 * 6);
  // Column 199 is the last of the new width, so the skin was laid again and not just the field
  // moved.
  EXPECT_EQ(MaskValue(control, 199, 15), kSkin30Value);
}

TEST_F(TextEditTest, AMissingSkinFailsWith22) {
  // A height of 30 is one the control accepts; with the pool emptied, the lookup of its skin is
  // what fails.
  app.GetResources().GetPool(1)->Clear();
  CTN3TextEdit control;
  EXPECT_EQ(Create(control, kEdit30), kResultResourceNotFound);
}

TEST_F(TextEditTest, InactiveShowsHalfOpacityAndTakesNoInput) {
  CTN3TextEdit* control = Bind<CTN3TextEdit>(kEdit30);
  CTxEdWidget* field = control->GetTextWidget();
  ASSERT_NE(field, nullptr);
  EXPECT_EQ(control->IsActive(), 1);
  EXPECT_EQ(control->SetActive(0, 1, 1), 0);
  EXPECT_EQ(control->IsActive(), 0);
  EXPECT_EQ(control->GetWidget()->GetOpacity(), CTN3TextEdit::kInactiveOpacity);
  Type(field, u'7');
  EXPECT_EQ(control->GetText().ToNarrow(), "12");
  EXPECT_EQ(control->SetActive(1, 1, 1), 0);
  EXPECT_EQ(control->GetWidget()->GetOpacity(), 255);
  // With everything selected the key replaces the "12", so the text becomes "7" and not a longer
  // number.
  field->SelectAll(0);
  Type(field, u'7');
  ASSERT_EQ(backdrop->GetFocusedWidget(), field);
  EXPECT_EQ(control->GetText().ToNarrow(), "7");
}

TEST_F(TextEditTest, NumericEntryRefusesLetters) {
  CTN3TextEdit* control = Bind<CTN3TextEdit>(kEdit30);
  control->SetNumericEntry(1, 1);
  CTxEdWidget* field = control->GetTextWidget();
  EXPECT_EQ(field->IsNumeric(), 1);
  EXPECT_EQ(field->GetAllowReals(), 0);
  field->SelectAll(0);
  // The letters and the point are dropped: 4 replaces the selected text and 2 follows it, which
  // gives "42".
  for (char16_t typed : std::u16string(u"a4b.2")) Type(field, typed);
  EXPECT_EQ(control->GetText().ToNarrow(), "42");
  // The second argument works against GetAllowReals: 1 limits the entry to whole numbers, 0 lets
  // reals in.
  control->SetNumericEntry(1, 0);
  EXPECT_EQ(field->GetAllowReals(), 1);
}

TEST_F(TextEditTest, WithoutItsFieldTheTextIsEmptyAndNumericEntryDoesNothing) {
  CTN3TextEdit control;
  EXPECT_EQ(Create(control, kBareEdit), 0);
  EXPECT_EQ(control.GetTextWidget(), nullptr);
  EXPECT_EQ(control.GetText(), tCString());
  // Must return without touching a field, since this control was bound to a widget that has none.
  control.SetNumericEntry(1, 1);
  // Never bound at all, so its calls have to manage without any widget.
  CTN3TextEdit unbound;
  EXPECT_EQ(unbound.GetTextWidget(), nullptr);
  EXPECT_EQ(unbound.SetActive(0, 0, 0), 0);
}

}  // namespace
