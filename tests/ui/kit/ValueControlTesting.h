#pragma once
#include <string>
#include <utility>
#include <vector>

#include "framework/imaging/ImNav.h"
#include "framework/text/TextList.h"
#include "tests/ui/kit/ControlTesting.h"
#include "ui/kit/TextEdit.h"

// The pane of layouts/sliders.txt: two chained block sliders over a
// 245-pixel track, a 45-pixel one, a dial and a popup list, with their
// skins made here and the unit strings.
class ValueControlTest : public ControlTest {
 protected:
  static constexpr int kSliderId = 130881;
  static constexpr int kSecondSliderId = 130882;
  static constexpr int kNarrowSliderId = 130883;
  static constexpr int kDialId = 130884;
  static constexpr int kPopupListId = 130885;
  static constexpr int kChoicesId = 130886;
  static constexpr int kPercentString = static_cast<int>(3000000272u);
  static constexpr int kMillimetreString = static_cast<int>(3000000271u);

  const char* LayoutFile() const override { return "layouts/sliders.txt"; }
  tCString LayoutName() const override { return tCString(u"Sliders"); }

  void SetUp() override {
    ControlTest::SetUp();
    AddSkin(130554, 60, 20, 0xFF606060u);
    AddSkin(130120, 70, 40, 0xFF505050u);
    auto* fieldSkin = new CImage8();
    ASSERT_EQ(fieldSkin->Resize(45, 24), 0);
    CImNav8(fieldSkin).Fill(200);
    fieldSkin->SetId(CTN3TextEdit::kSkin24);
    ASSERT_EQ(app.AddResource(1, fieldSkin), 0);
    SetStrings({{3000000272u, "%"}, {3000000271u, " mm"}});
    choices = new CTextList();
    for (const char16_t* text : {u"Soft", u"Medium", u"Hard", u"Rough", u"Smooth"})
      ASSERT_EQ(choices->Add(tCString(text), 100 + choices->GetCount()), 0);
    choices->SetId(kChoicesId);
    ASSERT_EQ(app.AddResource(0, choices), 0);
  }

  // The interface strings of ids beyond the int range, as SetString's.
  void SetStrings(const std::vector<std::pair<uint32_t, std::string>>& texts) {
    std::string source;
    for (const auto& [id, text] : texts)
      source += std::to_string(id) + "\tString" + std::to_string(id) + "\t" + text + "\n";
    tCMemFile strings;
    std::string error;
    ASSERT_EQ(
        CompileSources({{"strings.txt", source}}, tEResourceOutput::kStringFile, strings, error),
        kResultSuccess)
        << error;
    ASSERT_EQ(strings.SeekToStart(), 0);
    ASSERT_EQ(app.GetResources().GetStringTable().Load(&strings, 1), 0);
  }
  // The reports of new values to the owner.
  std::vector<float> Reported() const {
    std::vector<float> values;
    for (const ControlOwner::Heard& h : owner.heard)
      if (h.code == ControlOwner::kMessageValueChosen) values.push_back(h.value);
    return values;
  }
  // The point of the widget (its own pixels) in the window's client pixels.
  tCPoint ClientPoint(CWidget* widget, tCPoint local) {
    widget->LocalToRootPoint(local);
    backdrop->ScreenToLocalPoint(local);
    return local;
  }
  void Type(const std::u16string& keys) {
    for (const char16_t key : keys) {
      CWidget* handled = nullptr;
      backdrop->DispatchKeyDown(&handled, key);
    }
  }

  CTextList* choices = nullptr;
};
