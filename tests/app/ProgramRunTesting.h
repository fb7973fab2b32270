#pragma once
#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "app/DWKApp.h"
#include "app/DWKBackbone.h"
#include "canvas/Canvas.h"
#include "canvas/Renderer.h"
#include "framework/imaging/Image.h"
#include "framework/app/ProgramEntry.h"
#include "framework/base/File.h"
#include "framework/base/FileRef.h"
#include "framework/base/StringFileWriter.h"
#include "framework/widgets/ModalLoopDepth.h"
#include "platform/headless/HeadlessPlatform.h"
#include "tests/platform/ScratchFolder.h"
#include "ui/manager/UIManager.h"

// The scripted input is all taken and no local loop (a control's press, a
// drag) still holds an event of it: a loop ticks the program while the
// release waits in its queue, so only now can what the input did be read.
inline bool ScriptedInputSettled(const platform::headless::HeadlessBackend& backend) {
  return backend.GetScriptedStepsLeft() == 0 && GetModalLoopDepth() == 0;
}

// The first open pane of the class; null when none is open.
template <class Pane>
Pane* FindOpenPane(const CTN3UIManager& ui) {
  for (int i = 0; i < ui.GetOpenPaneCount(); ++i)
    if (auto* pane = dynamic_cast<Pane*>(ui.GetOpenPaneAt(i))) return pane;
  return nullptr;
}

// The application started as the program's main starts it, with these
// arguments after the program's path; -1 when they cannot be collected.
inline int RunWithArguments(CDWKApp& app, const std::vector<std::string>& paths) {
  std::vector<const char*> argv{"tintora"};
  for (const std::string& path : paths) argv.push_back(path.c_str());
  const int argc = static_cast<int>(argv.size());
  tCArray<tCString> arguments;
  if (CollectArguments(argc, argv.data(), arguments)) return -1;
  app.SetArguments(arguments);
  const tCString line = BuildCommandLine(argc, argv.data());
  return app.Run(&line, 1);
}

// The painting as the backbone's renderer composes it for the window, with
// its lighting and without.
struct SRenderedPainting {
  std::unique_ptr<CImage> lit;
  std::unique_ptr<CImage> unlit;
  int lighting = 0;
};
inline SRenderedPainting RenderPainting(CDWKBackbone& backbone) {
  CCanvas* canvas = backbone.GetCanvas();
  CTN3Renderer* renderer = backbone.GetRenderer();
  SRenderedPainting painting;
  painting.lighting = renderer->lightingEnabled;
  painting.lit = std::make_unique<CImage>(canvas->GetWidth(), canvas->GetHeight(), 0);
  renderer->RenderRegion(painting.lit.get(), canvas, 1, 0, -1, nullptr, 0);
  renderer->lightingEnabled = 0;
  painting.unlit = std::make_unique<CImage>(canvas->GetWidth(), canvas->GetHeight(), 0);
  renderer->RenderRegion(painting.unlit.get(), canvas, 1, 0, -1, nullptr, 0);
  renderer->lightingEnabled = painting.lighting;
  return painting;
}

// The test's strokes are no work of a user: the program quits without
// offering them for saving.
inline void QuitWithoutSaving(CDWKApp& app) {
  constexpr uint32_t kMessageModifiedFlag = 0xFF00000Eu;
  int32_t unchanged = 0;
  app.SendToBackbone(kMessageModifiedFlag, &app, PayloadOf(&unchanged));
  app.RequestQuit();
}

// The program's application object run to its end in a scratch program
// folder holding the string files it needs to start, on the headless
// display with the clock of the kind given.
template <platform::headless::HeadlessPlatform::ClockKind kClock>
class ProgramRunTest : public ScratchFolderTest {
 protected:
  void WriteStrings(const std::string& below,
                    const std::vector<std::pair<int, const char16_t*>>& entries) {
    const std::string path = scratch.WriteFile("program/Resources/" + below);
    tCString widePath;
    widePath.AssignNarrow(path.c_str());
    const tCFRef reference(widePath);
    tCFile file;
    ASSERT_EQ(file.Open(&reference, kFileReadWrite), 0);
    tCStringFileWriter writer(&file);
    for (const auto& [id, text] : entries) ASSERT_EQ(writer.WriteEntry(id, u"", text), 0);
    ASSERT_EQ(file.Close(), 0);
  }
  // The least the program needs to start: its string files, the
  // interface's string file, the built resource file with the main
  // window's widgets, which the interface takes as its resource file too,
  // and the shipped keyboard shortcuts with their file's keywords; the
  // swatches' folder name, without which the swatch manager ends the start.
  void WriteProgramStrings(const std::vector<std::pair<int, const char16_t*>>& moreStrings = {}) {
    WriteImmutableStrings(moreStrings);
    WriteStrings("version.tsf", {{5, u"3.0"}});
    LinkResourceFile();
  }
  // The immutable strings the program starts with, and further ones a test
  // needs (the name of a content folder, say).
  void WriteImmutableStrings(const std::vector<std::pair<int, const char16_t*>>& more = {}) {
    std::vector<std::pair<int, const char16_t*>> entries{
        {201, u"Languages"}, {203, u"Strings.tsf"}, {207, u"Strings.tsf"},
        {208, u"system.trf"}, {235, u"Key="}, {236, u"Shift="}, {237, u"Ctrl="},
        {238, u"Alt="}, {239, u"On"}, {240, u"Off"}, {247, u"DELETE"},
        {227, u"Swatches"}, {220, u"Custom Colour Pickers"}, {221, u"Canvas Presets"},
        {223, u"Paper Grains"}};
    entries.insert(entries.end(), more.begin(), more.end());
    WriteStrings("Languages/ImmutableStrings.tsf", entries);
    WriteStrings("Languages/EN/Strings.tsf", {});
  }
  // Linked once, however often a test asks.
  void LinkResourceFile() {
    for (const char* name : {"system.trf", "defaultshortcuts.sck"}) {
      std::error_code linkedBefore;
      std::filesystem::create_symlink(
          std::filesystem::path(TINTORA_BUILD_FOLDER) / "Resources" / name,
          scratch.Path("program/Resources/") + name, linkedBefore);
    }
  }
  int Run(CDWKApp& app, const std::vector<std::pair<int, const char16_t*>>& moreStrings = {}) {
    WriteProgramStrings(moreStrings);
    app.SetArguments(tCArray<tCString>());
    const tCString line;
    return app.Run(&line, 1);
  }

  platform::headless::HeadlessPlatform headless{kClock};
};
