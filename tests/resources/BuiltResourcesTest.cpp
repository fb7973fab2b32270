#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <memory>
#include <regex>
#include <sstream>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include "app/DWKApp.h"
#include "app/DWKBackbone.h"
#include "app/DWKBackdrop.h"
#include "app/DWKSound.h"
#include "framework/app/PaletteWindow.h"
#include "framework/app/Sound.h"
#include "framework/app/App.h"
#include "canvas/Renderer.h"
#include "content/presets/ToolPreset.h"
#include "framework/base/File.h"
#include "framework/base/FileRef.h"
#include "framework/base/FileTypeList.h"
#include "framework/base/MemFile.h"
#include "framework/base/ResourceDirectory.h"
#include "framework/base/Result.h"
#include "framework/base/StringTable.h"
#include "framework/imaging/ImNav.h"
#include "framework/imaging/Image.h"
#include "framework/imaging/ImageExport.h"
#include "framework/imaging/ImageImport.h"
#include "framework/imaging/ImageResourceLoad.h"
#include "framework/text/Font.h"
#include "framework/text/RichTextFontList.h"
#include "framework/text/TextList.h"
#include "framework/text/TextRenderer.h"
#include "framework/widgets/ImWidget.h"
#include "framework/widgets/TxWidget.h"
#include "framework/widgets/Widget.h"
#include "framework/widgets/WidgetFactory.h"
#include "paint/LayerBase.h"
#include "paint/layers/LayerManager.h"
#include "tools/GlitterGun.h"
#include "tools/GloopPen.h"
#include "tools/InkPen.h"
#include "tools/PaletteKnifeNew.h"
#include "tools/TextTool.h"
#include "tools/base/SelectionTool.h"
#include "tools/base/ToolTable.h"
#include "tools/base/ToolProperty.h"
#include "platform/headless/HeadlessPlatform.h"
#include "plugins/IncompatibleFilterList.h"
#include "resources/compiler/StringSource.h"
#include "script/recorder/ScriptTextFormats.h"
#include "settings/shortcuts/ShortcutManager.h"
#include "tests/framework/base/WideStringPrinter.h"
#include "tests/platform/FileContent.h"
#include "tests/platform/ScratchFolder.h"
#include "ui/kit/CursorCodes.h"
#include "ui/kit/FontSize.h"
#include "ui/kit/PushButton.h"
#include "ui/kit/ScrollBar.h"
#include "ui/kit/ToggleControl.h"
#include "ui/kit/TypeControl.h"
#include "ui/manager/Pane.h"
#include "ui/manager/UIManager.h"
#include "ui/preferences/PrefPanelEntry.h"

// The resource folder this build made, read with the program's own loaders.

namespace {

namespace fs = std::filesystem;

const fs::path kResourceFolder = fs::path(TINTORA_BUILD_FOLDER) / "Resources";

bool IsUnset(const tCString& text) { return text.View().starts_with(u"%%"); }

int OpenForReading(const fs::path& path, tCFile& file) {
  tCString widePath;
  widePath.AssignNarrow(path.c_str());
  const tCFRef reference(widePath);
  return file.OpenExisting(&reference, kFileRead);
}

// A keyed table of the string file; empty when it does not load.
void LoadKeyed(const fs::path& path, tCStringTable& table) {
  tCFile file;
  table.SetKeepKeys(1);
  if (OpenForReading(path, file) || table.Load(&file, 1)) table.Clear();
}

std::vector<tCStringSourceEntry> EnglishSource() {
  const std::string content =
      FileContent(fs::path(TINTORA_SOURCE_FOLDER) / "Languages/EN/Strings.txt");
  std::vector<tCStringSourceEntry> entries;
  std::string error;
  EXPECT_EQ(ParseStringSource(content, entries, error), kResultSuccess) << error;
  return entries;
}

// The pixels of a preset's picture darker than the white paper: the
// stroke's paint.
int InkedPixels(const CImage& picture) {
  CImNav nav(const_cast<CImage*>(&picture));
  int inked = 0;
  for (int y = 0; y < nav.GetHeight(); ++y)
    for (int x = 0; x < nav.GetWidth(); ++x) {
      const PixelARGB p = nav.GetRow(y)[x];
      inked += std::min({p & 0xFFu, (p >> 8) & 0xFFu, (p >> 16) & 0xFFu}) < 200;
    }
  return inked;
}

// The built-in preset of the tool's folder, read whole; null when it does
// not read.
std::unique_ptr<CTN3ToolPreset> BuiltInPreset(const std::string& tool, const std::string& name) {
  tCFile file;
  const fs::path path = kResourceFolder / "Tool Presets" / tool / "Basic" / (name + ".tpr");
  auto preset = std::make_unique<CTN3ToolPreset>();
  if (OpenForReading(path, file) || preset->ReadStream(&file, 0)) return nullptr;
  return preset;
}

// Every line of a shortcut file the program ships names a command and its
// key: the reader passes over what does not, so a misspelt name would
// leave its command without a key in silence.
void ExpectEveryShortcutRead(const fs::path& path, tCFile& file) {
  CApp app;
  tCFile immutable;
  ASSERT_EQ(OpenForReading(kResourceFolder / "Languages/ImmutableStrings.tsf", immutable), 0);
  ASSERT_EQ(app.GetResources().GetStringTable().Load(&immutable, 1), 0);
  CTN3UIManager ui;
  SetUIManager(&ui);
  {
    CTN3ShortcutManager manager;
    EXPECT_EQ(manager.ReadShortcutFile(&file, nullptr), kResultSuccess) << path;
    const std::string bytes = FileContent(path.string());
    int lines = 0;
    for (size_t i = 0; i + 1 < bytes.size(); i += 2)
      if (bytes[i] == '\n' && bytes[i + 1] == 0) ++lines;
    EXPECT_GT(lines, 0) << path;
    EXPECT_EQ(manager.GetShortcuts().GetCount(), lines) << path;
    for (int i = 0; i < manager.GetShortcuts().GetCount(); ++i)
      EXPECT_NE(manager.GetShortcuts()[i]->GetKeyCode(), 0) << path << " line " << i + 1;
  }
  SetUIManager(nullptr);
}

TEST(BuiltResources, EveryFileLoadsWithTheProgramsLoaders) {
  ASSERT_TRUE(fs::is_directory(kResourceFolder)) << kResourceFolder;
  int files = 0;
  for (const fs::directory_entry& entry : fs::recursive_directory_iterator(kResourceFolder)) {
    if (!entry.is_regular_file()) continue;
    ++files;
    const fs::path& path = entry.path();
    tCFile file;
    ASSERT_EQ(OpenForReading(path, file), kResultSuccess) << path;
    if (path.extension() == ".tsf") {
      tCStringTable table;
      table.SetKeepKeys(1);
      EXPECT_EQ(table.Load(&file, 1), kResultSuccess) << path;
      EXPECT_GT(table.GetCount(), 0) << path;
    } else if (path.extension() == ".trf") {
      tCResourceDirectory directory;
      EXPECT_EQ(directory.Read(&file), kResultSuccess) << path;
      EXPECT_GT(directory.GetVersion(), 0) << path;
    } else if (path.extension() == ".sck") {
      ExpectEveryShortcutRead(path, file);
    } else if (path.extension() == ".tpr") {
      CTN3ToolPreset preset;
      EXPECT_EQ(preset.ReadStream(&file, 0), kResultSuccess) << path;
      EXPECT_NE(preset.GetSettingsData(), nullptr) << path;
      // A stroke of the tool on paper: paint, and paper left beside it.
      const CImage* picture = preset.GetThumbnail();
      ASSERT_NE(picture, nullptr) << path;
      EXPECT_EQ(picture->GetWidth(), 128) << path;
      EXPECT_EQ(picture->GetHeight(), 64) << path;
      EXPECT_GT(InkedPixels(*picture), 40) << path;
      EXPECT_LT(InkedPixels(*picture), 128 * 64) << path;
    } else if (path.extension() == ".png" && path.parent_path().parent_path().filename() == "Stencils") {
      // A built-in stencil is its 8-bit mask.
      CImage8 mask;
      EXPECT_EQ(LoadImage(&file, &mask, nullptr), kResultSuccess) << path;
      EXPECT_GT(mask.GetWidth(), 0) << path;
    } else if (path.filename() == "IncompatibleFilterList.txt") {
      // Every line that is no comment names a filter of this platform.
      const std::string text = FileContent(path.string());
      int entries = 0;
      std::istringstream lines(text);
      for (std::string line; std::getline(lines, line);)
        if (line.find_first_not_of(" \t\r") != std::string::npos && !line.starts_with("//"))
          ++entries;
      const auto* bytes = reinterpret_cast<const uint8_t*>(text.data());
      EXPECT_EQ(ReadIncompatibleKeys({bytes, text.size()}).size(), static_cast<size_t>(entries));
    } else {
      ADD_FAILURE() << "no loader reads " << path;
    }
  }
  EXPECT_GT(files, 0);
}

// The pictures are the presets' own strokes: a broad brush covers more
// of the paper than a fine one, and an eraser's broad stroke leaves less
// of the band it works on.
TEST(BuiltResources, TheBuiltInPresetsPicturesShowTheirOwnNibs) {
  struct SCase {
    const char* tool;
    bool takesAway;
  };
  for (const SCase& c : {SCase{"Oil Brush", false}, SCase{"Pencil", false},
                         SCase{"Watercolor", false}, SCase{"Eraser", true}}) {
    SCOPED_TRACE(c.tool);
    const auto fine = BuiltInPreset(c.tool, "Fine");
    const auto broad = BuiltInPreset(c.tool, "Broad");
    ASSERT_NE(fine, nullptr);
    ASSERT_NE(broad, nullptr);
    ASSERT_NE(fine->GetThumbnail(), nullptr);
    ASSERT_NE(broad->GetThumbnail(), nullptr);
    const int fineInk = InkedPixels(*fine->GetThumbnail());
    const int broadInk = InkedPixels(*broad->GetThumbnail());
    if (c.takesAway) {
      EXPECT_LT(broadInk, fineInk);
    } else {
      EXPECT_GT(broadInk, fineInk * 3 / 2);
    }
  }
}

TEST(BuiltResources, EveryLanguageHasTheStringFileNamedByTheImmutableStringsWithTheSameKeys) {
  tCFile file;
  ASSERT_EQ(OpenForReading(kResourceFolder / "Languages/ImmutableStrings.tsf", file), 0);
  tCStringTable immutable;
  ASSERT_EQ(immutable.Load(&file, 1), kResultSuccess);
  tCString fileName;
  immutable.GetString(fileName, 203, 0);
  ASSERT_FALSE(IsUnset(fileName));

  const std::vector<tCStringSourceEntry> english = EnglishSource();
  int languages = 0;
  for (const fs::directory_entry& entry : fs::directory_iterator(kResourceFolder / "Languages")) {
    if (!entry.is_directory()) continue;
    ++languages;
    tCStringTable table;
    LoadKeyed(entry.path() / fileName.ToNarrow(), table);
    EXPECT_EQ(table.GetCount(), static_cast<int>(english.size())) << entry.path();
    tCString text;
    for (const char16_t* key : {u"TN3_StringFileLanguage", u"TN3_LanguageChangeNotification"}) {
      table.GetStringByKey(text, key);
      EXPECT_FALSE(IsUnset(text)) << entry.path();
    }
    for (const tCStringSourceEntry& given : english) {
      table.GetStringByKey(text, given.key);
      EXPECT_FALSE(IsUnset(text)) << entry.path() << " " << given.key.ToNarrow();
    }
  }
  EXPECT_GT(languages, 0);
}

class BuiltResourcesStartUp : public ScratchFolderTest {
 protected:
  void SetUp() override {
    ScratchFolderTest::SetUp();
    scratch.SetVariable("TINTORA_HOME", TINTORA_BUILD_FOLDER);
  }
  platform::headless::HeadlessPlatform headless{platform::headless::HeadlessPlatform::kSystemClock};
};

TEST_F(BuiltResourcesStartUp, TheResourceStepFindsEveryFileAndTheTextsItAsksFor) {
  CDWKApp app;
  ASSERT_EQ(app.InitResources(), kResultSuccess);
  EXPECT_TRUE(headless.GetMessageBoxes().GetAsked().empty());
  // Its text lists carry a value an entry.
  EXPECT_EQ(app.GetResources().GetDirectory(kSystemResourceFile).GetVersion(), 2);

  tCString text;
  for (const int id : {200, 201, 203, 204, 205, 206, 230}) {
    app.GetString(text, id);
    EXPECT_FALSE(IsUnset(text)) << id;
  }
  app.GetString(text, 285);
  EXPECT_EQ(text, u"Tintora 2");
  // Scripts are known by the extension of their file pattern.
  app.GetString(text, 292);
  EXPECT_EQ(text, u"*.tnscript");
  // Sticker sheet files start with this text whatever the language.
  app.GetString(text, 279);
  EXPECT_EQ(text, u"Tintora Sticker Sheet");
  const std::filesystem::path script = std::filesystem::temp_directory_path() / "built-strings.tnscript";
  std::ofstream(script) << "script";
  const tCFRef scriptFile(tCString(script.u16string().c_str()));
  EXPECT_EQ(IsScriptFile(&scriptFile), 1);
  std::filesystem::remove(script);
  for (const int part : {0, 1}) {
    app.GetString(text, 100, part);
    EXPECT_FALSE(IsUnset(text)) << part;
  }
  for (int code = 0; code < kResultTextCount; ++code) {
    app.GetString(text, 1010000 + code);
    EXPECT_FALSE(IsUnset(text)) << code;
  }
}

TEST_F(BuiltResourcesStartUp, EveryWidgetRecordLoadsThroughTheFactory) {
  CDWKApp app;
  ASSERT_EQ(app.InitResources(), kResultSuccess);
  ASSERT_EQ(BuildCodecTables(), 0);
  for (const fs::directory_entry& entry : fs::recursive_directory_iterator(kResourceFolder)) {
    if (entry.path().extension() != ".trf") continue;
    tCFile file;
    ASSERT_EQ(OpenForReading(entry.path(), file), kResultSuccess);
    tCResourceDirectory directory;
    ASSERT_EQ(directory.Read(&file), kResultSuccess);
    for (int i = 0; i < directory.GetCount(); ++i) {
      const tCResourceDirectory::tCEntry& record = directory.GetEntry(i);
      int32_t type = 0;
      ASSERT_EQ(file.SetPosition(record.offset), 0);
      ASSERT_EQ(file.ReadExactValue(&type), 0);
      if (!FindWidgetKind(type)) continue;
      std::unique_ptr<CWidget> widget(CreateWidgetByType(record.name, type, nullptr, &file));
      EXPECT_NE(widget, nullptr) << entry.path() << " " << record.name.ToNarrow();
    }
  }
  FreeCodecTables();
  EXPECT_TRUE(headless.GetMessageBoxes().GetAsked().empty());
}

TEST_F(BuiltResourcesStartUp, EveryPushButtonSkinHasASizeThatTakesIt) {
  CDWKApp app;
  ASSERT_EQ(app.InitResources(), kResultSuccess);
  for (const int id : {130001, 130003, 130004, 130005, 130006, 130007, 130009}) {
    const CImage* skin = GetImageResource(id, nullptr, nullptr);
    ASSERT_NE(skin, nullptr) << id;
    // A button as long as the skin takes that very skin.
    const int alt = id == 130006 ? 1 : 0;
    EXPECT_EQ(CTN3PushButton::SkinIdForSize(skin->GetWidth(), skin->GetHeight(), alt), id);
  }
}

// Every cursor code a widget answers to: a picture whose centre, under the
// pointer, is the widget's position.
TEST_F(BuiltResourcesStartUp, EveryCustomCursorIsAPictureWithItsHotSpotInside) {
  CDWKApp app;
  ASSERT_EQ(app.InitResources(), kResultSuccess);
  ASSERT_EQ(BuildCodecTables(), 0);
  for (const cursor_code::SCursorRange& range : cursor_code::kCustomCursorRanges) {
    for (CursorCode id = range.first; id <= range.last; ++id) {
      std::unique_ptr<CImWidget> cursor(CImWidget::CreateFromResource(id, nullptr, nullptr));
      ASSERT_NE(cursor, nullptr) << id;
      ASSERT_NE(cursor->GetImage(), nullptr) << id;
      const tCPointF hotspot = cursor->GetFloatPosition();
      EXPECT_EQ(hotspot.x, static_cast<float>(cursor->GetImage()->GetWidth() / 2)) << id;
      EXPECT_EQ(hotspot.y, static_cast<float>(cursor->GetImage()->GetHeight() / 2)) << id;
      CImNav nav(cursor->GetImage());
      EXPECT_EQ(nav.GetRow(0)[0] >> 24, 0u) << id;
    }
  }
}

TEST_F(BuiltResourcesStartUp, TheSevenInterfaceSoundsLoad) {
  CDWKApp app;
  ASSERT_EQ(app.InitResources(), kResultSuccess);
  for (int n = 0; n < CDWKSound::kSoundCount; ++n) {
    std::unique_ptr<CSound> sound(
        CSound::CreateFromResource(CDWKSound::kFirstSoundId + n, nullptr, nullptr));
    ASSERT_NE(sound, nullptr) << n;
    EXPECT_EQ(sound->Is16Bit(), 1);
    EXPECT_GT(sound->GetDataSize(), 0);
  }
}

TEST_F(BuiltResourcesStartUp, TheSplashShowsUntilItIsClosed) {
  CDWKApp app;
  ASSERT_EQ(app.InitResources(), kResultSuccess);
  ASSERT_EQ(app.ShowSplash(), 0);
  EXPECT_EQ(headless.GetBackend().GetWindowCount(), 1);
  const CWindowBase* window = app.GetSplashWindow();
  ASSERT_NE(window, nullptr);
  const tCRect shown = const_cast<CWindowBase*>(window)->GetScreenRect();
  EXPECT_EQ(shown.right - shown.left, 520);
  EXPECT_EQ(shown.bottom - shown.top, 500);
  EXPECT_EQ(app.ShowStartupStatus(-1), 0);
  EXPECT_EQ(app.CloseSplash(), 0);
  EXPECT_EQ(headless.GetBackend().GetWindowCount(), 0);
}

TEST_F(BuiltResourcesStartUp, TheMainWindowsPicturesAreThere) {
  CDWKApp app;
  ASSERT_EQ(app.InitResources(), kResultSuccess);
  // One splash picture per start, each of which fits beside the splash's
  // middle.
  for (int id = 125110; id <= 125125; ++id) {
    SCOPED_TRACE(id);
    std::unique_ptr<CImWidget> picture(CImWidget::CreateFromResource(id, nullptr, nullptr));
    ASSERT_NE(picture, nullptr);
    ASSERT_NE(picture->GetImage(), nullptr);
    EXPECT_LE(289 + picture->GetWidth(), 520);
    EXPECT_LE(picture->GetHeight(), 230);
  }
  // The status icon's four frames, one per warning.
  std::unique_ptr<CImWidget> icon(
      CImWidget::CreateFromResource(CDWKBackdrop::kStatusIconId, nullptr, nullptr));
  ASSERT_NE(icon, nullptr);
  auto* frames = dynamic_cast<CImWidget*>(icon->GetChildAt(0));
  ASSERT_NE(frames, nullptr);
  for (int frame = 0; frame < 4; ++frame) EXPECT_EQ(frames->SelectImage(frame, 0, 0), 0);
  EXPECT_NE(frames->SelectImage(4, 0, 0), 0);
  // The footprint and the pictures its colours come from.
  for (int id = 54301; id <= 54306; ++id)
    EXPECT_NE(GetImageResource(id, nullptr, nullptr), nullptr) << id;
}

TEST_F(BuiltResourcesStartUp, TheRendererFindsItsReflectionMap) {
  CDWKApp app;
  ASSERT_EQ(app.InitResources(), kResultSuccess);
  CTN3Renderer renderer;
  ASSERT_EQ(renderer.SetUp(), kResultSuccess);
  ASSERT_NE(renderer.GetReflectionMap(), nullptr);
  EXPECT_EQ(renderer.GetReflectionMap()->GetWidth(), 64);
  EXPECT_EQ(renderer.GetReflectionMap()->GetHeight(), 64);
}

// The frame every pane is shown in: the grip with its picture, the title bar
// with the title and the close button, the frame menu and the failure texts.
TEST_F(BuiltResourcesStartUp, ThePaneFrameFindsItsWidgetsPictureMenuAndTexts) {
  CDWKApp app;
  ASSERT_EQ(app.InitResources(), kResultSuccess);
  ASSERT_EQ(BuildCodecTables(), 0);
  std::unique_ptr<CImWidget> grip(
      CImWidget::CreateFromResource(CTN3Pane::kGripResource, nullptr, nullptr));
  EXPECT_NE(grip, nullptr);
  std::unique_ptr<CWidget> titleBar(
      CWidget::CreateFromResource(CTN3Pane::kTitleBarResource, nullptr, nullptr));
  ASSERT_NE(titleBar, nullptr);
  EXPECT_NE(dynamic_cast<CTxWidget*>(titleBar->FindChildById(CTN3Pane::kTitleTextId)), nullptr);
  EXPECT_NE(titleBar->FindChildById(CTN3Pane::kCloseButtonId), nullptr);

  // Rounded: a transparent corner, an opaque middle.
  CImage* picture = GetImageResource(CTN3Pane::kGripImage, nullptr, nullptr);
  ASSERT_NE(picture, nullptr);
  CImNav nav(picture);
  EXPECT_EQ(nav.GetRow(0)[0] >> 24, 0u);
  EXPECT_EQ(nav.GetRow(picture->GetHeight() / 2)[picture->GetWidth() / 2] >> 24, 255u);

  const struct {
    int id;
    int items;
  } menus[] = {{CTN3Pane::kFrameMenuId, 9}, {CTN3Pane::kFrameMenuOtherId, 5}};
  tCString text;
  for (const auto& menu : menus) {
    std::unique_ptr<CTextList> list(CTextList::Load(menu.id, nullptr, nullptr, nullptr));
    ASSERT_NE(list, nullptr) << menu.id;
    EXPECT_EQ(list->GetCount(), menu.items);
  }
  for (uint32_t id = 3000000381u; id <= 3000000389u; ++id) {
    app.GetString(text, static_cast<int>(id));
    EXPECT_FALSE(IsUnset(text)) << id;
  }
  for (uint32_t id : {3000000215u, 3000000216u}) {
    app.GetString(text, static_cast<int>(id));
    EXPECT_FALSE(IsUnset(text)) << id;
  }
  FreeCodecTables();
}

// The layer menu and the dynamic lists, each of these with its one
// placeholder, and the texts the menus show of their own.
TEST_F(BuiltResourcesStartUp, TheMenuDescriptionsAndTheirTextsAreThere) {
  CDWKApp app;
  ASSERT_EQ(app.InitResources(), kResultSuccess);
  std::unique_ptr<CTextList> layerMenu(CTextList::Load(100001, nullptr, nullptr, nullptr));
  ASSERT_NE(layerMenu, nullptr);
  EXPECT_EQ(layerMenu->GetString(0), u"Add New Layer");
  EXPECT_EQ(static_cast<uint32_t>(layerMenu->GetValue(0)), 0xB2DFA051u);
  for (int id = 100010; id <= 100018; ++id) {
    std::unique_ptr<CTextList> list(CTextList::Load(id, nullptr, nullptr, nullptr));
    ASSERT_NE(list, nullptr) << id;
    EXPECT_EQ(list->GetCount(), 1) << id;
  }
  tCString text;
  std::vector<uint32_t> ids = {0xB2DFA190u, 0xB2D05EE4u, 0xB2D05EEFu, 0xB2D05EF2u,
                               0xB2D05E0Fu, 0xB2D05E10u, 0xB2D05E11u};
  for (uint32_t n = 169; n <= 199; ++n) ids.push_back(3000000000u + n);
  for (uint32_t id : ids) {
    app.GetString(text, static_cast<int>(id));
    EXPECT_FALSE(IsUnset(text)) << id;
  }
}

// The scroll bar's, toggle's, type control's and font size control's parts,
// each control built on its template as a layout holds it.
TEST_F(BuiltResourcesStartUp, TheChoiceAndScrollControlsBuildOnTheirShippedParts) {
  CDWKApp app;
  ASSERT_EQ(app.InitResources(), kResultSuccess);
  ASSERT_EQ(BuildCodecTables(), 0);
  EXPECT_NE(GetImageResource(CTN3ScrollBar::kTrackImageId, nullptr, nullptr), nullptr);
  for (const int id : {CTN3ScrollBar::kUpperArrowId, CTN3ScrollBar::kLowerArrowId}) {
    std::unique_ptr<CWidget> arrow(CWidget::CreateFromResource(id, nullptr, nullptr));
    ASSERT_NE(arrow, nullptr) << id;
    EXPECT_EQ(arrow->GetId(), id);
  }
  tCCmdTarget owner;
  std::unique_ptr<CWidget> toggleWidget(CreateWidgetByName(u"Toggle", nullptr));
  ASSERT_NE(toggleWidget, nullptr);
  CTN3ToggleControl toggle;
  EXPECT_EQ(toggle.Create(toggleWidget.get(), &owner, 0, -1), 0);
  EXPECT_EQ(toggle.SetState(1, 0), 0);
  EXPECT_EQ(toggle.GetState(), 1);

  std::unique_ptr<CWidget> typeWidget(CreateWidgetByName(u"Type control", nullptr));
  ASSERT_NE(typeWidget, nullptr);
  CTN3TypeControl type;
  CTN3TypeControlData data;
  data.textListId = CTN3Pane::kFrameMenuOtherId;
  EXPECT_EQ(type.Create(typeWidget.get(), &owner, PayloadOf(&data), -1), 0);
  EXPECT_EQ(type.GetItemCount(), 5);

  CTextList* presets =
      CTextList::FindOrLoad(CTN3FontSize::kPresetListId, nullptr, nullptr, nullptr);
  ASSERT_NE(presets, nullptr);
  ASSERT_EQ(presets->GetCount(), 1);
  std::unique_ptr<CWidget> sizeWidget(CreateWidgetByName(u"Font size", nullptr));
  ASSERT_NE(sizeWidget, nullptr);
  {
    CTN3FontSize size;
    EXPECT_EQ(size.Create(sizeWidget.get(), &owner, 0, -1), 0);
    EXPECT_EQ(presets->GetCount(), 15);
  }
  // The segments show the pooled list: they go before it.
  typeWidget.reset();
  FreeCodecTables();
}

TEST_F(BuiltResourcesStartUp, ANewPaintingFindsTheDefaultGrainAndTheLayerTexts) {
  CDWKApp app;
  ASSERT_EQ(app.InitResources(), kResultSuccess);
  CLayerManager stack;
  stack.SetAutoName(1);
  ASSERT_EQ(stack.ResetForNewPainting({8, 8, nullptr}), kResultSuccess);
  ASSERT_NE(stack.GetGrainImage(), nullptr);
  EXPECT_EQ(stack.GetGrainImage()->GetWidth(), 256);
  EXPECT_EQ(stack.GetGrainImage()->GetHeight(), 256);
  EXPECT_EQ(stack.GetLayer(0)->GetName(), u"Paper");
  tCString text;
  for (const uint32_t id : {0xB2D05F23u, 0xB2D05F25u, 0xB2D05F26u, 0xB2D05EC8u, 0xB2D05EC9u,
                            0xB2D05F32u, 0xB2D05ECAu}) {
    app.GetString(text, static_cast<int>(id));
    EXPECT_FALSE(IsUnset(text)) << std::hex << id;
  }
}

// The interface texts the program's sources name by a constant (kString...,
// ...String, ...Title, ...Status, ...Notice) in the interface texts' id
// range, with the file that names each.
std::vector<std::pair<uint32_t, fs::path>> InterfaceTextsTheSourcesName() {
  const std::regex named(
      R"(\bk(?:String\w*|\w*(?:String|Title|Status|Notice))\s*=\s*(?:static_cast<\w+>\()?\s*(0x[0-9A-Fa-f]+|[0-9]+))");
  const fs::path root = fs::path(TINTORA_SOURCE_FOLDER) / ".." / "..";
  std::vector<std::pair<uint32_t, fs::path>> found;
  for (const char* folder : {"app", "canvas", "content", "document", "framework", "paint",
                             "platform", "plugins", "script", "settings", "shell", "tools", "ui",
                             "update"}) {
    for (const auto& entry : fs::recursive_directory_iterator(root / folder)) {
      const fs::path& path = entry.path();
      if (path.extension() != ".cpp" && path.extension() != ".h") continue;
      // Statement by statement, and only those that could name a text: the
      // whole tree through one expression takes long in a debug build.
      std::istringstream source(FileContent(path.string()));
      std::smatch match;
      for (std::string statement; std::getline(source, statement, ';');) {
        if (statement.find('=') == std::string::npos ||
            statement.find_first_of("STN") == std::string::npos ||
            !std::regex_search(statement, match, named))
          continue;
        const uint64_t id = std::stoull(match[1].str(), nullptr, 0);
        if (id >= 3000000000u && id < 3001000000u)
          found.emplace_back(static_cast<uint32_t>(id), path);
      }
    }
  }
  return found;
}

// A text the string files lack shows the string table's placeholder, so
// every text the sources name must be there. The About box's credits
// (0xB2D05FB3 to 0xB2D05FC2) are the exception: it leaves out those unset.
TEST_F(BuiltResourcesStartUp, EveryInterfaceTextTheSourcesNameHasItsText) {
  CDWKApp app;
  ASSERT_EQ(app.InitResources(), kResultSuccess);
  const auto named = InterfaceTextsTheSourcesName();
  std::set<uint32_t> ids;
  for (const auto& [id, path] : named) ids.insert(id);
  // The scan finds the texts that went missing before.
  for (const uint32_t id :
       {CDWKBackbone::kStringResizeFailed, 3000000245u, 0xB2D05EF6u, 3000000203u})
    EXPECT_TRUE(ids.count(id)) << id;
  tCString text;
  for (const auto& [id, path] : named) {
    if (id >= 0xB2D05FB3u && id <= 0xB2D05FC2u) continue;
    app.GetString(text, static_cast<int>(id));
    EXPECT_FALSE(IsUnset(text)) << id << " named in " << path;
  }
}

// The size dialogs' labels and the pixel sliders name their units from
// these texts: a unit's menu entry, long and short names.
TEST_F(BuiltResourcesStartUp, EverySizeUnitHasItsThreeNames) {
  CDWKApp app;
  ASSERT_EQ(app.InitResources(), kResultSuccess);
  struct SUnit {
    uint32_t id;
    const char16_t* longName;
    const char16_t* shortName;
  };
  for (const SUnit& unit : {SUnit{0xB2D05F0Fu, u"pixels", u"px"},
                            SUnit{0xB2D05F0Cu, u"inches", u"in"},
                            SUnit{0xB2D05F0Eu, u"millimetres", u"mm"},
                            SUnit{0xB2D05F0Du, u"centimetres", u"cm"}}) {
    tCString text;
    app.GetString(text, static_cast<int>(unit.id), 0);
    EXPECT_FALSE(IsUnset(text)) << std::hex << unit.id;
    app.GetString(text, static_cast<int>(unit.id), 1);
    EXPECT_EQ(text, unit.longName) << std::hex << unit.id;
    app.GetString(text, static_cast<int>(unit.id), 2);
    EXPECT_EQ(text, unit.shortName) << std::hex << unit.id;
  }
}

// A recorded script writes the name of each tool it selects beside the
// tool's id, the text whose string id is the tool id.
TEST_F(BuiltResourcesStartUp, EveryToolHasTheNameAScriptWritesBesideItsId) {
  CDWKApp app;
  ASSERT_EQ(app.InitResources(), kResultSuccess);
  for (const SToolRow& row : kToolTable) {
    tCString name;
    app.GetString(name, row.id);
    EXPECT_FALSE(IsUnset(name)) << row.id;
  }
}

// The panes of the View menu with a title bar take their title from the
// text whose string id is the pane id.
TEST_F(BuiltResourcesStartUp, EveryTitledPaneOfTheViewMenuHasItsTitle) {
  CDWKApp app;
  ASSERT_EQ(app.InitResources(), kResultSuccess);
  for (const int paneId : {112151, 112160, 113001, 119001, 124000, 124100, 124200, 124300, 124400}) {
    tCString title;
    app.GetString(title, paneId);
    EXPECT_FALSE(IsUnset(title)) << paneId;
  }
}

// The tool settings' reset caption also labels the panel page's two reset
// buttons, which reset the panels' scale and turn: it names no tool.
TEST_F(BuiltResourcesStartUp, ThePanelPagesResetButtonsNameNoTool) {
  CDWKApp app;
  ASSERT_EQ(app.InitResources(), kResultSuccess);
  tCString caption;
  app.GetString(caption, CTN3PrefPanelEntry::kResetLabel);
  EXPECT_EQ(caption, u"Reset");
}

// The tool settings pane names each setting by its property's string and
// builds a choice from its text list: a setting without its string shows
// a stand-in name, a choice without its list is left out of the pane.
TEST_F(BuiltResourcesStartUp, TheGlitterKnifePenAndTextSettingsHaveTheirNamesAndChoices) {
  CDWKApp app;
  ASSERT_EQ(app.InitResources(), kResultSuccess);
  const auto expectNamed = [&](CToolBase& tool, const std::string& where) {
    tCArray<CToolProperty*> properties;
    ASSERT_EQ(tool.ListProperties(&properties), kResultSuccess);
    for (int i = 0; i < properties.GetCount(); ++i) {
      const CToolProperty& property = *properties[i];
      // The size is the tool picker's gauge, which carries no name.
      if (property.kind != CToolProperty::kSizeDial) {
        tCString name;
        app.GetString(name, property.id);
        EXPECT_FALSE(IsUnset(name)) << where << " " << property.id;
      }
      if (property.kind == CToolProperty::kChoice) {
        const CTextList* choices = CTextList::FindOrLoad(property.listId, nullptr, nullptr, nullptr);
        ASSERT_NE(choices, nullptr) << where << " " << property.listId;
        EXPECT_EQ(choices->GetCount(), property.count) << where << " " << property.listId;
      }
      delete properties[i];
    }
  };
  CGlitterGun glitter;
  expectNamed(glitter, "glitter");
  CPaletteKnifeNew knife;
  for (int mode = 0; mode < CPaletteKnifeNew::kModeCount; ++mode) {
    ASSERT_EQ(knife.SetProperty(CPaletteKnifeNew::kModeId, static_cast<float>(mode)), kResultSuccess);
    expectNamed(knife, "knife mode " + std::to_string(mode));
  }
  CGloopPen gloop;
  expectNamed(gloop, "gloop pen");
  CInkPen ink;
  expectNamed(ink, "ink pen");
  CRichTextFontList fonts;
  fonts.AddFace(tCString(u"Alpha"));
  fonts.AddFace(tCString(u"Beta"));
  CTextTool text;
  text.SetFontList(&fonts);
  expectNamed(text, "text tool");
  // Each blend mode the list offers is a mode of the pen's own.
  for (int position = 0; position < 23; ++position) {
    ink.SetProperty(CInkPen::kBlendModeId, static_cast<float>(position));
    EXPECT_EQ(ink.GetProperty(CInkPen::kBlendModeId), static_cast<float>(position)) << position;
  }
}

TEST_F(BuiltResourcesStartUp, TheFacesTheInterfaceAsksForAreEmbedded) {
  CDWKApp app;
  ASSERT_EQ(app.InitResources(), kResultSuccess);
  const std::pair<const char16_t*, const char*> families[] = {
      {u"Helvetica", "Liberation Sans"}, {u"Arial", "Liberation Sans"}, {u"Calibri", "Carlito"}};
  const std::pair<const char16_t*, const char*> styles[] = {
      {u"", "Regular"}, {u" Bold", "Bold"}, {u" Italic", "Italic"}, {u" Bold Italic", "Bold Italic"}};
  for (const auto& [name, family] : families) {
    for (const auto& [words, style] : styles) {
      const tCString face = tCString(name) + words;
      tCFont* font = nullptr;
      ASSERT_EQ(tCFont::FindOrLoad(&font, face), kResultSuccess) << face.ToNarrow();
      // A record of the font file, not a face found installed (id 0).
      EXPECT_NE(font->GetId(), 0) << face.ToNarrow();
      EXPECT_STREQ(font->GetFace()->family_name, family) << face.ToNarrow();
      EXPECT_STREQ(font->GetFace()->style_name, style) << face.ToNarrow();
    }
  }
}

// "Tintora ÄÖÜ 0123" in the embedded "Helvetica" at 16 pixels, pixel for
// pixel as a run of this test once drew it (FreeType and the face of Debian
// 12). Set TINTORA_REMAKE_GOLDEN to draw the picture anew.
TEST_F(BuiltResourcesStartUp, TheEmbeddedFaceDrawsTheGoldenLabel) {
  const fs::path golden = fs::path(TINTORA_TESTS_FOLDER) / "golden/HelveticaLabel.png";
  CDWKApp app;
  ASSERT_EQ(app.InitResources(), kResultSuccess);
  ASSERT_EQ(BuildCodecTables(), 0);
  CTextRenderer renderer;
  renderer.SetPixelSize(16);
  CImage8 mask;
  ASSERT_EQ(renderer.DrawText(u"Tintora \u00C4\u00D6\u00DC 0123", &mask, 1), 0);
  // The coverage as grey on opaque black, the form a PNG keeps exactly.
  CImage drawn(mask.GetWidth(), mask.GetHeight());
  uint8_t* from = nullptr;
  uint8_t* to = nullptr;
  ASSERT_EQ(mask.LockAllPixels(&from), 0);
  ASSERT_EQ(drawn.LockAllPixels(&to), 0);
  for (int y = 0; y < mask.GetHeight(); ++y) {
    for (int x = 0; x < mask.GetWidth(); ++x) {
      const uint32_t v = from[y * mask.GetRowBytes() + x];
      const uint32_t pixel = 0xFF000000u | v << 16 | v << 8 | v;
      std::memcpy(to + y * drawn.GetRowBytes() + 4 * x, &pixel, 4);
    }
  }
  if (getenv("TINTORA_REMAKE_GOLDEN")) {
    tCMemFile png;
    ASSERT_EQ(SaveImageToStream(&png, &drawn, tCString(u"png"), ImageSaveOptions{}), 0);
    std::ofstream(golden, std::ios::binary)
        .write(reinterpret_cast<const char*>(png.GetData()), png.GetLength());
  }
  const std::string bytes = FileContent(golden);
  ASSERT_FALSE(bytes.empty()) << golden;
  tCMemFile stored;
  ASSERT_EQ(stored.Write(bytes.data(), static_cast<int>(bytes.size())), 0);
  stored.SeekToStart();
  CImage expected;
  ASSERT_EQ(LoadImageFromStream(&stored, &expected, nullptr), 0);
  ASSERT_EQ(expected.GetWidth(), drawn.GetWidth());
  ASSERT_EQ(expected.GetHeight(), drawn.GetHeight());
  uint8_t* want = nullptr;
  ASSERT_EQ(expected.LockAllPixels(&want), 0);
  int differing = 0;
  for (int y = 0; y < drawn.GetHeight(); ++y)
    differing += std::memcmp(want + y * expected.GetRowBytes(), to + y * drawn.GetRowBytes(),
                             4 * static_cast<size_t>(drawn.GetWidth())) != 0;
  EXPECT_EQ(differing, 0) << "rows differ from " << golden;
}

}  // namespace

// The selection tool's kinds and combine modes are chosen by name in the
// tool settings pane: each choice's list has an entry per choice, each
// entry a value of its own for the choice's menu.
TEST_F(BuiltResourcesStartUp, TheSelectionToolsChoicesAreNamedOncePerChoice) {
  CDWKApp app;
  ASSERT_EQ(app.InitResources(), kResultSuccess);
  CSelectionTool tool;
  tCArray<CToolProperty*> properties;
  ASSERT_EQ(tool.ListProperties(&properties), 0);
  int choices = 0;
  for (int i = 0; i < properties.GetCount(); ++i) {
    const CToolProperty& property = *properties[i];
    if (property.kind != CToolProperty::kChoice) continue;
    ++choices;
    CTextList* list = CTextList::FindOrLoad(property.listId, nullptr, nullptr, nullptr);
    ASSERT_NE(list, nullptr) << property.listId;
    EXPECT_EQ(list->GetCount(), property.count) << property.listId;
    std::set<int> values;
    for (int entry = 0; entry < list->GetCount(); ++entry) values.insert(list->GetValue(entry));
    EXPECT_EQ(static_cast<int>(values.size()), list->GetCount()) << property.listId;
  }
  EXPECT_EQ(choices, 2) << "the kind and the combine mode";
  for (int i = 0; i < properties.GetCount(); ++i) delete properties[i];
}

// The stencil library's menu starts with the commands that make stencils
// and rulers; the grip a ruler shows at its ends is an ARGB picture lying
// across the ruler, clear at its corners.
TEST_F(BuiltResourcesStartUp, TheStencilLibraryMenuAndTheRulerEndAreThere) {
  CDWKApp app;
  ASSERT_EQ(app.InitResources(), kResultSuccess);
  std::unique_ptr<CTextList> menu(CTextList::Load(100025, nullptr, nullptr, nullptr));
  ASSERT_NE(menu, nullptr);
  ASSERT_GE(menu->GetCount(), 4);
  EXPECT_EQ(static_cast<uint32_t>(menu->GetValue(0)), 0xB2DFA0F0u) << "Load Stencil From Disk";
  EXPECT_EQ(static_cast<uint32_t>(menu->GetValue(3)), 0xB2DFA0F6u) << "Create Ruler";
  CImage* end = GetImageResource(124032, nullptr, nullptr);
  ASSERT_NE(end, nullptr);
  EXPECT_GT(end->GetWidth(), end->GetHeight());
  CImNav nav(end);
  EXPECT_EQ(nav.GetRow(0)[0] >> 24, 0u);
  int marked = 0;
  for (int y = 0; y < nav.GetHeight(); ++y)
    for (int x = 0; x < nav.GetWidth(); ++x) marked += (nav.GetRow(y)[x] >> 24) > 0;
  EXPECT_GT(marked, end->GetWidth());
}
