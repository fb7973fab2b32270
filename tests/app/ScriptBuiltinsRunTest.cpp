// A hand-written script opened in the program on the headless display, on
// the painting named on the command line, plays at once: it computes with the
// built-ins, asks a Yes/No question and, on Yes, copies a file in the
// painting's folder under a name its values make, reads that the copy is
// there, and tries to copy into the home folder, which is refused and
// named in the script's error box.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "app/DWKApp.h"
#include "app/DWKBackbone.h"
#include "framework/app/TickDemand.h"
#include "platform/MessageBox.h"
#include "tests/app/ProgramRunTesting.h"
#include "tests/script/recorder/ScriptManagerTesting.h"
#include "tools/base/ApplicationHighlight.h"
#include "tools/base/CanvasHighlight.h"
#include "ui/manager/UIManager.h"

namespace {

namespace fs = std::filesystem;
using Asked = platform::headless::ScriptedMessageBoxes::Asked;

// Saves the painting it starts with on its third tick, or opens the script
// then as an opened file is opened and waits for its run to end; then quits.
class ScriptRunApp : public CDWKApp {
 public:
  int TickHook() override {
    const int result = CDWKApp::TickHook();
    TickDemand().RequestTick();
    ++m_ticks;
    CScriptManager& script = GetBackbone()->GetScriptManager();
    if (!saveTo.empty() && m_ticks == 3) {
      CProjectInfo request;
      request.file = tCFRef(tCString(fs::path(saveTo).u16string().c_str()));
      saved = SendToBackbone(CDWKBackbone::kMessageSavePainting, this, PayloadOf(&request));
      QuitWithoutSaving(*this);
    }
    if (!scriptPath.empty() && m_ticks == 3) {
      tCArray<tCFRef> files;
      files.Add(tCFRef(tCString(fs::path(scriptPath).u16string().c_str())));
      GetUIManager()->OpenFiles(&files);
    }
    if (saveTo.empty() && script.GetMode() == kScriptPlaying) played = true;
    if (saveTo.empty() && m_ticks > 3 && script.GetMode() != kScriptPlaying) {
      finalMode = script.GetMode();
      script.QueryBackbone(CScriptManager::kQueryCurrentColour, &script, PayloadOf(&colourAtEnd));
      if (const CCanvasHighlightOverlayManager* highlight = GetApplicationCanvasHighlight()) {
        highlightCentre = highlight->GetCentre();
        highlightRadius = highlight->GetRadius();
        highlightColour = highlight->GetColour();
      }
      QuitWithoutSaving(*this);
    }
    if (m_ticks > 5000) QuitWithoutSaving(*this);
    return result;
  }

  std::string saveTo;
  std::string scriptPath;
  int saved = -1;
  bool played = false;
  int finalMode = -1;
  uint32_t colourAtEnd = 0;
  tCPointF highlightCentre;
  float highlightRadius = 0.0f;
  uint32_t highlightColour = 0;

 private:
  int m_ticks = 0;
};

class ScriptBuiltinsRunTest : public ProgramRunTest<platform::headless::HeadlessPlatform::kFakeClock> {
 protected:
  void SetUp() override {
    ProgramRunTest::SetUp();
    // The script file pattern, so that the named file opens as a script.
    WriteStrings("Languages/ImmutableStrings.tsf", {{201, u"Languages"},
                                                    {203, u"Strings.tsf"},
                                                    {207, u"Strings.tsf"},
                                                    {208, u"system.trf"},
                                                    {235, u"Key="},
                                                    {236, u"Shift="},
                                                    {237, u"Ctrl="},
                                                    {238, u"Alt="},
                                                    {239, u"On"},
                                                    {240, u"Off"},
                                                    {247, u"DELETE"},
                                                    {292, u"*.tnscript"},
                                                    {227, u"Swatches"},
                                                    {220, u"Custom Colour Pickers"},
                                                    {221, u"Canvas Presets"},
                                                    {223, u"Paper Grains"}});
    // The program's version, which the script's is not newer than.
    WriteStrings("Languages/EN/Strings.tsf",
                 {{100, u"3.0"}, {static_cast<int>(3000000634u), u"Question"}});
    WriteStrings("version.tsf", {{5, u"3.0"}});
    LinkResourceFile();
    painting = scratch.Path("paintings/picture.ptg");
    fs::create_directories(scratch.Path("paintings"));
    home = scratch.Path("home/");
  }

  std::vector<Asked> Boxes() { return headless.GetMessageBoxes().GetAsked(); }

  std::string painting, home;
};

}  // namespace

TEST_F(ScriptBuiltinsRunTest, AScriptCopiesInThePaintingsFolderAndIsRefusedTheHomeFolder) {
  {
    ScriptRunApp first;
    first.saveTo = painting;
    ASSERT_EQ(RunWithArguments(first, {}), 0);
    ASSERT_EQ(first.saved, 0);
  }
  ASSERT_TRUE(fs::exists(painting));
  scratch.WriteFile("paintings/source.txt", "from the painting's folder");
  const std::u16string stolen = fs::path(home + "stolen.txt").u16string();
  const std::string script = scratch.Path("plays.tnscript");
  WriteScriptFile(script,
                  {u"<Version>", u"    Tintora Version: 1.0", u"</Version>", u"<Header>",
                   u"</Header>", u"<Events>",
                   u"int n = sqrt(16) + LayerCount() + mod(7, 4);",
                   u"real r = Random(5, 7);",
                   u"int inRange = r >= 5 && r < 7;",
                   u"string target = \"copy-%%n-%%inRange.txt\";",
                   u"if (YesNoBox(\"Copy?\")) {",
                   u"  int copied = FileCopy(\"source.txt\", target);",
                   u"  int seen = FileExists(target) && !FileExists(\"missing.txt\");",
                   u"  string again = \"seen-%%seen.txt\";",
                   u"  copied = FileCopy(target, again);",
                   u"  copied = FileCopy(\"source.txt\", \"" + stolen + u"\");",
                   u"  copied = FileCopy(\"source.txt\", \"../../home/stolen2.txt\");",
                   u"}"});
  headless.GetMessageBoxes().ScriptAnswer(platform::kMessageBoxAnswerYes);

  ScriptRunApp player;
  player.scriptPath = script;
  ASSERT_EQ(RunWithArguments(player, {painting}), 0);
  EXPECT_TRUE(player.played);
  EXPECT_NE(player.finalMode, kScriptPlaybackPaused) << "the script stopped on an error";

  // sqrt(16) + one layer + 3, and Random(5, 7) in its range.
  const std::string copy = scratch.Path("paintings/copy-8-1.txt");
  EXPECT_TRUE(fs::exists(copy));
  std::ifstream in(copy);
  EXPECT_EQ(std::string(std::istreambuf_iterator<char>(in), {}), "from the painting's folder");
  EXPECT_TRUE(fs::exists(scratch.Path("paintings/seen-1.txt")));
  EXPECT_FALSE(fs::exists(home + "stolen.txt"));
  EXPECT_FALSE(fs::exists(home + "stolen2.txt"));

  const std::vector<Asked> boxes = Boxes();
  ASSERT_GE(boxes.size(), 2u);
  EXPECT_EQ(boxes[0].text, u"Copy?");
  EXPECT_EQ(boxes[0].caption, u"Question");
  EXPECT_EQ(boxes[0].style, platform::kMessageBoxYesNo);
  int refusals = 0;
  for (const Asked& box : boxes) {
    if (box.text.find(u"Refused: " + stolen) != std::u16string::npos) ++refusals;
  }
  // Told once a run, though two paths were refused.
  EXPECT_EQ(refusals, 1);
  EXPECT_EQ(boxes.size(), 2u);
}

// The same program plays a script that fills an int array with ten x
// positions, shapes a label with the string methods and writes both through
// a file variable into the painting's folder; a second file variable's path
// out of the roots is refused, told once, and creates nothing.
TEST_F(ScriptBuiltinsRunTest, AScriptWritesWhatItsArraysAndStringsHoldIntoThePaintingsFolder) {
  {
    ScriptRunApp first;
    first.saveTo = painting;
    ASSERT_EQ(RunWithArguments(first, {}), 0);
    ASSERT_EQ(first.saved, 0);
  }
  const std::string script = scratch.Path("arrays.tnscript");
  WriteScriptFile(script,
                  {u"<Version>", u"    Tintora Version: 1.0", u"</Version>", u"<Header>",
                   u"</Header>", u"<Events>",
                   u"intarray xs;",
                   u"int i = 0;",
                   u"for (i = 0; i < 10; i++) xs.Add(20 + i * 30);",
                   u"xs.InsertAt(0, 5);",
                   u"xs.RemoveAt(0);",
                   u"intarray copy = {1, 2};",
                   u"copy.Copy(xs);",
                   u"string label = \"  count \";",
                   u"label.Trim();",
                   u"label.ToUpper();",
                   u"string hex = \"\";",
                   u"hex.SetHex(copy[9]);",
                   u"file out;",
                   u"int opened = out.Open(\"count.txt\");",
                   u"int wrote = out.WriteAsciiString(label + \"=\" + xs.GetSize());",
                   u"wrote = out.WriteAsciiString(hex.Left(4) + hex.Mid(4, 10));",
                   u"wrote = out.WriteUint16(xs[9]);",
                   u"out.Close();",
                   u"file stray;",
                   u"opened = stray.Open(\"../../home/stray.txt\");"});

  ScriptRunApp player;
  player.scriptPath = script;
  ASSERT_EQ(RunWithArguments(player, {painting}), 0);
  EXPECT_TRUE(player.played);
  EXPECT_NE(player.finalMode, kScriptPlaybackPaused) << "the script stopped on an error";

  // Ten positions, the last 20 + 9 * 30 = 290 = 0x122, little-endian last.
  std::ifstream in(scratch.Path("paintings/count.txt"), std::ios::binary);
  EXPECT_EQ(std::string(std::istreambuf_iterator<char>(in), {}),
            std::string("COUNT=10\r\n0x00122\r\n\x22\x01", 21));
  EXPECT_FALSE(fs::exists(home + "stray.txt"));
  int refusals = 0;
  for (const Asked& box : Boxes())
    if (box.text.find(u"Refused: ../../home/stray.txt") != std::u16string::npos) ++refusals;
  EXPECT_EQ(refusals, 1);
}

// A hand-written script talks to the painter, paints in a colour it saves
// and restores around a passage, shows a highlight, checks itself and runs
// a script beside it; a script out of its folders is refused.
TEST_F(ScriptBuiltinsRunTest, AScriptShowsMessagesKeepsItsColourAndRunsAScriptBesideIt) {
  {
    ScriptRunApp first;
    first.saveTo = painting;
    ASSERT_EQ(RunWithArguments(first, {}), 0);
    ASSERT_EQ(first.saved, 0);
  }
  const std::vector<std::u16string> head{u"<Version>", u"    Tintora Version: 1.0",
                                         u"</Version>", u"<Header>", u"</Header>", u"<Events>"};
  fs::create_directories(scratch.Path("scripts"));
  std::vector<std::u16string> nested = head;
  nested.push_back(u"MessageBox(\"nested \" + LayerCount());");
  WriteScriptFile(scratch.Path("scripts/nested.tnscript"), nested);
  std::vector<std::u16string> outside = head;
  outside.push_back(u"MessageBox(\"outside\");");
  WriteScriptFile(scratch.Path("outside.tnscript"), outside);
  std::vector<std::u16string> lines = head;
  lines.insert(lines.end(),
               {u"MessageBox(\"Painting in red\");", u"SetColourRGB(1, 0, 0);", u"PushState();",
                u"SetColourHLS(0.6667, 0.5, 1);", u"SetTransScale(2, 2);", u"PopState();",
                u"CanvasHighlight(100, 80, 30, 0xFF00FF00);", u"Assert(LayerCount() == 1);",
                u"ScriptFile(\"nested.tnscript\");", u"ScriptFile(\"../outside.tnscript\");"});
  const std::string script = scratch.Path("scripts/procedures.tnscript");
  WriteScriptFile(script, lines);

  ScriptRunApp player;
  player.scriptPath = script;
  ASSERT_EQ(RunWithArguments(player, {painting}), 0);
  EXPECT_TRUE(player.played);
  EXPECT_EQ(player.colourAtEnd & 0xFFFFFFu, 0xFF0000u) << "the red before PushState came back";
  EXPECT_EQ(player.highlightCentre, tCPointF(100.0f, 80.0f));
  EXPECT_FLOAT_EQ(player.highlightRadius, 30.0f);
  EXPECT_EQ(player.highlightColour, 0xFF00FF00u);

  const std::vector<Asked> boxes = Boxes();
  std::vector<std::u16string> texts;
  for (const Asked& box : boxes) texts.push_back(box.text);
  ASSERT_GE(texts.size(), 3u);
  EXPECT_EQ(texts[0], u"Painting in red");
  EXPECT_EQ(texts[1], u"nested 1");
  EXPECT_NE(texts[2].find(u"Refused: ../outside.tnscript"), std::u16string::npos) << "no Assert box";
  for (const std::u16string& text : texts) EXPECT_NE(text, u"outside");
}
