/*
 * Checks when menu items are checked or disabled, mostly by one table whose rows set up a painting
 * and the interface managers through doubles and name the expected marks. One test runs the table
 * with the managers present, another runs the same rows without them, where the rows asked of a
 * manager must come out plain. Two further tests build whole menus: one about a layer other than
 * the current one, one from a list the caller has already filled. The backbone is reached through
 * a static target, so tests that swap it put the fixture's own back at the end.
 */
#include <gtest/gtest.h>

#include "tests/ui/kit/MenuTesting.h"

namespace {

// The ids lie above the largest int32, so the cast keeps their 32 bits and makes them negative:
// 3000000170 becomes -1294967126.
constexpr int32_t Id(uint32_t id) { return static_cast<int32_t>(id); }
constexpr uint32_t kMessageCurrentToolId = 0xFF000034u;
constexpr uint32_t kMessageHasTracing = 0xFF00002Bu;
constexpr uint32_t kMessageTracingScale = 0xFF00002Du;
constexpr uint32_t kMessageHasSelection = 0xFF001105u;

using Setup = void (*)(MenuBackbone&, MenuSourcesDouble&);

// One row of the table. The setup is a plain function pointer, so its lambdas can capture nothing
// and work only on the two doubles they are given.
struct StateCase {
  const char* what;
  int32_t value;
  Setup setup;
  // Both expectations are compared with the manager's int answers, 1 or 0. They are independent:
  // an item can be checked and disabled at once.
  int checked;
  int disabled;
  // Answered by a manager of the interface, which may be absent.
  bool askedOfManager;
};

const StateCase kStateCases[] = {
    {"the layer's blend mode", Id(3000000170u),
     [](MenuBackbone& b, MenuSourcesDouble&) {
       // Layer answers are keyed by the message and then by the layer; 0 is the current layer that
       // the tests set before each setup runs.
       b.layerAnswers[layer_message::kBlendMode][0] = Id(3000000170u);
     },
     1, 0, false},
    {"another blend mode", Id(3000000171u),
     [](MenuBackbone& b, MenuSourcesDouble&) {
       // The layer has mode 3000000170 while the row asks about 3000000171, so a mode that is
       // merely known gets no mark.
       b.layerAnswers[layer_message::kBlendMode][0] = Id(3000000170u);
     },
     0, 0, false},
    {"the layer's depth combiner", Id(3000000198u),
     [](MenuBackbone& b, MenuSourcesDouble&) {
       b.layerAnswers[layer_message::kBumpBlendMode][0] = Id(3000000198u);
     },
     1, 0, false},
    {"a visible layer", Id(0xB2DFA065u),
     [](MenuBackbone& b, MenuSourcesDouble&) { b.layerAnswers[layer_message::kVisibility][0] = 1; },
     1, 0, false},
    {"a locked layer", Id(0xB2DFA066u),
     [](MenuBackbone& b, MenuSourcesDouble&) {
       b.layerAnswers[layer_message::kTransparencyLock][0] = 1;
     },
     1, 0, false},
    {"the current tool", Id(0xB2DFA069u),
     [](MenuBackbone& b, MenuSourcesDouble&) {
       // The tool id is worked out from the command by the interface manager's own conversion, so
       // the row holds for whatever number that gives.
       b.answers[kMessageCurrentToolId] = CTN3UIManager::ToolIdFromCommand(Id(0xB2DFA069u));
     },
     1, 0, false},
    {"Rotate is never checked", Id(0xB2DFA07Bu),
     [](MenuBackbone& b, MenuSourcesDouble&) {
       // The current tool does match this command, and still no mark is expected.
       b.answers[kMessageCurrentToolId] = CTN3UIManager::ToolIdFromCommand(Id(0xB2DFA07Bu));
     },
     0, 0, false},
    {"the tracing scale in use, with a tracing image", Id(0xB2DFA0ECu),
     [](MenuBackbone& b, MenuSourcesDouble&) {
       // The image enables the item and the scale checks it. The next row sets only the scale, 3
       // for its own command, and expects the mark to stay while the item is disabled.
       b.answers[kMessageHasTracing] = 1;
       b.answers[kMessageTracingScale] = 4;
     },
     1, 0, false},
    {"the remembered tracing scale without a tracing image", Id(0xB2DFA0EAu),
     [](MenuBackbone& b, MenuSourcesDouble&) { b.answers[kMessageTracingScale] = 3; }, 1, 1,
     false},
    {"the picker mode", Id(0xB2DFA0BCu),
     [](MenuBackbone&, MenuSourcesDouble& s) {
       s.pickerMode = CTN3UIManager::PickerModeFromCommand(Id(0xB2DFA0BCu));
     },
     1, 0, true},
    {"the outline cursors", Id(0xB2DFA116u),
     [](MenuBackbone&, MenuSourcesDouble& s) { s.cursorStyle = 1; }, 1, 0, true},
    {"fading tool cursors", Id(0xB2DFA118u),
     [](MenuBackbone&, MenuSourcesDouble& s) { s.fade = 1; }, 1, 0, true},
    {"the colour picker pod pane", Id(0xB2DFA0B7u),
     [](MenuBackbone&, MenuSourcesDouble& s) { s.shownPodPane = 122300; }, 1, 0, true},
    {"a pod that is not hidden", Id(0xB2DFA12Fu),
     [](MenuBackbone&, MenuSourcesDouble& s) { s.hiddenPod = 109021; }, 1, 0, true},
    {"a hidden pod", Id(0xB2DFA128u),
     [](MenuBackbone&, MenuSourcesDouble& s) { s.hiddenPod = 109021; }, 0, 0, true},
    {"nothing to undo", Id(0xB2DFA095u),
     [](MenuBackbone& b, MenuSourcesDouble&) { b.answers[MenuTest::kMessageCanUndo] = 0; }, 0, 1,
     false},
    {"nothing to paste", Id(0xB2DFA099u), [](MenuBackbone&, MenuSourcesDouble&) {}, 0, 1, false},
    {"a selection to clear", Id(0xB2DFA109u),
     [](MenuBackbone& b, MenuSourcesDouble&) { b.answers[kMessageHasSelection] = 1; }, 0, 0,
     false},
    {"a layer that cannot be cleared", Id(0xB2DFA053u), [](MenuBackbone&, MenuSourcesDouble&) {},
     0, 1, false},
    {"deleting the only layer", Id(0xB2DFA052u),
     [](MenuBackbone& b, MenuSourcesDouble&) {
       // The layer itself agrees to be deleted, but a count of 1 outweighs that and the item stays
       // disabled.
       b.answers[layer_message::kLayerCount] = 1;
       b.layerAnswers[layer_message::kCanDelete][0] = 1;
     },
     0, 1, false},
    {"merging three layers", Id(0xB2DFA05Bu),
     [](MenuBackbone& b, MenuSourcesDouble&) { b.answers[layer_message::kLayerCount] = 3; }, 0, 0,
     false},
    {"merging the bottom layer down", Id(0xB2DFA05Au), [](MenuBackbone&, MenuSourcesDouble&) {}, 0,
     1, false},
    {"merging down onto a text layer", Id(0xB2DFA05Au),
     [](MenuBackbone& b, MenuSourcesDouble&) {
       // Merging down from layer 2 is judged by layer 1, the one below it. Kind 4 there allows the
       // merge, while kind 1 in the next row forbids it.
       b.answers[layer_message::kCurrentLayer] = 2;
       b.states[1].kind = 4;
     },
     0, 0, false},
    {"merging down onto a group header", Id(0xB2DFA05Au),
     [](MenuBackbone& b, MenuSourcesDouble&) {
       b.answers[layer_message::kCurrentLayer] = 2;
       b.states[1].kind = 1;
     },
     0, 1, false},
    {"closing a group around a paint layer in none", Id(0xB2DFA05Eu),
     [](MenuBackbone& b, MenuSourcesDouble&) { b.states[0].headerIndex = -1; }, 0, 1, false},
    {"closing the group a paint layer is in", Id(0xB2DFA05Eu),
     [](MenuBackbone& b, MenuSourcesDouble&) {
       // The header index of layer 0 points at state 3, whose kind 1 makes it a group header, so
       // there is a group to close. The row before has -1, for no group.
       b.states[0].headerIndex = 3;
       b.states[3].kind = 1;
     },
     0, 0, false},
    {"clearing a tracing image there is not", Id(0xB2DFA0E7u),
     [](MenuBackbone&, MenuSourcesDouble&) {}, 0, 1, false},
    {"a current layer that is not there", Id(0xB2DFA1B3u),
     [](MenuBackbone&, MenuSourcesDouble&) {}, 0, 1, false},
    {"no reference images", Id(0xB2DFA04Eu),
     [](MenuBackbone&, MenuSourcesDouble& s) { s.references = 0; }, 0, 1, true},
    {"no current tool to make a preset of", Id(0xB2DFA0FCu),
     [](MenuBackbone&, MenuSourcesDouble&) {}, 0, 1, false},
    {"no global swatches", Id(0xB2DFA0CBu),
     [](MenuBackbone&, MenuSourcesDouble& s) { s.globalSwatches = 0; }, 0, 1, true},
    {"local swatches to export", Id(0xB2DFA0CCu),
     [](MenuBackbone&, MenuSourcesDouble& s) { s.localSwatches = 2; }, 0, 0, true},
    {"recording while a script records", Id(0xB2DFA137u),
     [](MenuBackbone&, MenuSourcesDouble& s) { s.scriptMode = 1; }, 0, 1, true},
    {"recording while no script runs", Id(0xB2DFA137u),
     [](MenuBackbone&, MenuSourcesDouble& s) { s.scriptMode = 0; }, 0, 0, true},
    {"a value of no state", 5, [](MenuBackbone&, MenuSourcesDouble&) {}, 0, 0, false},
};

// Every row gets new doubles, so that an answer set for one cannot leak into the next.
TEST_F(MenuTest, TheItemStatesAnswerWhatThePaintingAndTheManagersSay) {
  for (const StateCase& c : kStateCases) {
    SCOPED_TRACE(c.what);
    MenuBackbone fresh;
    // These defaults come before the setup so that a row can override them, as the undo row does
    // with 0 and the merge rows with current layer 2.
    fresh.answers[layer_message::kCurrentLayer] = 0;
    fresh.answers[kMessageCanUndo] = 1;
    MenuSourcesDouble managers;
    c.setup(fresh, managers);
    tCCmdTarget::SetBackboneTarget(&fresh);
    menus->SetSources(&managers);
    EXPECT_EQ(menus->IsCommandChecked(c.value), c.checked);
    EXPECT_EQ(menus->IsCommandDisabled(c.value), c.disabled);
  }
  // The last row's backbone went out of scope with the loop, so the static target must point at
  // the fixture's again.
  tCCmdTarget::SetBackboneTarget(&backbone);
}

// Without sources the manager has nobody to ask for part of the rows. What such a setup writes
// into its double is never read, but rows about the painting must answer as before.
TEST_F(MenuTest, AbsentManagersLeaveTheirItemsUncheckedAndEnabled) {
  menus->SetSources(nullptr);
  for (const StateCase& c : kStateCases) {
    SCOPED_TRACE(c.what);
    MenuBackbone fresh;
    fresh.answers[layer_message::kCurrentLayer] = 0;
    fresh.answers[kMessageCanUndo] = 1;
    MenuSourcesDouble unused;
    c.setup(fresh, unused);
    tCCmdTarget::SetBackboneTarget(&fresh);
    // With no reference images the item is disabled when the managers are there, and enabled when
    // they are absent. The undo row is disabled in both tests, since the backbone answers it.
    EXPECT_EQ(menus->IsCommandChecked(c.value), c.askedOfManager ? 0 : c.checked);
    EXPECT_EQ(menus->IsCommandDisabled(c.value), c.askedOfManager ? 0 : c.disabled);
  }
  tCCmdTarget::SetBackboneTarget(&backbone);
}

TEST_F(MenuTest, ALayerMenuJudgesItsOwnLayerButDeletionTheCurrentOne) {
  // With three layers the count does not forbid deleting, which leaves the decision to the layer's
  // own answer.
  backbone.answers[layer_message::kLayerCount] = 3;
  // The pairs are layer and answer. Layers 0 and 2 answer differently on purpose, so the marks
  // show which of them was asked.
  backbone.layerAnswers[layer_message::kVisibility] = {{0, 0}, {2, 1}};
  backbone.layerAnswers[layer_message::kCanDelete] = {{0, 0}, {2, 1}};
  backbone.layerAnswers[layer_message::kBlendMode] = {{2, Id(3000000178u)}};
  backbone.states[1].kind = 0;
  AddDescription(kLayerMenu, u"Layer",
                 {{u"Visible", Id(0xB2DFA065u)},
                  {u"Delete", Id(0xB2DFA052u)},
                  {u"Merge Down", Id(0xB2DFA05Au)},
                  {u"Mode>Modes", 1}});
  AddDescription(100015, u"Modes", {{u"(modes)", 0}});
  CTN3MenuInfo request;
  request.descriptionId = kLayerMenu;
  // This entry tells the manager which layer the menu is about; the current layer stays at the
  // fixture's.
  CTN3MenuCustomData layer;
  layer.key = CTN3MenuManager::kLayerMenuKey;
  layer.value = 2;
  ASSERT_EQ(request.customData.Add(layer), 0);
  menus->ShowPopupMenu(&request, requester.get());
  const std::string model = Render(menus->GetPopupMenu());
  // Layer 2 is visible, the current layer 0 cannot be deleted, paint layer
  // 1 takes a merge; the mode list shows layer 2's mode.
  EXPECT_EQ(model.substr(0, model.find('{')),
            "Visible[x]=B2DFA065|Delete[-]=B2DFA052|Merge Down=B2DFA05A|Mode=1");
  // The mode id 3000000178 is B2D05EB2 in hexadecimal, the form in which values are rendered.
  EXPECT_NE(model.find("[x]=B2D05EB2"), std::string::npos) << model;
}

// Disabling runs before checking, and a submenu's holder is disabled by its
// own value but never checked.
TEST_F(MenuTest, MarksGoOnTheFirstItemOfAValueAndAPrebuiltMenuIsUsedAsItIs) {
  sources.shortcuts = {{Id(0xB2DFA095u), u"Ctrl+Z"}};
  CTextList* sub = AddDescription(501, u"Sub", {{u"Inner", 10}});
  ASSERT_NE(sub, nullptr);
  CTextList prebuilt;
  prebuilt.Add(u"Undo", Id(0xB2DFA095u));
  prebuilt.Add(u"Twice", 8);
  prebuilt.Add(u"Again", 8);
  prebuilt.Add(u"Print", Id(0xB2DFA049u));
  prebuilt.Add(u"Holder>Sub", 9);
  // The lists overlap on purpose. Undo is in both and gets both marks, 8 belongs to two items and
  // marks only the first, and 9 is the submenu's holder, which takes the disabled mark alone.
  tCArray<int> checked;
  tCArray<int> disabled;
  ASSERT_EQ(checked.Add(8), 0);
  ASSERT_EQ(checked.Add(Id(0xB2DFA095u)), 0);
  ASSERT_EQ(disabled.Add(Id(0xB2DFA095u)), 0);
  ASSERT_EQ(disabled.Add(9), 0);
  ASSERT_EQ(checked.Add(9), 0);
  CTN3MenuInfo request;
  request.prebuiltMenu = &prebuilt;
  request.checkedIds = &checked;
  request.disabledIds = &disabled;
  request.keepCheckedIds = 1;
  backbone.answers[kMessageCanUndo] = 0;  // never asked of a prebuilt menu
  menus->ShowPopupMenu(&request, requester.get());
  EXPECT_EQ(Render(menus->GetPopupMenu()),
            "Undo\tCtrl+Z[x][-]=B2DFA095|Twice[x]=8|Again=8|Print=B2DFA049|"
            "Holder[-]=9{Inner=A}");
  // All three checked ids are kept, even 9, which marked nothing. The caller's own list still has
  // its five entries afterwards.
  EXPECT_EQ(menus->GetKeptCheckedIds().GetCount(), 3);
  EXPECT_EQ(prebuilt.GetCount(), 5);
}

}  // namespace
