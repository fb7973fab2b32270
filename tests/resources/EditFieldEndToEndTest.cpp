#include <gtest/gtest.h>

#include <filesystem>
#include <vector>

#include "framework/base/AppResources.h"
#include "framework/base/CmdTarget.h"
#include "framework/base/FileTypeList.h"
#include "framework/base/MemFile.h"
#include "framework/base/Result.h"
#include "framework/imaging/ImNav.h"
#include "framework/imaging/Image.h"
#include "framework/text/FontLibrary.h"
#include "framework/text/widgets/MLTxEdWidget.h"
#include "framework/text/widgets/TxEdWidget.h"
#include "framework/widgets/Backdrop.h"
#include "framework/widgets/WidgetFactory.h"
#include "platform/InstalledFonts.h"
#include "platform/headless/HeadlessPlatform.h"
#include "resources/compiler/SourceCompiler.h"
#include "tests/framework/app/ScriptedKeysApp.h"
#include "tests/framework/base/RecordingMessageBox.h"
#include "tests/platform/FileContent.h"

// A prompt compiled from its source (layouts/prompt.txt) with a number
// field, loaded by name under a backdrop and used as the user would: presses,
// typing, the clipboard keys and Enter, checked in the backdrop's pixels.

namespace {

const std::filesystem::path kSource =
    std::filesystem::path(TINTORA_TESTS_FOLDER) / "layouts/prompt.txt";

// Hears what the fields send: as a target, and as the application's
// listener.
class EnterLog : public tCCmdTarget {
 public:
  int OnMessage(uint32_t code, tCCmdTarget* sender, int64_t, int) override {
    heard.push_back({code, sender});
    return 0;
  }
  int OnNotify(uint32_t code, tCCmdTarget* sender, int64_t) override {
    if (code == CMLTxEdWidget::kEditFinished) heard.push_back({code, sender});
    return 0;
  }
  std::vector<std::pair<uint32_t, tCCmdTarget*>> heard;
};

class EditFieldEndToEnd : public testing::Test {
 protected:
  void SetUp() override {
    ASSERT_EQ(BuildCodecTables(), 0);
    ASSERT_EQ(InitFontLibrary(), 0);
    SetAppResources(&resources);
    std::string error;
    ASSERT_EQ(CompileSources({{kSource.string(), FileContent(kSource)}},
                             tEResourceOutput::kResourceFile, file, error),
              kResultSuccess)
        << error;
    ASSERT_EQ(backdrop.SetSize(200, 60, 0), 0);
    backdrop.SetVisible(1, 0);
    prompt = CreateWidgetByName(u"Prompt", &file);
    ASSERT_NE(prompt, nullptr);
    ASSERT_EQ(backdrop.AddChild(prompt, 0), 0);
    field = dynamic_cast<CTxEdWidget*>(prompt->FindChildByName(u"Amount"));
    ASSERT_NE(field, nullptr);
    // The prompt's owner lets keys and presses reach the field.
    field->EnableEvents(field->GetEventMask(), 1);
  }
  void TearDown() override {
    for (int pool = 0; pool < tCAppResources::kPoolCount; ++pool) resources.GetPool(pool)->Clear();
    SetAppResources(nullptr);
    DoneFontLibrary();
    // Lets fontconfig go with the list it read.
    platform::ReloadInstalledFonts();
    FreeCodecTables();
  }

  void Press(int caretIndex, bool quick = false) {
    if (!quick) headless.GetClock().AdvanceMilliseconds(1000);
    const int x = field->GetLabel().GetFrame().left + field->GetCaretStops()[caretIndex];
    CWidget* handled = nullptr;
    ASSERT_EQ(backdrop.DispatchLeftDown(&handled, {10 + x, 22}), 0);
    EXPECT_EQ(handled, field);
  }
  void Key(int key, bool control = false) {
    app.control = control;
    CWidget* handled = nullptr;
    backdrop.DispatchKeyDown(&handled, key);
    app.control = 0;
  }
  uint32_t Pixel(int x, int y) {
    CImNav nav(backdrop.GetImage());
    return nav.GetRow(y)[x];
  }

  platform::headless::HeadlessPlatform headless;
  ScriptedKeysApp app;
  RecordingMessageBox boxes;
  tCAppResources resources;
  tCMemFile file;
  CBackdrop backdrop;
  CWidget* prompt = nullptr;
  CTxEdWidget* field = nullptr;
};

TEST_F(EditFieldEndToEnd, ANumberIsTypedCopiedPastedAndEntered) {
  EXPECT_TRUE(boxes.boxes.empty());
  EXPECT_EQ(field->GetText(), tCString(u"12"));
  EXPECT_EQ(field->GetTextColour(), 0xFF102030u);
  field->SetNumericMode(1, 0);
  EnterLog target;
  field->SetNotificationTarget(&target);
  field->SetFocus(0);
  ASSERT_EQ(backdrop.GetFocusedWidget(), field);

  // A press after the last digit, then typing: a letter is dropped.
  Press(2);
  EXPECT_EQ(field->GetCaret(), 2);
  EXPECT_FALSE(field->HasSelection());
  Key('5');
  Key('a');
  EXPECT_EQ(field->GetText(), tCString(u"125"));

  // The caret shows as inverted frame pixels below the digits.
  ASSERT_EQ(field->OnTick(), 0);
  ASSERT_EQ(backdrop.RenderRect({0, 0, 200, 60}), 0);
  const tCRect caret = field->GetCaretRect();
  const int below = 10 + caret.bottom - 1;
  EXPECT_EQ(Pixel(10 + caret.left, below), 0xFF000000u);
  EXPECT_EQ(Pixel(10 + caret.right, below), 0xFFFFFFFFu);

  // A double press selects the number; Ctrl + A, C copy it all.
  Press(1);
  Press(1, true);
  EXPECT_EQ(field->SelectionStart(), 0);
  EXPECT_EQ(field->SelectionEnd(), 3);
  Key(1, true);
  Key(3, true);
  tCString copied;
  ASSERT_EQ(app.GetClipboardText(copied), 0);
  EXPECT_EQ(copied, tCString(u"125"));
  ASSERT_EQ(backdrop.RenderRect({0, 0, 200, 60}), 0);
  const tCRect band = field->GetSelectionBand();
  EXPECT_EQ(Pixel(10 + band.left, 10 + band.bottom - 1), 0xFF000000u);
  EXPECT_EQ(Pixel(10 + band.right - 1, 10 + band.bottom - 1), 0xFF000000u);
  EXPECT_EQ(Pixel(10 + band.right, 10 + band.bottom - 1), 0xFFFFFFFFu);

  // Typing replaces the selection, Ctrl + V pastes behind it, Enter ends.
  Key('7');
  Key(22, true);
  EXPECT_EQ(field->GetText(), tCString(u"7125"));
  EXPECT_EQ(field->GetCaret(), 4);
  Key(13);
  ASSERT_EQ(target.heard.size(), 1u);
  EXPECT_EQ(target.heard[0].first, CTxEdWidget::kEditFinished);
  EXPECT_EQ(target.heard[0].second, field);
}

TEST_F(EditFieldEndToEnd, ANoteFieldAddedInCodeTakesLinesAndTheClipboard) {
  auto* notes = new CMLTxEdWidget();
  ASSERT_EQ(prompt->AddChild(notes, 0), 0);
  notes->EnableEvents(notes->GetEventMask(), 1);
  notes->SetVisible(1, 0);
  ASSERT_EQ(notes->SetPosition(10.0f, 36.0f, 0), 0);
  ASSERT_EQ(notes->SetSize(180.0f, 20.0f, 0), 0);
  // As its owners do: a face of the machine, no padding.
  CTextRenderer style;
  notes->GetTextStyle(style);
  style.SetFaceName(u"DejaVu Sans");
  style.SetPixelSize(12);
  ASSERT_EQ(notes->SetTextStyle(style, 0), 0);
  ASSERT_EQ(notes->SetCellPadding(0, 0), 0);
  ASSERT_EQ(notes->SetText(u"", 0), 0);
  const auto press = [&](int x, bool quick) {
    if (!quick) headless.GetClock().AdvanceMilliseconds(1000);
    CWidget* handled = nullptr;
    ASSERT_EQ(backdrop.DispatchLeftDown(&handled, {10 + x, 41}), 0);
    EXPECT_EQ(handled, notes);
  };
  press(5, false);
  notes->TakeFocus(0);
  for (const int key : {int{'h'}, int{'i'}, 13, int{'y'}, int{'o'}}) Key(key);
  EXPECT_EQ(notes->GetTextString(), tCString(u"hi\ryo"));
  EXPECT_EQ(notes->GetRowCount(), 2);
  Key(1, true);
  Key(3, true);
  tCString copied;
  ASSERT_EQ(app.GetClipboardText(copied), 0);
  EXPECT_EQ(copied, tCString(u"hi\ryo"));

  // A new line of two words; a double press on the first selects it and
  // shows it darkened by the selection, the rest on white.
  ASSERT_EQ(notes->SetText(u"hi yo", 0), 0);
  press(3, false);
  press(3, true);
  tCString selected;
  notes->GetSelectedText(selected, 0);
  EXPECT_EQ(selected, tCString(u"hi"));
  ASSERT_EQ(backdrop.RenderRect({0, 0, 200, 60}), 0);
  const int end = notes->GetCaretPositions()[2];
  const uint32_t inSelection = Pixel(10 + end - 1, 36 + 15);
  EXPECT_LT(inSelection & 0xFF, 0x80u);
  EXPECT_EQ(Pixel(10 + 170, 36 + 15), 0xFFFFFFFFu);

  // Ctrl + C, a press at the end, Ctrl + V: the word goes in at the caret,
  // which shows as inverted pixels after it.
  Key(3, true);
  press(170, false);
  Key(22, true);
  EXPECT_EQ(notes->GetTextString(), tCString(u"hi yohi"));
  ASSERT_EQ(backdrop.RenderRect({0, 0, 200, 60}), 0);
  const tCRect caret = notes->GetCaretRect();
  EXPECT_EQ(Pixel(10 + caret.left, 36 + caret.bottom - 1), 0xFF000000u);
  EXPECT_EQ(Pixel(10 + caret.right, 36 + caret.bottom - 1), 0xFFFFFFFFu);

  // Ctrl + Enter ends the edit: the application hears it from the field.
  EnterLog heard;
  ASSERT_EQ(app.AddListener(&heard), 0);
  Key(10, true);
  app.RemoveListener(&heard);
  ASSERT_FALSE(heard.heard.empty());
  EXPECT_EQ(heard.heard.back().first, CMLTxEdWidget::kEditFinished);
  EXPECT_EQ(heard.heard.back().second, notes);
  EXPECT_EQ(notes->GetTextString(), tCString(u"hi yohi"));
}

}  // namespace
