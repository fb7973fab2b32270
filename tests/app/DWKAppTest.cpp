/*
 * Runs the application on a headless platform, from its arguments through start-up, ticks and
 * shutdown, and checks what it opened, which boxes it asked for and what it left behind. The
 * fixture passes arguments to Run, and the application subclasses count ticks in TickHook and
 * request the quit themselves, so the loop ends without a user. Tests write string files into a
 * scratch folder beforehand, since start-up takes its texts, window title and box captions from
 * them. Others skip the loop and call a single step, such as InitResources, HookMessage or
 * PathsToOpen. The backbone target is a global, so a test that points it at its own recorder sets
 * it back to null before that recorder dies.
 */
#include "app/DWKApp.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <utility>
#include <vector>

#include "framework/app/TickDemand.h"
#include "framework/app/WinWindow.h"
#include "framework/base/CmdTarget.h"
#include "framework/base/File.h"
#include "framework/base/FileTypeList.h"
#include "framework/base/FileRef.h"
#include "document/project/ProjectInfo.h"
#include "framework/base/Result.h"
#include "framework/base/MemFile.h"
#include "framework/base/StringFileWriter.h"
#include "framework/imaging/Image.h"
#include "framework/imaging/ImageExport.h"
#include "framework/imaging/ImageImport.h"
#include "framework/imaging/PsdCodecHook.h"
#include "framework/text/Font.h"
#include "framework/text/FontLibrary.h"
#include "framework/text/TextGamma.h"
#include "framework/widgets/Backdrop.h"
#include "platform/MessageQueue.h"
#include "platform/headless/HeadlessPlatform.h"
#include "tests/app/ProgramRunTesting.h"
#include "tests/framework/base/WideStringPrinter.h"
#include "tests/platform/ScratchFolder.h"

namespace {

// The program's application, quitting after a few ticks as a user would,
// and keeping the files it was asked to open.
class QuittingApp : public CDWKApp {
 public:
  // The window is looked at from inside the loop because it no longer exists once Run returns.
  int TickHook() override {
    // Counting ticks, it wants every one.
    TickDemand().RequestTick();
    // An exact match makes the quit request once: ticks 1 and 2 only count, tick 3 looks and
    // quits.
    if (++ticks == 3) {
      hadMainWindow = GetMainWindow() != nullptr && GetMainWindow()->IsOpen();
      if (hadMainWindow) title = GetMainWindow()->GetTitle().ToNarrow();
      RequestQuit();
    }
    return 0;
  }
  // Records the names without calling the base class, so the files named in a test need not exist.
  int OnFilesDropped(tCArray<tCString>& paths) override {
    for (int i = 0; i < paths.GetCount(); ++i) opened.push_back(paths[i].ToNarrow());
    return 0;
  }
  int ticks = 0;
  bool hadMainWindow = false;
  std::string title;
  std::vector<std::string> opened;
};

// Records the codes that reach the backbone.
class RecordingBackbone : public tCCmdTarget {
 public:
  // Counts the stroke code when a sender came with it and set is nonzero. Other messages also get
  // 0, so code that talks to the backbone during the run sees no failure from the recorder.
  int OnMessage(uint32_t code, tCCmdTarget* sender, int64_t, int set) override {
    if (code == kStartPenStroke && sender && set) ++strokes;
    return 0;
  }
  static constexpr uint32_t kStartPenStroke = 0xFF000017u;
  int strokes = 0;
};

// Presses the pen on its first tick, as the stylus path does, with the
// recorder standing in for the backbone from then on.
class PenPressingApp : public QuittingApp {
 public:
  explicit PenPressingApp(RecordingBackbone& recorder) : recorder(recorder) {}
  int TickHook() override {
    // The counter is still 0 here because the base class raises it at the end of this method.
    if (ticks == 0) {
      // The recorder must be in place before the press is posted, since the press is handled
      // later, when the loop takes it from the queue.
      tCCmdTarget::SetBackboneTarget(&recorder);
      platform::PostThreadMessage(platform::CurrentThreadId(), platform::kMessagePenPress, 1, 0);
    }
    // Called last: it raises ticks, and after two more calls it requests the quit, which leaves
    // the loop turns in which to handle the press.
    return QuittingApp::TickHook();
  }
  // Held by reference, so the recorder has to outlive the run; the test declares it before the
  // application.
  RecordingBackbone& recorder;
};

// Keeps the order and passes empty texts on, so that leaving them out is the application's work
// and not the helper's.
tCArray<tCString> Arguments(const std::vector<const char16_t*>& texts) {
  tCArray<tCString> arguments;
  for (const char16_t* text : texts) arguments.Add(tCString(text));
  return arguments;
}

class DWKAppTest : public ProgramRunTest<platform::headless::HeadlessPlatform::kSystemClock> {
 protected:
  // The command line itself stays empty, so file names can reach the application only through the
  // argument array.
  int Run(CDWKApp& app, const std::vector<const char16_t*>& arguments) {
    app.SetArguments(Arguments(arguments));
    const tCString line;
    return app.Run(&line, 1);
  }
  std::vector<std::u16string> Boxes() {
    std::vector<std::u16string> texts;
    for (const auto& box : headless.GetMessageBoxes().GetAsked()) texts.push_back(box.text);
    return texts;
  }
  // Takes the wording from the result table, so the expected box texts follow it when a text there
  // changes.
  static std::u16string ResultText(int code) {
    tCString text;
    text.AssignNarrow(GetResultText(code));
    return std::u16string(text.View());
  }
};

TEST_F(DWKAppTest, StartsWithItsStringFilesTicksOpensTheNamedFilesAndQuits) {
  WriteProgramStrings();
  QuittingApp app;
  EXPECT_EQ(app.GetCreatorCode(), ChunkTag('T', 'N', 'T', 'G'));
  // The second name holds blanks, quotes and a slash; it must arrive as one name and not be split
  // again.
  EXPECT_EQ(Run(app, {u"picture.ptg", u"My \"Paintings\"/b.ptg"}), 0);
  EXPECT_EQ(app.ticks, 3);
  EXPECT_TRUE(app.hadMainWindow);
  // The main window is gone after the loop.
  EXPECT_EQ(GetMainWindow(), nullptr);
  EXPECT_EQ(headless.GetBackend().GetWindowCount(), 0);
  // Relative names are taken from the folder the program started in.
  const std::string start = std::filesystem::current_path().string() + "/";
  EXPECT_EQ(app.opened,
            (std::vector<std::string>{start + "picture.ptg", start + "My \"Paintings\"/b.ptg"}));
  // Elsewhere in these tests string 201 is written to the immutable strings and string 5 to the
  // version strings, so the two reads show that both files were loaded. They also show that the
  // strings outlast the run.
  tCString text;
  app.GetString(text, 201);
  EXPECT_EQ(text, u"Languages");
  app.GetString(text, 5);
  EXPECT_EQ(text, u"3.0");
  EXPECT_TRUE(Boxes().empty());
}

TEST_F(DWKAppTest, TheTitleNamesTheFirstPaintingAsTheStringFilesDo) {
  WriteProgramStrings();
  // The id is above the largest int, so without the cast the braces would reject it as a narrowing
  // conversion.
  WriteStrings("Languages/EN/Strings.tsf", {{static_cast<int>(0xB2D06012u), u"Untitled"}});
  QuittingApp app;
  EXPECT_EQ(Run(app, {}), 0);
  EXPECT_EQ(app.title, "Tintora - Untitled");
}

// The flag counts as a restart when it stands alone; followed by another argument it is an
// ordinary file name, as the table for PathsToOpen shows.
TEST_F(DWKAppTest, ARestartAfterACrashOpensNoFileFromTheCommandLine) {
  WriteProgramStrings();
  QuittingApp app;
  EXPECT_EQ(Run(app, {u"-rm"}), 0);
  EXPECT_TRUE(app.opened.empty());
}

TEST_F(DWKAppTest, AMissingStringFileIsReportedAndEndsTheStart) {
  // The first row provides no file, so the start fails at the immutable strings. The second
  // provides those, gets one step further and fails at the version strings.
  const struct {
    const char* present;
    const char16_t* detail;
  } cases[] = {
      {nullptr,
       u"Tintora failed to load in the ImmutableStrings resource file, you may need to "
       u"reinstall the application."},
      {"Languages/ImmutableStrings.tsf",
       u"Tintora failed to load in the Version resource file, you may need to reinstall the "
       u"application."},
  };
  for (const auto& c : cases) {
    // A folder and a platform of its own for each row keep the files and boxes of one row out of
    // the next.
    ScratchFolder own;
    ASSERT_TRUE(own.IsReady());
    if (c.present) {
      const std::string path = own.WriteFile(std::string("program/Resources/") + c.present);
      tCString widePath;
      widePath.AssignNarrow(path.c_str());
      const tCFRef reference(widePath);
      tCFile file;
      ASSERT_EQ(file.Open(&reference, kFileReadWrite), 0);
      tCStringFileWriter writer(&file);
      // Strings 201 and 203 give the folder and file name that make up Languages/EN/Strings.tsf;
      // that file is left out here, and just its folder is made.
      ASSERT_EQ(writer.WriteEntry(201, u"", u"Languages"), 0);
      ASSERT_EQ(writer.WriteEntry(203, u"", u"Strings.tsf"), 0);
      ASSERT_EQ(file.Close(), 0);
      std::filesystem::create_directories(own.Path("program/Resources/Languages/EN"));
    }
    // The boxes are read from this platform below, not from the fixture's.
    platform::headless::HeadlessPlatform fresh{platform::headless::HeadlessPlatform::kSystemClock};
    QuittingApp app;
    EXPECT_EQ(Run(app, {}), kResultCreateFailed);
    EXPECT_EQ(app.ticks, 0);
    std::vector<std::u16string> boxes;
    for (const auto& box : fresh.GetMessageBoxes().GetAsked()) boxes.push_back(box.text);
    // Two boxes are asked in this order: the first names the file under the read failure's text,
    // the second shows the code that Run returns.
    EXPECT_EQ(boxes, (std::vector<std::u16string>{
                         ResultText(kResultReadWriteFailed) + u"\n" + c.detail,
                         ResultText(kResultCreateFailed)}));
  }
}

TEST_F(DWKAppTest, TheFailureBoxTakesItsTitleFromTheStringFilesAndShowsNothingWithout) {
  // Two ways to have no title are covered: a string that reads %%unset, and a code with no entry
  // in the file. Both calls return 0 and ask no box.
  WriteStrings("titles.tsf", {{1010024, u"Could not create"}, {1010006, u"%%unset"}});
  CDWKApp app;
  // Run is not called here, so the table has to be loaded by hand.
  ASSERT_EQ(app.GetResources().GetStringTable().LoadFromFile(u"Resources:titles.tsf", 1), 0);
  // Set beforehand so that the last check can show that asking a box leaves the flag set.
  app.SetTickReady();
  EXPECT_EQ(app.ShowErrorMessage(kResultBadParameter, u"ignored"), 0);
  EXPECT_EQ(app.ShowErrorMessage(kResultFailure, u"no title"), 0);
  EXPECT_TRUE(Boxes().empty());
  EXPECT_EQ(app.ShowErrorMessage(kResultCreateFailed, u"Error creating the Backdrop."), 0);
  const auto asked = headless.GetMessageBoxes().GetAsked();
  ASSERT_EQ(asked.size(), 1u);
  EXPECT_EQ(asked[0].caption, u"Could not create");
  EXPECT_EQ(asked[0].text, u"Error creating the Backdrop.");
  EXPECT_EQ(app.IsTickReady(), 1);
}

TEST_F(DWKAppTest, AMainWindowThatCannotBeMadeEndsTheStartWithItsBox) {
  WriteImmutableStrings();
  WriteStrings("version.tsf", {{5, u"3.0"}, {1010001, u"Window failure"}});
  // The test further down omits this call and ends at the missing backdrop; with the resources
  // linked, the refused window is what ends the start.
  LinkResourceFile();
  QuittingApp app;
  headless.GetBackend().SetRefusesWindows(true);
  EXPECT_EQ(Run(app, {}), kResultFailure);
  EXPECT_EQ(app.ticks, 0);
  EXPECT_EQ(GetMainWindow(), nullptr);
  EXPECT_EQ(tCCmdTarget::GetBackdropTarget(), nullptr);
  const auto asked = headless.GetMessageBoxes().GetAsked();
  ASSERT_FALSE(asked.empty());
  // Just the first box is compared, so further boxes may follow it.
  EXPECT_EQ(asked[0].caption, u"Window failure");
  EXPECT_EQ(asked[0].text, u"Error creating a new Tintora window.");
}

// The font file named by string 202: the language's own first, then the
// one beside the string files; one that FreeType cannot open ends the
// resource step with its code.
TEST_F(DWKAppTest, TheInterfaceFontComesFromTheLanguageFolderOrTheResources) {
  const std::string face = "/usr/share/fonts/truetype/liberation2/LiberationSans-Regular.ttf";
  const std::string bold = "/usr/share/fonts/truetype/liberation2/LiberationSans-Bold.ttf";
  // WriteFile has already made a file at the target, so copy_file would fail without
  // overwrite_existing.
  const auto copy = [&](const std::string& from, const std::string& below) {
    std::filesystem::copy_file(from, scratch.WriteFile("program/Resources/" + below),
                               std::filesystem::copy_options::overwrite_existing);
  };
  WriteProgramStrings();
  WriteStrings("Languages/ImmutableStrings.tsf",
               {{201, u"Languages"}, {202, u"Interface.ttf"}, {203, u"Strings.tsf"}});
  // A new application for each call loads from nothing, so the style tells which file was taken:
  // Regular from the resources, Bold from the language folder. The result is a std::string because
  // the name belongs to the font's face, which does not outlive the application.
  const auto loadedStyle = [&]() -> std::string {
    CDWKApp app;
    if (app.InitResources() != kResultSuccess) return "failed";
    auto* font = static_cast<tCFont*>(app.GetResources().FindResourceById(kFontPool, 100200));
    return font ? font->GetFace()->style_name : "none";
  };
  // A font file that is not there is no failure: the step succeeds and the pool simply has no
  // font.
  EXPECT_EQ(loadedStyle(), "none");
  copy(face, "Interface.ttf");
  EXPECT_EQ(loadedStyle(), "Regular");
  copy(bold, "Languages/EN/Interface.ttf");
  EXPECT_EQ(loadedStyle(), "Bold");
  // A broken font in the language folder fails the step, although a good one still lies in the
  // resources.
  scratch.WriteFile("program/Resources/Languages/EN/Interface.ttf", "not a font");
  CDWKApp app;
  EXPECT_EQ(app.InitResources(), kResultCreateFailed);
}

TEST_F(DWKAppTest, WithoutTheMainWindowsWidgetsTheStartEndsWithItsBox) {
  WriteImmutableStrings();
  // The same caption is given to three codes because the test asks just for a nonzero result, not
  // for a particular one.
  WriteStrings("version.tsf", {{5, u"3.0"},
                               {1010016, u"Resource failure"},
                               {1010017, u"Resource failure"},
                               {1010022, u"Resource failure"}});
  QuittingApp app;
  EXPECT_NE(Run(app, {}), 0);
  EXPECT_EQ(app.ticks, 0);
  EXPECT_EQ(GetMainWindow(), nullptr);
  const auto asked = headless.GetMessageBoxes().GetAsked();
  ASSERT_FALSE(asked.empty());
  EXPECT_EQ(asked[0].caption, u"Resource failure");
  EXPECT_EQ(asked[0].text, u"Error getting Tintora Backdrop from resources.");
}

// Quits on its third tick, first saving its painting when asked to, and
// notes the painting's file and flag then.
class OpeningApp : public CDWKApp {
 public:
  int TickHook() override {
    // Counting ticks, it wants every one.
    TickDemand().RequestTick();
    if (++ticks == 3) {
      CProjectInfo* project = nullptr;
      QueryBackbone(kMessageProject, this, PayloadOf(&project));
      // Read before the save below, so the file and flag describe the painting as the run opened
      // it.
      if (project) {
        file = project->file.GetPath().ToNarrow();
        modified = project->modified;
      }
      if (!saveTo.empty()) {
        CProjectInfo request;
        request.file = tCFRef(tCString(std::filesystem::path(saveTo).u16string().c_str()));
        saved = SendToBackbone(kMessageSave, this, PayloadOf(&request));
      }
      RequestQuit();
    }
    return 0;
  }
  static constexpr uint32_t kMessageSave = 0xFF000003u;
  static constexpr uint32_t kMessageProject = 0xFF000005u;
  // Empty means that nothing is saved; saved then keeps its -1, which differs from the 0 of a
  // successful save.
  std::string saveTo;
  int ticks = 0;
  int saved = -1;
  std::string file;
  int modified = -1;
};

TEST_F(DWKAppTest, APaintingNamedOnTheCommandLineIsOpened) {
  WriteProgramStrings();
  const std::string path = scratch.Path("kept.ptg");
  {
    // The block ends the first application before the second is made, so the painting can reach
    // the second only through the file.
    OpeningApp first;
    first.saveTo = path;
    ASSERT_EQ(Run(first, {}), 0);
    ASSERT_EQ(first.saved, 0);
  }
  // Kept in a variable because the argument is a bare pointer into it and must stay valid during
  // Run.
  const std::u16string widePath = std::filesystem::path(path).u16string();
  OpeningApp second;
  ASSERT_EQ(Run(second, {widePath.c_str()}), 0);
  EXPECT_EQ(second.file, path);
  EXPECT_EQ(second.modified, 0);
  EXPECT_TRUE(Boxes().empty());
}

TEST_F(DWKAppTest, APenGoingDownStartsAStrokeThroughTheBackbone) {
  WriteProgramStrings();
  RecordingBackbone backbone;
  PenPressingApp app(backbone);
  const int result = Run(app, {});
  // Reset before the checks and before the recorder goes out of scope, so the global does not
  // point at a dead object.
  tCCmdTarget::SetBackboneTarget(nullptr);
  EXPECT_EQ(result, 0);
  EXPECT_EQ(backbone.strokes, 1);
}

TEST(DWKAppPenPress, OnlyAPenPressOutsideModalDialogsStartsAStroke) {
  CDWKApp app;
  platform::Message press;
  press.window = 77;  // not a window of the program: it is not looked at
  press.message = platform::kMessagePenPress;
  press.wParam = 1;
  // Without a backbone nothing is told and nothing fails.
  EXPECT_EQ(app.HookMessage(&press), 0);

  RecordingBackbone backbone;
  tCCmdTarget::SetBackboneTarget(&backbone);
  platform::Message other = press;
  // The same message with a wParam of 0 is not a pen going down.
  other.wParam = 0;
  EXPECT_EQ(app.HookMessage(&other), 0);
  other = press;
  other.message = platform::kMessagePenPress + 1;
  EXPECT_EQ(app.HookMessage(&other), 0);
  {
    // While a modal prompt is up the press is ignored. The block's end removes the dialog, and the
    // same press then starts the one stroke counted.
    CBackdrop dialog;
    CWidget* prompt = new CWidget();
    dialog.AddChild(prompt, 0);
    dialog.PushModal(prompt);
    EXPECT_EQ(app.HookMessage(&press), 0);
  }
  EXPECT_EQ(backbone.strokes, 0);
  EXPECT_EQ(app.HookMessage(&press), 0);
  tCCmdTarget::SetBackboneTarget(nullptr);
  EXPECT_EQ(backbone.strokes, 1);
}

// Each argument names one file, whatever its quotes and blanks; a relative
// one lies in the folder the program started in.
TEST(DWKAppArguments, EveryNonEmptyArgumentIsOpenedExceptAfterARestart) {
  const std::string start = std::filesystem::current_path().string() + "/";
  // The rows show the rules at work: blanks and quotes stay in a name, an empty argument is
  // dropped, an absolute path is kept, and a file URL becomes a path with %20 turned into a blank.
  // Its scheme may be in capitals and its host may be localhost.
  const struct {
    std::vector<const char16_t*> arguments;
    std::vector<std::string> paths;
  } cases[] = {
      {{}, {}},
      {{u"-rm"}, {}},
      {{u"-rm", u"a.ptg"}, {start + "-rm", start + "a.ptg"}},
      {{u" spaced name.ptg ", u"", u"\"quoted\".ptg"},
       {start + " spaced name.ptg ", start + "\"quoted\".ptg"}},
      {{u"/in/a \"quoted\" folder/b.ptg"}, {"/in/a \"quoted\" folder/b.ptg"}},
      {{u"file:///in/a%20b.ptg", u"FILE://localhost/in/c.ptg"}, {"/in/a b.ptg", "/in/c.ptg"}},
      // No local file: kept as given, so that the failure can name it.
      {{u"file://elsewhere/in/d.ptg", u"file:///in/%zz.ptg"},
       {"file://elsewhere/in/d.ptg", "file:///in/%zz.ptg"}},
  };
  for (const auto& c : cases) {
    tCArray<tCString> paths;
    PathsToOpen(Arguments(c.arguments), paths);
    std::vector<std::string> narrow;
    for (int i = 0; i < paths.GetCount(); ++i) narrow.push_back(paths[i].ToNarrow());
    EXPECT_EQ(narrow, c.paths);
  }
}

}  // namespace

TEST(DWKAppCodecs, ThePsdCodecServesImagesOnceTheApplicationExists) {
  CDWKApp app;
  ASSERT_NE(RegisteredPsdCodec(), nullptr);
  // Start-up builds the kinds of file when it reads its resources.
  ASSERT_EQ(BuildCodecTables(), 0);
  // Unequal sides, so that a width and height read the wrong way round would show.
  CImage image(3, 2);
  tCMemFile psd;
  ASSERT_EQ(SaveImageToStream(&psd, &image, tCString(u"psd"), ImageSaveOptions{}), 0);
  // Saving leaves the position behind the written data, so it has to go back to the start before
  // reading.
  ASSERT_EQ(psd.SetPosition(0), 0);
  CImage read;
  EXPECT_EQ(LoadImageFromStream(&psd, &read, nullptr), 0);
  EXPECT_EQ(read.GetWidth(), 3);
  EXPECT_EQ(read.GetHeight(), 2);
}

TEST(DWKAppFonts, TheFontLibraryLivesAsLongAsTheApplication) {
  ASSERT_EQ(GetFontLibrary(), nullptr);
  {
    CDWKApp app;
    EXPECT_NE(GetFontLibrary(), nullptr);
    // An entry of 128 rather than 0 shows that the table has been filled while the application
    // lives.
    EXPECT_EQ(GetTextGammaTable()[128], 128);
  }
  EXPECT_EQ(GetFontLibrary(), nullptr);
}

// Several application objects at once (a test's runs): one ending leaves
// the library to the one that started it, whose fonts still use it.
TEST(DWKAppFonts, OnlyTheApplicationThatStartedTheLibraryStopsIt) {
  ASSERT_EQ(GetFontLibrary(), nullptr);
  {
    CDWKApp first;
    { CDWKApp second; }
    EXPECT_NE(GetFontLibrary(), nullptr);
  }
  EXPECT_EQ(GetFontLibrary(), nullptr);
}
