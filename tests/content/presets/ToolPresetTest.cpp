/*
 * Checks how a tool preset is read from its chunks, written for a given tool and applied to the
 * current one. Files come from three sources: chunks put together by hand with PresetBytes, which
 * can also be malformed, presets produced by Write, and the built-in presets of the build. The
 * fixture makes its oil brush the current tool and loads the two messages a preset can show, so a
 * test can follow Apply both through the brush's properties and through the message boxes the
 * headless platform collected.
 */
#include <gtest/gtest.h>

#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

#include "content/presets/ToolPreset.h"
#include "framework/app/App.h"
#include "framework/base/Chunks.h"
#include "framework/base/FileRef.h"
#include "framework/base/MemFile.h"
#include "framework/base/Result.h"
#include "framework/imaging/Image.h"
#include "platform/headless/HeadlessPlatform.h"
#include "resources/compiler/SourceCompiler.h"
#include "tools/OilPaintNew.h"
#include "tools/PencilNew.h"
#include "tools/base/ToolProperty.h"
#include "ui/manager/UIManager.h"

namespace {

constexpr int32_t kOilBrushCommand = static_cast<int32_t>(0xB2DFA069u);
constexpr int32_t kPencilCommand = static_cast<int32_t>(0xB2DFA06Au);
constexpr int32_t kWatercolorCommand = static_cast<int32_t>(0xB2DFA078u);
constexpr int32_t kFillCommand = static_cast<int32_t>(0xB2DFA076u);
constexpr int32_t kStickerSprayCommand = static_cast<int32_t>(0xB2DFA075u);

// The backbone as a preset sees it: the current tool.
class ToolBackbone : public tCCmdTarget {
 public:
  // Answers queries through the address in the payload. Without a tool the id is 0 and the tool
  // pointer is null.
  int OnMessage(uint32_t code, tCCmdTarget*, int64_t payload, int set) override {
    if (set) return 0;
    if (code == CTN3ToolPreset::kQueryToolId)
      *PointerOf<int32_t>(payload) = tool ? tool->GetToolId() : 0;
    if (code == CTN3ToolPreset::kQueryCurrentTool) *PointerOf<CToolBase*>(payload) = tool;
    return 0;
  }
  CToolBase* tool = nullptr;
};

// A preset file put together chunk by chunk, lengths as given.
class PresetBytes {
 public:
  // The length is written as given and not taken from the payload, so a case can claim more bytes
  // than follow, such as 4000 for the five of "short".
  PresetBytes& Raw(int32_t tag, int64_t length, const std::string& payload) {
    file.WriteInt32(tag);
    file.WriteInt64(length);
    if (!payload.empty()) file.Write(payload.data(), static_cast<int>(payload.size()));
    return *this;
  }
  PresetBytes& Text(int32_t tag, const char16_t* text) {
    WriteChunkString(&file, tag, tCString(text));
    return *this;
  }
  PresetBytes& Version(int32_t version) {
    WriteChunkInt32(&file, CTN3ToolPreset::kTagVersion, version);
    return *this;
  }
  // The record goes into a file of its own first, because its length has to be known when the
  // chunk is written.
  PresetBytes& Settings(CToolBase& tool) {
    tCMemFile record;
    tool.WriteSettingsRecord(&record);
    WriteChunkData(&file, CTN3ToolPreset::kTagSettings, record.GetData(),
                   static_cast<int>(record.GetLength()));
    return *this;
  }
  tCMemFile file;
};

class ToolPresetTest : public testing::Test {
 protected:
  void SetUp() override {
    SetUIManager(&manager);
    tCCmdTarget::SetBackboneTarget(&backbone);
    backbone.tool = &oil;
    SetString(CTN3ToolPreset::kUnreadableString, "The preset could not be read.");
    SetString(CTN3ToolPreset::kOtherToolString, "The preset is for another tool.");
  }
  // Both globals point at members of this fixture, so they are cleared before those members are
  // destroyed.
  void TearDown() override {
    tCCmdTarget::SetBackboneTarget(nullptr);
    SetUIManager(nullptr);
  }
  // Compiles a one-line string source, the id, a name made from it and the text, separated by
  // tabs, and loads the result into the application's table. SetUp calls this twice and the tests
  // look for both texts, so the second load must not displace the first.
  void SetString(uint32_t id, const std::string& text) {
    const std::string source =
        std::to_string(id) + "\tString" + std::to_string(id) + "\t" + text + "\n";
    tCMemFile strings;
    std::string error;
    ASSERT_EQ(
        CompileSources({{"strings.txt", source}}, tEResourceOutput::kStringFile, strings, error),
        kResultSuccess)
        << error;
    ASSERT_EQ(strings.SeekToStart(), 0);
    ASSERT_EQ(app.GetResources().GetStringTable().Load(&strings, 1), 0);
  }
  std::vector<std::u16string> Boxes() {
    std::vector<std::u16string> texts;
    for (const auto& box : headless.GetMessageBoxes().GetAsked()) texts.push_back(box.text);
    return texts;
  }
  // Searches each box asked since the test began for the text as a part, so a box may say more
  // than the message.
  bool Told(const std::u16string& text) {
    for (const std::u16string& box : Boxes())
      if (box.find(text) != std::u16string::npos) return true;
    return false;
  }

  // Declared first, so the platform exists before the application and the UI manager are
  // constructed and is destroyed after them.
  platform::headless::HeadlessPlatform headless;
  CApp app;
  CTN3UIManager manager;
  ToolBackbone backbone;
  COilPaintNew oil;
  CPencilNew pencil;
};

TEST_F(ToolPresetTest, FilesAreReadByTheirChunksWhateverTheirOrder) {
  using Build = void (*)(PresetBytes&, CToolBase&);
  // Each case's chunks after a sound signature and version, unless it
  // writes its own header.
  const struct {
    const char* what;
    bool ownHeader;
    Build build;
    // With 1 the settings are not kept, even when their chunk is present and sound.
    int headerOnly;
    int result;
    // The expected command: 0 when no tool name was taken in, -1 when the name belongs to no tool.
    int32_t command;
    bool settings;
  } cases[] = {
      {"written order", false,
       [](PresetBytes& b, CToolBase& t) { b.Text(4, u"Oil Brush").Settings(t); }, 0, 0,
       kOilBrushCommand, true},
      {"spaces around the signature", true,
       [](PresetBytes& b, CToolBase& t) {
         // White space on both sides of the signature is ignored, while its letters have to match
         // in case, as the next case shows.
         b.Text(1, u" \t Tintora3ToolPreset \r\n ").Version(2).Text(4, u"Oil Brush").Settings(t);
       },
       0, 0, kOilBrushCommand, true},
      {"lower case", true,
       [](PresetBytes& b, CToolBase&) {
         b.Text(1, u"tintora3toolpreset").Version(2).Text(4, u"Oil Brush");
       },
       0, kResultBadParameter, 0, false},
      {"version 3", true,
       [](PresetBytes& b, CToolBase&) {
         // The tool name that follows a wrong version is not taken over either: the command stays
         // 0.
         b.Text(1, u"Tintora3ToolPreset").Version(3).Text(4, u"Oil Brush");
       },
       0, kResultBadParameter, 0, false},
      {"no version", true,
       [](PresetBytes& b, CToolBase&) { b.Text(1, u"Tintora3ToolPreset").Text(4, u"Oil Brush"); },
       0, kResultBadParameter, 0, false},
      {"chunks 5, 4, 3 and an unknown tag", false,
       [](PresetBytes& b, CToolBase& t) {
         // Tag 9 is stepped over by its length of 3. The four bytes under tag 3 are no picture,
         // which costs the preset its thumbnail but is not an error.
         b.Settings(t).Raw(9, 3, "abc").Text(4, u"Oil Brush").Raw(3, 4, "nope");
       },
       0, 0, kOilBrushCommand, true},
      {"watercolour", false, [](PresetBytes& b, CToolBase&) { b.Text(4, u"WATERCOLOUR"); }, 1, 0,
       kWatercolorCommand, false},
      {"fill tool", false, [](PresetBytes& b, CToolBase&) { b.Text(4, u"Fill Tool"); }, 1, 0,
       kFillCommand, false},
      {"sticker gun", false, [](PresetBytes& b, CToolBase&) { b.Text(4, u"Sticker Gun"); }, 1, 0,
       kStickerSprayCommand, false},
      {"no such tool", false, [](PresetBytes& b, CToolBase&) { b.Text(4, u"Easel"); }, 1, 0, -1,
       false},
      {"header only", false,
       [](PresetBytes& b, CToolBase& t) { b.Text(4, u"Oil Brush").Settings(t); }, 1, 0,
       kOilBrushCommand, false},
      {"chunk 5 too long", false,
       [](PresetBytes& b, CToolBase&) { b.Text(4, u"Oil Brush").Raw(5, 4000, "short"); }, 1,
       kResultReadWriteFailed, kOilBrushCommand, false},
      {"huge thumbnail", false,
       [](PresetBytes& b, CToolBase&) { b.Raw(3, int64_t{1} << 40, "xxxxxxxx"); }, 0,
       kResultReadWriteFailed, 0, false},
      {"truncated signature", true, [](PresetBytes& b, CToolBase&) { b.Raw(1, 40, "Tintora"); },
       0, kResultReadWriteFailed, 0, false},
  };
  COilPaintNew source;
  source.SetProperty(COilPaintNew::kLoadingId, 0.9f);
  for (const auto& c : cases) {
    PresetBytes bytes;
    // Cases about the signature or the version write both themselves; a sound header in front
    // would hide what they test.
    if (!c.ownHeader) bytes.Text(1, u"Tintora3ToolPreset").Version(2);
    c.build(bytes, source);
    CTN3ToolPreset preset;
    // The file is passed as building left it, with its position at the end, so the test relies on
    // ReadStream finding the start itself.
    EXPECT_EQ(preset.ReadStream(&bytes.file, c.headerOnly), c.result) << c.what;
    // What was read before a failure stays: a settings chunk that runs past the end of the file
    // gives an error, yet the oil brush named ahead of it is still reported.
    EXPECT_EQ(preset.GetToolCommand(), c.command) << c.what;
    EXPECT_EQ(preset.GetSettingsData() != nullptr, c.settings) << c.what;
    EXPECT_EQ(preset.GetThumbnail(), nullptr) << c.what;
    EXPECT_EQ(preset.IsSettingsLoaded(), c.settings ? 1 : 0) << c.what;
  }
}

TEST_F(ToolPresetTest, APresetWrittenForAToolNamesThatToolAndNotTheCurrentOne) {
  CImage picture(12, 8);
  CTN3ToolPreset written;
  ASSERT_EQ(written.SetThumbnail(&picture), 0);
  tCMemFile file;
  // The pencil is passed in while the oil brush is current, so a preset that asked the backbone
  // for its tool would name the wrong one.
  ASSERT_EQ(written.Write(&file, &pencil), 0);
  EXPECT_EQ(CTN3ToolPreset::IsToolPresetStream(&file), 1);
  CTN3ToolPreset read;
  ASSERT_EQ(read.ReadStream(&file, 0), 0);
  EXPECT_EQ(read.GetToolCommand(), kPencilCommand);
  ASSERT_NE(read.GetThumbnail(), nullptr);
  EXPECT_EQ(read.GetThumbnail()->GetWidth(), 12);
  // The oil brush is current: the pencil's settings never reach it.
  const float loading = oil.GetProperty(COilPaintNew::kLoadingId);
  // A preset for another tool is told to the user but does not count as a failure, so the result
  // is 0 and the message is what shows the refusal.
  EXPECT_EQ(read.Apply(), 0);
  EXPECT_TRUE(Told(u"The preset is for another tool."));
  EXPECT_FLOAT_EQ(oil.GetProperty(COilPaintNew::kLoadingId), loading);
}

// A downloaded preset's thumbnail can claim any size in a few bytes: one
// past what a thumbnail needs is left out unread, and the settings stay.
TEST_F(ToolPresetTest, AThumbnailClaimingTooManyPixelsIsLeftOutAndTheSettingsRead) {
  // The bound is on each side and not on the area: 4096 x 4096, over 16 million pixels, is kept,
  // while 4097 x 1 is dropped.
  const struct {
    int width, height;
    bool kept;
  } cases[] = {{4096, 1, true}, {4097, 1, false}, {1, 4097, false}, {4096, 4096, true},
               {4096, 4097, false}};
  for (const auto& c : cases) {
    CImage picture(c.width, c.height);
    CTN3ToolPreset written;
    ASSERT_EQ(written.SetThumbnail(&picture), 0);
    tCMemFile file;
    ASSERT_EQ(written.Write(&file, &pencil), 0);
    CTN3ToolPreset read;
    // Dropping the thumbnail must not turn into an error, or the tool and its settings would be
    // lost with it.
    ASSERT_EQ(read.ReadStream(&file, 0), 0) << c.width << "x" << c.height;
    EXPECT_EQ(read.GetToolCommand(), kPencilCommand);
    EXPECT_NE(read.GetSettingsData(), nullptr);
    EXPECT_EQ(read.GetThumbnail() != nullptr, c.kept) << c.width << "x" << c.height;
  }
}

TEST_F(ToolPresetTest, AppliedSettingsReachTheToolAndARefusedRecordLeavesItAsItWas) {
  COilPaintNew source;
  source.SetProperty(COilPaintNew::kLoadingId, 0.9f);
  tCMemFile file;
  // The source is a second brush, so the 0.9 found in the fixture's brush afterwards can have come
  // through the preset alone.
  ASSERT_EQ(CTN3ToolPreset().Write(&file, &source), 0);
  CTN3ToolPreset good;
  ASSERT_EQ(good.ReadStream(&file, 0), 0);
  ASSERT_EQ(good.Apply(), 0);
  EXPECT_FLOAT_EQ(oil.GetProperty(COilPaintNew::kLoadingId), 0.9f);

  // A record the tool refuses: the pencil's settings under the oil
  // brush's name.
  oil.SetProperty(COilPaintNew::kLoadingId, 0.3f);
  // Two properties are set to values of their own, so a record applied halfway before its refusal
  // would show.
  oil.SetProperty(COilPaintNew::kThinnersId, 0.7f);
  PresetBytes bytes;
  bytes.Text(1, u"Tintora3ToolPreset").Version(2).Text(4, u"Oil Brush").Settings(pencil);
  CTN3ToolPreset refused;
  // Reading does not compare the record with the tool named beside it; the mismatch comes out when
  // the preset is applied.
  ASSERT_EQ(refused.ReadStream(&bytes.file, 0), 0);
  EXPECT_NE(refused.Apply(), 0);
  EXPECT_TRUE(Told(u"The preset could not be read."));
  EXPECT_FLOAT_EQ(oil.GetProperty(COilPaintNew::kLoadingId), 0.3f);
  EXPECT_FLOAT_EQ(oil.GetProperty(COilPaintNew::kThinnersId), 0.7f);
}

TEST_F(ToolPresetTest, AFileThatCannotBeReadIsToldAndTheToolKeepsItsSettings) {
  oil.SetProperty(COilPaintNew::kLoadingId, 0.3f);
  const tCFRef missing(tCString(u"/nonexistent/folder/Preset.tpr"));
  CTN3ToolPreset preset;
  // Setting the file succeeds although nothing exists at the path, and the name comes from the
  // path without its extension. The failure appears in Apply, which needs the contents.
  ASSERT_EQ(preset.SetFile(&missing), 0);
  EXPECT_EQ(preset.GetName(), tCString(u"Preset"));
  EXPECT_EQ(preset.Apply(), kResultCreateFailed);
  EXPECT_TRUE(Told(u"The preset could not be read."));
  EXPECT_FLOAT_EQ(oil.GetProperty(COilPaintNew::kLoadingId), 0.3f);
}

}  // namespace

namespace {

// The presets the build wrote read whole, each naming the tool of its
// folder.
TEST_F(ToolPresetTest, EveryBuiltInPresetReadsAsAPresetOfItsFoldersTool) {
  // The iterator below throws if this folder does not exist, which fails the test as well.
  const std::filesystem::path root =
      std::filesystem::path(TINTORA_BUILD_FOLDER) / "Resources" / "Tool Presets";
  int presets = 0;
  for (const auto& entry : std::filesystem::recursive_directory_iterator(root)) {
    if (entry.path().extension() != ".tpr") continue;
    ++presets;
    // Presets lie two levels below the root, so Oil Brush/Thick/One.tpr gives Thick as its parent
    // and Oil Brush as the folder compared with the command's name.
    const std::string folder = entry.path().parent_path().parent_path().filename().string();
    tCString path;
    path.AssignNarrow(entry.path().c_str());
    const tCFRef file(path);
    CTN3ToolPreset preset;
    ASSERT_EQ(preset.Read(&file, 0), 0) << entry.path();
    EXPECT_EQ(manager.GetCommandName(preset.GetToolCommand()).ToNarrow(), folder) << entry.path();
    EXPECT_EQ(CTN3ToolPreset::IsToolPresetFile(&file), 1) << entry.path();
  }
  // Without this the test would pass on an empty folder, having checked nothing.
  EXPECT_GT(presets, 0);
}

}  // namespace
