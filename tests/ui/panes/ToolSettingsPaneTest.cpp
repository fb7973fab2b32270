/*
 * Runs the tool settings pane against a scripted backbone and checks which controls it builds from
 * a property list, where it lays them out and how values travel both ways. A test fills the
 * backbone's records and values, or points it at a real tool, before Open(), because the pane asks
 * for them while it opens. Later changes to the records reach the pane through Rebuild() or the
 * list-changed message. What the pane hands back is read from the backbone's log of sets, or from
 * the real tool itself.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <fstream>
#include <unistd.h>
#include <map>
#include <vector>

#include "content/stickers/StickerManager.h"
#include "content/stickers/StickerSheet.h"
#include "framework/base/FileRef.h"
#include "framework/base/FolderRef.h"
#include "framework/base/MemFile.h"
#include "framework/imaging/Image.h"
#include "framework/widgets/TxWidget.h"
#include "tests/ui/kit/DialogTesting.h"
#include "tools/StickerGun.h"
#include "tools/base/SprayShadowSettings.h"
#include "tools/TransTools.h"
#include "tools/base/ToolProperty.h"
#include "ui/dialogs/DialogPanes.h"
#include "ui/dialogs/ShadowEditPane.h"
#include "ui/kit/DialControl.h"
#include "ui/kit/DialWidget.h"
#include "ui/kit/PopupListControl.h"
#include "ui/kit/PushButton.h"
#include "ui/kit/ToggleControl.h"
#include "ui/kit/TypeControl.h"
#include "ui/panes/StickerSheetListControl.h"
#include "ui/panes/ToolSettingsPane.h"

namespace {

// The list id decides the control: the pane is expected to build a type control for the first and
// a popup list for the second, so the two stand on either side of the limit.
constexpr int kSixChoices = 7410;
constexpr int kSevenChoices = 7411;

struct SRecord {
  int id;
  int kind;
  // Stays 0 for records that are not choices; a kChoice record names its list of entries here.
  int listId = 0;
};

// The backbone as the pane sees it: the current tool's list of settings
// and their values, or a real tool that answers for itself.
class SettingsBackbone : public tCCmdTarget {
 public:
  int OnMessage(uint32_t code, tCCmdTarget* sender, int64_t payload, int set) override {
    // Must come before the forwarding below, or the question of which tool is current would go to
    // the tool itself. Once a tool is set, the scripted records, values and sets play no part.
    if (tool && code == CTN3ToolSettingsPane::kQueryCurrentTool && !set) {
      *PointerOf<CToolBase*>(payload) = tool;
      return 0;
    }
    if (tool) return tool->OnMessage(code, sender, payload, set);
    // Without a sticker manager the query drops through to the switch's default, which returns 0
    // and leaves the payload as it was.
    if (code == CStickerManager::kQueryManager && stickers && !set) {
      *PointerOf<CStickerManager*>(payload) = stickers;
      return kResultHandled;
    }
    switch (code) {
      case CToolBase::kMessageListProperties: {
        // Fails before touching the list, so the pane gets an error together with an empty list.
        if (listFails) return kResultBadParameter;
        auto* list = PointerOf<tCArray<CToolProperty*>>(payload);
        for (const SRecord& record : records) {
          // A fresh object for each query. The backbone keeps no pointer to it, so it belongs to
          // whoever asked for the list.
          auto* property = new CToolProperty(record.id, record.kind);
          property->listId = record.listId;
          list->Add(property);
        }
        return 0;
      }
      case CToolBase::kMessageProperty: {
        auto* value = PointerOf<CToolBase::SPropertyValue>(payload);
        if (!set) {
          // operator[] makes a missing entry, so an id without a scripted value reads as 0.
          value->value = values[value->id];
          return 0;
        }
        // Logged as it arrived and then stored, so a later query by the pane sees the new value.
        sets.push_back(*value);
        values[value->id] = value->value;
        return 0;
      }
      // Other messages get the same 0 as a success, with nothing written to the payload.
      default:
        return 0;
    }
  }
  std::vector<SRecord> records;
  std::map<int, float> values;
  // Sets in order of arrival, repeated ids included; tests clear it to look at a single step.
  std::vector<CToolBase::SPropertyValue> sets;
  bool listFails = false;
  // Not owned: tests point it at a tool on their own stack.
  CToolBase* tool = nullptr;
  CStickerManager* stickers = nullptr;
};

class ToolSettingsPaneTest : public DialogTest {
 protected:
  void SetUp() override {
    DialogTest::SetUp();
    // Registration is static while the backbone is a fixture member, so TearDown has to unset it
    // before the fixture dies.
    tCCmdTarget::SetBackboneTarget(&backbone);
  }
  void TearDown() override {
    // Null when a test did not get as far as Open(). The release comes while the backbone is still
    // registered, so messages sent during closing have a target.
    if (pane) manager.ReleasePane(pane);
    tCCmdTarget::SetBackboneTarget(nullptr);
    DialogTest::TearDown();
  }
  // ASSERT needs a void function, and a failure here leaves Open() but not the test that called
  // it.
  void Open() {
    pane = new CTN3ToolSettingsPane();
    ASSERT_EQ(pane->BuildFrame(nullptr, nullptr, 0, 0), 0);
    manager.AddOpenPane(pane);
    ASSERT_EQ(pane->Open(0, 1, 0, 0, nullptr), 0);
  }
  CWidget* Container() { return pane->GetBody(); }
  CWidget* WidgetOf(int id) {
    CTN2Control* control = pane->FindControl(id);
    // Null stands for "no such control", which the callers assert on before using the widget.
    return control ? control->GetWidget() : nullptr;
  }
  // The children of the container that are controls' widgets.
  int ControlWidgets() {
    // Pairs the container's children with the pane's property controls, so the notice and other
    // children are not counted. A control whose widget was not put into the container makes the
    // count fall short of the control count.
    int count = 0;
    for (int i = 0; i < Container()->GetChildCount(); ++i)
      for (int c = 0; c < pane->GetPropertyControlCount(); ++c)
        if (pane->GetPropertyControl(c)->GetWidget() == Container()->GetChildAt(i)) ++count;
    return count;
  }
  // 3000000000 is beyond a 32-bit int, so the sum is made unsigned and then wrapped: Id(52) is
  // 3000000052, which becomes -1294967244. Property ids are therefore negative numbers here.
  int Id(int n) { return static_cast<int>(3000000000u + static_cast<unsigned>(n)); }

  SettingsBackbone backbone;
  CTN3ToolSettingsPane* pane = nullptr;
};

TEST_F(ToolSettingsPaneTest, ASingleDialStandsCentredOnThePane) {
  backbone.records = {{Id(52), CToolProperty::kDial}};
  Open();
  CWidget* dial = WidgetOf(Id(52));
  ASSERT_NE(dial, nullptr);
  // The halves are taken separately, which matters for rounding: a width of 200 and a dial of 51
  // give 100 - 25 = 75, while (200 - 51) / 2 gives 74.
  EXPECT_EQ(dial->GetTopLeft().x, Container()->GetWidth() / 2 - dial->GetWidth() / 2);
  EXPECT_EQ(dial->GetTopLeft().y, 0);
}

TEST_F(ToolSettingsPaneTest, ThreeDialsFillOneRowAndCentreTheThirdBelowIt) {
  backbone.records = {
      {Id(52), CToolProperty::kDial}, {Id(53), CToolProperty::kDial}, {Id(54), CToolProperty::kDial}};
  Open();
  CWidget* first = WidgetOf(Id(52));
  CWidget* second = WidgetOf(Id(53));
  CWidget* third = WidgetOf(Id(54));
  ASSERT_TRUE(first && second && third);
  // Two columns: the left one starts 5 in from the edge, the right one at the middle of the
  // container.
  EXPECT_EQ(first->GetTopLeft(), tCPoint(5, 0));
  EXPECT_EQ(second->GetTopLeft(), tCPoint(Container()->GetWidth() / 2, 0));
  // A dial left over on its row is centred like a single one, one dial height plus a gap of 5
  // below the first row.
  EXPECT_EQ(third->GetTopLeft(),
            tCPoint(Container()->GetWidth() / 2 - third->GetWidth() / 2, first->GetHeight() + 5));
  // The container's height follows its contents, ending 10 below the lowest control.
  EXPECT_EQ(Container()->GetHeight(), third->GetFrame().bottom + 10);
}

// Each gauge stands whole and centred in its dial's widget: a gauge set
// off to one side is cut by the widget's edge.
TEST_F(ToolSettingsPaneTest, EveryDialsGaugeIsCentredInItsWidget) {
  backbone.records = {
      {Id(52), CToolProperty::kDial}, {Id(53), CToolProperty::kDial}, {Id(54), CToolProperty::kDial}};
  Open();
  for (int id : {Id(52), Id(53), Id(54)}) {
    auto* dial = dynamic_cast<CTN3DialControl*>(pane->FindControl(id));
    ASSERT_NE(dial, nullptr);
    ASSERT_NE(dial->GetDial(), nullptr);
    const tCRect gauge = dial->GetDial()->GetFrame();
    const int width = dial->GetWidget()->GetWidth();
    // The gauge's frame is in the coordinates of its own widget, so the edges to compare with are
    // 0 and the widget's width.
    EXPECT_GE(gauge.left, 0);
    EXPECT_LE(gauge.right, width);
    EXPECT_EQ(gauge.left, (width - gauge.Size().x) / 2);
  }
}

TEST_F(ToolSettingsPaneTest, AChoiceOfMoreThanSixEntriesIsOnePopupListAndNoTypeControl) {
  const struct {
    int list;
    bool popup;
  } cases[] = {{kSixChoices, false}, {kSevenChoices, true}};
  for (const auto& c : cases) {
    backbone.records = {{Id(71), CToolProperty::kChoice, c.list}};
    // The first case opens the pane and the second rebuilds the same one, so the count of 1 below
    // also shows that the earlier control is gone.
    if (pane) pane->Rebuild(0); else Open();
    ASSERT_EQ(pane->GetPropertyControlCount(), 1) << c.list;
    CTN2Control* control = pane->GetPropertyControl(0);
    // Both casts are checked, so a control of some third kind fails as well.
    EXPECT_EQ(dynamic_cast<CTN3PopupListControl*>(control) != nullptr, c.popup) << c.list;
    EXPECT_EQ(dynamic_cast<CTN3TypeControl*>(control) != nullptr, !c.popup) << c.list;
    EXPECT_EQ(ControlWidgets(), 1) << c.list;
  }
}

TEST_F(ToolSettingsPaneTest, HiddenSettingsAndTheSizeDialNeverAppear) {
  backbone.records = {{Id(60), CToolProperty::kHidden},
                      {Id(100), CToolProperty::kSizeDial},
                      {Id(63), CToolProperty::kToggle}};
  Open();
  // Asserted, since the next line indexes the first control; of the three records just the last
  // may leave one.
  ASSERT_EQ(pane->GetPropertyControlCount(), 1);
  EXPECT_EQ(pane->GetPropertyControl(0)->GetControlId(), Id(63));
  EXPECT_EQ(ControlWidgets(), 1);
}

TEST_F(ToolSettingsPaneTest, TheMoveToolShowsItsToggleAndItsResetButton) {
  CMoveTool move;
  backbone.tool = &move;
  Open();
  ASSERT_EQ(pane->GetPropertyControlCount(), 2);
  EXPECT_NE(dynamic_cast<CTN3ToggleControl*>(pane->FindControl(Id(102))), nullptr);
  // The reset button is found under the shared action id instead of an id in the 3000000000 range.
  EXPECT_NE(dynamic_cast<CTN3PushButton*>(pane->FindControl(CToolProperty::kActionId)), nullptr);
  // The notice widget exists even when there are controls; it is merely hidden.
  EXPECT_FALSE(Container()->FindChildById(CTN3ToolSettingsPane::kNoticeId)->IsVisible());
}

TEST_F(ToolSettingsPaneTest, AFailedQueryShowsTheNoticeAndNoControls) {
  backbone.records = {{Id(52), CToolProperty::kDial}};
  // The record stays in place, so it is the failed query and not an empty list that leaves the
  // pane without controls.
  backbone.listFails = true;
  Open();
  EXPECT_EQ(pane->GetPropertyControlCount(), 0);
  CWidget* notice = Container()->FindChildById(CTN3ToolSettingsPane::kNoticeId);
  ASSERT_NE(notice, nullptr);
  EXPECT_TRUE(notice->IsVisible());
  EXPECT_EQ(Container()->GetHeight(), notice->GetFrame().bottom + 10);
}

TEST_F(ToolSettingsPaneTest, ControlsShowTheToolsValuesAndHandChangesBack) {
  backbone.records = {{Id(52), CToolProperty::kDial}, {Id(63), CToolProperty::kToggle}};
  backbone.values = {{Id(52), 0.25f}, {Id(63), 1.0f}};
  Open();
  auto* dial = dynamic_cast<CTN3DialControl*>(pane->FindControl(Id(52)));
  auto* toggle = dynamic_cast<CTN3ToggleControl*>(pane->FindControl(Id(63)));
  ASSERT_TRUE(dial && toggle);
  EXPECT_FLOAT_EQ(dial->GetSignedValue(), 0.25f);
  EXPECT_EQ(toggle->GetState(), 1);
  // Values from a control: kept to the dial's range, refused when no
  // number.
  const struct {
    float sent;
    bool taken;
    float stored;
  } cases[] = {{0.5f, true, 0.5f}, {7.0f, true, 1.0f}, {-2.0f, true, 0.0f},
               {NAN, false, 0.0f}, {INFINITY, false, 0.0f}};
  for (const auto& c : cases) {
    // Each case then sees just its own set, and a refused value shows as an empty log.
    backbone.sets.clear();
    float value = c.sent;
    // Sent as the dial itself would send it: the sender tells the pane which property the value
    // belongs to.
    const int result =
        pane->OnMessage(CTN3ToolSettingsPane::kMessageControlValue, dial, PayloadOf(&value), 1);
    ASSERT_EQ(backbone.sets.size(), c.taken ? 1u : 0u) << c.sent;
    // A non-zero result means refused. 7 is cut to 1 and -2 to 0, but infinity is turned down, not
    // cut to 1. NaN compares false with both ends of a range, so limiting alone would not catch
    // it.
    EXPECT_EQ(result != 0, !c.taken) << c.sent;
    // The log is empty for refused values, so their stored column is not read.
    if (c.taken) { EXPECT_FLOAT_EQ(backbone.sets[0].value, c.stored); }
  }
}

TEST_F(ToolSettingsPaneTest, AListChangeKeepsTheControlItCameFromWhereTheNewLayoutPutsIt) {
  backbone.records = {{Id(63), CToolProperty::kToggle}, {Id(71), CToolProperty::kChoice, kSixChoices}};
  Open();
  CTN2Control* kept = pane->FindControl(Id(71));
  ASSERT_NE(kept, nullptr);
  // The tool's list grows by a toggle in front of the choice.
  backbone.records = {{Id(63), CToolProperty::kToggle},
                      {Id(64), CToolProperty::kToggle},
                      {Id(71), CToolProperty::kChoice, kSixChoices}};
  // The payload is the id itself, not a pointer to it, and names the setting the change came from.
  pane->OnMessage(CTN3ToolSettingsPane::kMessagePropertyListChanged, nullptr, Id(71), 1);
  // Compares pointers: a new control under the same id would not do, it has to be the same object.
  EXPECT_EQ(pane->FindControl(Id(71)), kept);
  EXPECT_EQ(pane->GetPropertyControlCount(), 3);
  EXPECT_EQ(ControlWidgets(), 3);
  CWidget* above = WidgetOf(Id(64));
  ASSERT_NE(above, nullptr);
  // Surviving the rebuild is not enough: the control also has to move down to make room for the
  // new toggle above it.
  EXPECT_GT(kept->GetWidget()->GetTopLeft().y, above->GetTopLeft().y);
}

}  // namespace

namespace {

// The sticker spray's sheet setting over a library of two sheets.
class StickerSheetSettingTest : public ToolSettingsPaneTest {
 protected:
  void SetUp() override {
    ToolSettingsPaneTest::SetUp();
    // The process id keeps test processes that run at the same time out of each other's folders.
    folder = std::filesystem::temp_directory_path() /
             ("sheet-setting-" + std::to_string(::getpid()));
    std::filesystem::create_directories(folder / "Basics");
    stickers.LoadLibrary();
    for (const char* name : {"Shapes", "Sweets"}) {
      CStickerSheet sheet;
      // Nothing here deletes the image; it is handed over to the sheet.
      ASSERT_EQ(sheet.SetStickerPlane(0, 0, new CImage(8, 8)), 0);
      // Differs from the file name on purpose: the tests expect "Shapes" and "Sweets", so the name
      // shown must come from the file and not from the sheet's own data.
      sheet.SetName(tCString(u"unused"));
      tCMemFile bytes;
      ASSERT_EQ(sheet.Write(&bytes, 1), 0);
      const std::filesystem::path file = folder / "Basics" / (std::string(name) + ".tsk");
      // The stream is a temporary, so it is flushed and closed at the end of this statement,
      // before the manager reads the file.
      std::ofstream(file, std::ios::binary)
          .write(reinterpret_cast<const char*>(bytes.GetData()), bytes.GetLength());
      const tCFRef ref(tCString(file.u16string().c_str()));
      const tCFolderRef category(tCString((folder / "Basics").u16string().c_str()));
      ASSERT_EQ(stickers.AddSheetFromFile(&ref, &category), 0);
    }
    backbone.stickers = &stickers;
    backbone.records = {{kSheet, CToolProperty::kStickerSheets}};
    // The value is a library index held in a float: 1 picks the second sheet added, "Sweets".
    backbone.values = {{kSheet, 1.0f}};
  }
  void TearDown() override {
    // The pane is released first, while the sheet files are still on disk.
    ToolSettingsPaneTest::TearDown();
    std::filesystem::remove_all(folder);
  }
  tCString Shown(CTN2Control* control) {
    auto* display = dynamic_cast<CTxWidget*>(
        control->GetWidget()->FindChildById(CTN3PopupListControl::kDisplayId));
    // "(none)" marks a missing display widget, which keeps it apart from a display that is there
    // but empty.
    return display ? display->GetText() : tCString(u"(none)");
  }

  static constexpr int kSheet = static_cast<int>(3000000137u);
  std::filesystem::path folder;
  CStickerManager stickers;
};

}  // namespace

TEST_F(StickerSheetSettingTest, TheSheetSettingIsTheSheetListShowingTheChosenSheet) {
  Open();
  auto* control = dynamic_cast<CTN3StickerSheetListControl*>(pane->FindControl(kSheet));
  ASSERT_NE(control, nullptr);
  EXPECT_EQ(control->GetKind(), kControlKindStickerSheetList);
  EXPECT_EQ(ControlWidgets(), 1);
  EXPECT_EQ(std::u16string(Shown(control).View()), u"Sweets");
  // A choice from the menu: the property gets the sheet's library index,
  // and the name follows.
  ASSERT_EQ(control->SelectByValue(CTN3StickerSheetListControl::kEntriesList, 0), 0);
  ASSERT_EQ(backbone.sets.size(), 1u);
  EXPECT_EQ(backbone.sets[0].id, kSheet);
  // Exact comparison is fine, as small whole numbers have exact float values.
  EXPECT_EQ(backbone.sets[0].value, 0.0f);
  EXPECT_EQ(std::u16string(Shown(control).View()), u"Shapes");
  // The tool's own sheet is no library sheet: no name.
  float own = -1.0f;
  // Sent straight to the control as the pane would do it, so the backbone's stored value is not
  // involved.
  control->OnMessage(CTN3PopupListControl::kMessageValue, pane, PayloadOf(&own), 1);
  EXPECT_TRUE(Shown(control).IsEmpty());
}

TEST_F(ToolSettingsPaneTest, TheSpraysShadowButtonOpensTheShadowEditorWhoseAnswerTheToolTakes) {
  CStickerGun gun;
  backbone.tool = &gun;
  // Has to come before the click: the shadow editor is made by its pane id, which needs a
  // registered class.
  RegisterDialogPanes();
  Open();
  CTN2Control* button = pane->FindControl(CTN3ToolSettingsPane::kShadowEditButtonId);
  ASSERT_NE(button, nullptr);
  pane->OnControlClicked(button, 0);
  auto* editor = dynamic_cast<CTN3ShadowEditPane*>(
      manager.FindPane(CTN3ShadowEditPane::kPaneId, nullptr, 0, nullptr));
  ASSERT_NE(editor, nullptr);
  EXPECT_TRUE(editor->IsOpen());
  ASSERT_NE(editor->GetSettings(), nullptr);
  // The editor opens on the tool's present shadow, not on defaults of its own.
  EXPECT_EQ(editor->GetSettings()->offsetX, gun.GetShadowOffset().x);
  EXPECT_EQ(editor->GetSettings()->colour, gun.GetShadowColour());
  // The edited record reaches the tool, kept to the editor's ranges; a
  // blur that is no number keeps the tool's.
  ShadowSettings chosen;
  chosen.colour = 0xFF336699u;
  // Beyond the range, so 50 arrives at the tool, while the -3 below is within it and passes
  // unchanged.
  chosen.offsetX = 80;
  chosen.offsetY = -3;
  chosen.blur = NAN;
  EXPECT_EQ(pane->OnMessage(CTN3ToolSettingsPane::kMessageShadowChosen, editor,
                            PayloadOf(&chosen), 1),
            0);
  EXPECT_EQ(gun.GetShadowOffset(), tCPoint(50, -3));
  EXPECT_EQ(gun.GetShadowColour(), 0xFF336699u);
  SSprayShadowSettings kept;
  // With 0 as the second argument the call reads the tool's settings into the record.
  ASSERT_EQ(gun.ExchangeShadow(&kept, 0), 0);
  EXPECT_FLOAT_EQ(kept.blur, 4.0f);
  // The fixture's TearDown releases just the settings pane, so the editor is closed here.
  editor->Close(0, 0, 0, 0);
}
