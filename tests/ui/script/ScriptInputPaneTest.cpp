/*
 * Checks the form a script puts up to ask its user for values. Open puts the script manager into
 * the waiting mode and hands the UI manager a description with the variables it names; the form
 * turns each line into a label and, where "$$" names a variable, a field. Accept then either
 * stores the fields and lets the run go on, or stops the run with nothing stored. The tests read
 * the outcome from the variables, which the fixture owns, and from the script manager's mode.
 */
#include <gtest/gtest.h>

#include <map>
#include <memory>
#include <string>
#include <vector>

#include "framework/text/widgets/TxEdWidget.h"
#include "script/values/ScriptFlagVariable.h"
#include "script/values/ScriptIntVariable.h"
#include "script/values/ScriptRealVariable.h"
#include "script/values/ScriptStringVariable.h"
#include "tests/ui/script/ScriptPaneTesting.h"
#include "ui/kit/ToggleControl.h"
#include "ui/script/ScriptInputPane.h"

namespace {

using Form = CTN3ScriptInputPane;
using Variable = CScriptVarDef::CVariable;

// The form as a run waiting in mode 6 opens it, over variables the test
// keeps: who (string "Ann"), age (int -5), x (real 0.5), X (int 3) and
// shiny (flag on), listed in the order a description names them.
class ScriptInputPaneTest : public ScriptPaneTest {
 protected:
  // The base comes first, since it sets up the application and the UI manager. The names x and X
  // differ only in case on purpose, for the lookup test below.
  void SetUp() override {
    ScriptPaneTest::SetUp();
    Add<CScriptVarDef::CStringVariable>(u"who", tCString(u"Ann"));
    Add<CScriptVarDef::CIntVariable>(u"age", -5);
    Add<CScriptVarDef::CRealVariable>(u"x", 0.5f);
    Add<CScriptVarDef::CIntVariable>(u"X", 3);
    Add<CScriptVarDef::CFlagVariable>(u"shiny", 1);
  }
  // Closes a form the test left open before the base shuts the manager down, because the base
  // closes only the player and the playback controls. The base then deletes the closed form while
  // the variables still exist.
  void TearDown() override {
    if (Form* form = Find<Form>(Form::kPaneId)) form->Close(0, 0, 0, 0);
    ScriptPaneTest::TearDown();
  }
  // The variable lives on the heap, so the pointer in byName stays good when the vector grows.
  // Adding a name twice would make byName point to the later one.
  template <class Kind, class Value>
  void Add(const char16_t* name, Value value) {
    owned.push_back(std::make_unique<Kind>(value));
    owned.back()->SetName(tCString(name));
    byName[name] = owned.back().get();
  }
  // Opens the form on the description listing the variables named.
  Form* Open(const std::u16string& description, const std::vector<std::u16string>& names) {
    // The list ends with this call, while the variables in it last as long as the fixture.
    tCArray<Variable*> list{-1};
    // Each name must have been added in SetUp. The index operator would put a null pointer in the
    // list for an unknown one.
    for (const std::u16string& name : names) list.Add(byName[name]);
    // The saved mode is the one the run returns to after OK, so it is set before the waiting mode
    // replaces the current one.
    script.SetSavedMode(kScriptPlaying);
    script.SetMode(kScriptWaitingForPane);
    manager.ShowScriptInputPane(tCString(description.c_str()), &list);
    return Find<Form>(Form::kPaneId);
  }
  // The index counts fields, not lines: a line with only a label has none.
  std::u16string FieldText(Form* form, int index) {
    return std::u16string(form->GetField(index)->GetText().View());
  }
  // The cast is unchecked, so Kind must be the class the name was added with.
  template <class Kind>
  Kind& Value(const char16_t* name) {
    return *static_cast<Kind*>(byName[name]);
  }

  CTN3PaneClassRegistration formPane{Form::kPaneId, ConstructPane<Form>};
  std::vector<std::unique_ptr<Variable>> owned;
  std::map<std::u16string, Variable*> byName;
};

// Covers the whole round: the variables fill the fields, the edited text is converted back to each
// variable's type, and the run leaves the waiting mode for the saved one.
TEST_F(ScriptInputPaneTest, NameAndAgeRowsShowTheValuesAndOkStoresThemAndGoesOn) {
  Form* form = Open(u"Your name: $$ who\nAge: $$ age", {u"who", u"age"});
  ASSERT_NE(form, nullptr);
  ASSERT_EQ(form->GetFieldCount(), 2);
  EXPECT_EQ(form->GetField(0)->GetWidget()->GetWidth(), Form::kStringEditWidth);
  EXPECT_EQ(FieldText(form, 0), u"Ann");
  EXPECT_EQ(FieldText(form, 1), u"-5");
  form->GetField(0)->GetTextWidget()->SetText(tCString(u"Bo"), 0, 0);
  form->GetField(1)->GetTextWidget()->SetText(tCString(u"42"), 0, 0);
  form->Accept(Form::kOkId);
  EXPECT_EQ(std::u16string(Value<CScriptVarDef::CStringVariable>(u"who").GetValue().View()), u"Bo");
  EXPECT_EQ(Value<CScriptVarDef::CIntVariable>(u"age").GetValue(), 42);
  EXPECT_EQ(script.GetMode(), kScriptPlaying);
}

TEST_F(ScriptInputPaneTest, TheDescriptionGivesItsRows) {
  struct SCase {
    const char* what;
    std::u16string description;
    std::vector<std::u16string> names;
    std::vector<std::u16string> labels;
    std::vector<std::u16string> fields;
  };
  // Only the first mark on a line counts, so "B $$ age" adds neither a label nor a field. The
  // lookup ignores case and takes the first match in the list, so the row for X shows the 0.5 of x
  // and not its own 3. A line with a single dollar sign and no mark gives no row when another line
  // has one.
  const SCase cases[] = {
      {"text only", u"Pick well.\r\nThen press OK.", {}, {u"Pick well.", u"Then press OK."}, {}},
      {"two marks on a line", u"A $$ who, B $$ age", {u"who", u"age"}, {u"A"}, {u"Ann"}},
      {"names differing in case", u"first $$ x\nsecond $$ X", {u"x", u"X"},
       {u"first", u"second"}, {u"0.5", u"0.5"}},
      {"a dollar in a label", u"Price $5\nCost $$ age", {u"age"}, {u"Cost"}, {u"-5"}},
  };
  for (const SCase& c : cases) {
    SCOPED_TRACE(c.what);
    Form* form = Open(c.description, c.names);
    ASSERT_NE(form, nullptr);
    std::vector<std::u16string> labels;
    for (const SScriptInputLine& line : form->GetLines())
      labels.push_back(std::u16string(line.label.View()));
    EXPECT_EQ(labels, c.labels);
    std::vector<std::u16string> fields;
    for (int i = 0; i < form->GetFieldCount(); ++i) fields.push_back(FieldText(form, i));
    EXPECT_EQ(fields, c.fields);
    // Cancelling also stops the run, which Open undoes by setting both modes again. The deletion
    // keeps the next lookup from finding this form.
    form->Accept(Form::kCancelId);
    manager.DeleteClosedPanes();
  }
}

TEST_F(ScriptInputPaneTest, AFlagIsAToggleThatTabSkips) {
  Form* form = Open(u"Size $$ x\nShiny $$ shiny\nAge $$ age", {u"x", u"shiny", u"age"});
  ASSERT_NE(form, nullptr);
  ASSERT_EQ(form->GetLines().size(), 3u);
  ASSERT_EQ(form->GetFieldCount(), 3);
  auto* toggle = dynamic_cast<CTN3ToggleControl*>(form->GetField(1));
  ASSERT_NE(toggle, nullptr);
  EXPECT_EQ(toggle->GetState(), 1);
  // Three fields but two stops for Tab: the toggle between them is left out.
  ASSERT_EQ(form->GetFocusOrder().size(), 2u);
  CWidget* first = form->GetFocusOrder()[0];
  CWidget* last = form->GetFocusOrder()[1];
  CWidget* handled = nullptr;
  // 9 is the tab character. Sent from the size field it must go straight to the age field, past
  // the toggle.
  Form::OnFieldKey(reinterpret_cast<intptr_t>(form), first, &handled, 9);
  EXPECT_TRUE(last->HasFocus());
  toggle->SetState(0, 0);
  form->Accept(Form::kOkId);
  EXPECT_EQ(Value<CScriptVarDef::CFlagVariable>(u"shiny").GetValue(), 0);
}

TEST_F(ScriptInputPaneTest, CancelEscapeAndAStoppedRunWriteNothing) {
  // Button 0 is the escape case. It has to end like Cancel: the typed 7 is dropped and the run is
  // stopped.
  for (const int button : {Form::kCancelId, 0}) {
    Form* form = Open(u"Age $$ age", {u"age"});
    ASSERT_NE(form, nullptr);
    form->GetField(0)->GetTextWidget()->SetText(tCString(u"7"), 0, 0);
    form->Accept(button);
    EXPECT_EQ(Value<CScriptVarDef::CIntVariable>(u"age").GetValue(), -5);
    EXPECT_EQ(script.GetMode(), kScriptPlaybackStopped);
    manager.DeleteClosedPanes();
  }
  // The run stopped another way: OK finds no run waiting and writes nothing.
  Form* form = Open(u"Age $$ age", {u"age"});
  ASSERT_NE(form, nullptr);
  form->GetField(0)->GetTextWidget()->SetText(tCString(u"7"), 0, 0);
  // The mode changes while the form is still open, so the OK that follows must look at the mode
  // before it stores anything.
  script.SetMode(kScriptPlaybackStopped);
  form->Accept(Form::kOkId);
  EXPECT_EQ(Value<CScriptVarDef::CIntVariable>(u"age").GetValue(), -5);
}

TEST_F(ScriptInputPaneTest, AnIntOutOfRangeIsClamped) {
  Form* form = Open(u"Int $$ age", {u"age"});
  ASSERT_NE(form, nullptr);
  // Far above the largest 32-bit int, so the stored value has to be that limit and not a wrapped
  // number.
  form->GetField(0)->GetTextWidget()->SetText(tCString(u"99999999999"), 0, 0);
  form->Accept(Form::kOkId);
  EXPECT_EQ(Value<CScriptVarDef::CIntVariable>(u"age").GetValue(), 2147483647);
}

TEST_F(ScriptInputPaneTest, ARealThatIsNoFiniteNumberKeepsTheFormOpen) {
  Form* form = Open(u"Real $$ x", {u"x"});
  ASSERT_NE(form, nullptr);
  // Forty-five nines make about 1e45, beyond the float limit of about 3.4e38, so the text is all
  // digits and still gives no finite float. The variable keeps its 0.5 and the run goes on
  // waiting.
  form->GetField(0)->GetTextWidget()->SetText(tCString(std::u16string(45, u'9').c_str()), 0, 0);
  form->Accept(Form::kOkId);
  EXPECT_TRUE(form->IsOpen());
  EXPECT_EQ(Value<CScriptVarDef::CRealVariable>(u"x").GetValue(), 0.5f);
  EXPECT_EQ(script.GetMode(), kScriptWaitingForPane);
}

TEST_F(ScriptInputPaneTest, WhiteSpaceOnlyIsReportedAndTheRunGoesOn) {
  Form* form = Open(u" \t\r\n ", {});
  // Either no form was made or a closed one has not been deleted yet. Both are accepted, as long
  // as none is open.
  EXPECT_TRUE(!form || !form->IsOpen());
  EXPECT_EQ(headless.GetMessageBoxes().GetAsked().size(), 1u);
  EXPECT_EQ(script.GetMode(), kScriptPlaying);
}

TEST_F(ScriptInputPaneTest, RowsBeyondSixtyFourAreDroppedWithOneReport) {
  std::u16string description;
  // 65 is the smallest number over the limit. The letter starts again at a after 26 lines, which
  // keeps it within the alphabet.
  for (int i = 0; i < 65; ++i) description += u"line " + std::u16string(1, u'a' + i % 26) + u"\n";
  Form* form = Open(description, {});
  ASSERT_NE(form, nullptr);
  EXPECT_EQ(form->GetLines().size(), 64u);
  EXPECT_EQ(headless.GetMessageBoxes().GetAsked().size(), 1u);
}

}  // namespace
