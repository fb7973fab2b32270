#include <string>
#include <vector>

#include "content/stencils/FrisketManager.h"
#include "framework/base/MemFile.h"
#include "framework/imaging/Image.h"
#include "framework/imaging/ImageExport.h"
#include "script/interpreter/ScriptText.h"
#include "script/values/ScriptScopeStack.h"
#include "tests/framework/app/WaveFiles.h"
#include "tests/script/recorder/ScriptManagerTesting.h"
#include "tools/base/ToolBase.h"
#include "ui/manager/ReferenceImageQuery.h"
#include "ui/manager/UIManager.h"

namespace {

using Bytes = std::vector<unsigned char>;

std::u16string DataLine(const Bytes& bytes) {
  std::u16string line = u"\t\t";
  for (unsigned char b : bytes) line += static_cast<char16_t>(0x2500 + b);
  return line;
}

Bytes StreamBytes(tCStream* stream) {
  Bytes bytes(static_cast<size_t>(stream->GetLength()));
  stream->SeekToStart();
  if (!bytes.empty()) stream->Read(bytes.data(), static_cast<int>(bytes.size()));
  return bytes;
}

Bytes EncodedPng(CImageBase& image) {
  tCMemFile png;
  EXPECT_EQ(SaveImageToStream(&png, &image, tCString(u"PNG"), ImageSaveOptions{}), 0);
  return {png.GetData(), png.GetData() + png.GetDataSize()};
}

class PlainTool : public CToolBase {
 public:
  explicit PlainTool(int id) : CToolBase(id) {}
  int RebuildTables() override { return 0; }
  float GetMinNibSize() override { return 1.0f; }
  float GetMaxNibSize() override { return 10.0f; }
  float GetDabSpacing(float) override { return 1.0f; }
  int ComputeDab(CPaintCell*, int, const float*, float, int) override { return 0; }
};

Bytes SettingsRecord(int toolId, float size) {
  PlainTool tool(toolId);
  tool.SetSize(size);
  tCMemFile record;
  EXPECT_EQ(tool.WriteSettingsRecord(&record), 0);
  return {record.GetData(), record.GetData() + record.GetDataSize()};
}

// Keeps what each owner entry was handed.
class UIManagerDouble : public CTN3UIManager {
 public:
  struct Command {
    uint32_t id;
    Bytes bytes;
    bool operator==(const Command&) const = default;
  };
  int ExecuteCommand(uint32_t id, const CommandParameter& parameter, tCCmdTarget*) override {
    commands.push_back({id, StreamBytes(parameter.GetRecord<tCStream>())});
    return answer;
  }
  int LoadTraceImageFromStream(tCStream* stream) override {
    traced.push_back(StreamBytes(stream));
    return answer;
  }
  int NewPaintingFromImage(CImage* image, const tCString& name, float dpi,
                           tCProgress* progress) override {
    paintings.push_back({image->GetWidth(), std::u16string(name.View())});
    paintingDpi = dpi;
    hadProgress = progress != nullptr;
    return answer;
  }
  std::vector<Command> commands;
  std::vector<Bytes> traced;
  std::vector<std::pair<int, std::u16string>> paintings;
  float paintingDpi = 0.0f;
  bool hadProgress = false;
  int answer = 0;
};

class StencilsDouble : public CTN3FrisketManager {
 public:
  int AddStencilFromStream(uint32_t id, int kind, int displayType, tCPointF position, float scale,
                           float rotation, tCPointF pin, tCStream* stream) override {
    added.push_back({static_cast<float>(id), static_cast<float>(kind),
                     static_cast<float>(displayType), position.x, position.y, scale, rotation, pin.x, pin.y,
                     static_cast<float>(StreamBytes(stream).size())});
    return 0;
  }
  std::vector<std::vector<float>> added;
};

// Reads a block as the statement loop does: its lines front-trimmed, each
// to the data reader until one begins with "}", which finishes the block.
class ScriptBinaryBlocksTest : public ScriptManagerTest {
 protected:
  ScriptBinaryBlocksTest() { SetUIManager(&ui); }
  ~ScriptBinaryBlocksTest() override { SetUIManager(nullptr); }

  int Block(const tCString& name, const std::vector<std::u16string>& lines) {
    ScriptScopeStack::Push(manager->GetContext().frame, tCString());
    EXPECT_EQ(manager->BeginBinaryBlock(name), 0);
    tCString& line = manager->GetCurrentLine();
    for (const std::u16string& text : lines) {
      line = tCString(text.c_str());
      TrimScriptSpace(line);
      if (!BeginsWith(line, u'}')) {
        if (const int read = manager->ReadBinaryChars(); read != kResultHandled) return read;
      }
      if (ConsumeScriptPrefix(line, u"}")) return manager->FinishBinaryBlock();
    }
    return kResultCancelled;
  }
  bool BlockOpen() const { return manager->GetCurrentBlockId() == CScriptManager::kBlockBinaryData; }
  void AnswerTool(CToolBase* tool) {
    backbone.answer = [tool](uint32_t code, tCCmdTarget*, int64_t payload, int) {
      if (code == CScriptManager::kQueryCurrentTool) *PointerOf<CToolBase*>(payload) = tool;
      return 0;
    };
  }

  UIManagerDouble ui;
};

TEST_F(ScriptBinaryBlocksTest, DataCharactersAreBytesUpToABraceOnTheirLine) {
  EXPECT_EQ(Block(u"Tracing Image", {u"\t\t\u2500\u25FF", u"\u2501\u2502  } trailing text"}), 0);
  EXPECT_EQ(ui.traced, (std::vector<Bytes>{{0, 255, 1, 2}}));
  EXPECT_FALSE(BlockOpen());
  EXPECT_EQ(manager->GetBinaryBlock().bytes.GetSize(), 0);

  EXPECT_EQ(Block(u"Tracing Image", {u"}"}), 0) << "an empty block";
  EXPECT_EQ(ui.traced.back(), Bytes{});
}

TEST_F(ScriptBinaryBlocksTest, AForeignCharacterAfterTheDataIsRefused) {
  for (const std::u16string line : {u"\u2500\u2600", u"\u2500x }", u"\u24FF"})
    EXPECT_EQ(Block(u"Tracing Image", {line, u"}"}), kResultBadParameter);
  EXPECT_TRUE(ui.traced.empty());
}

TEST_F(ScriptBinaryBlocksTest, ABlockBeyondItsBoundFailsAndFreesItsBytes) {
  CMemBlock& bytes = manager->GetBinaryBlock().bytes;
  ScriptScopeStack::Push(manager->GetContext().frame, tCString());
  manager->BeginBinaryBlock(u"Tracing Image");
  ASSERT_TRUE(bytes.Resize(CScriptManager::kMaxBinaryBlockBytes - 1, 0));
  manager->GetCurrentLine() = tCString(u"\u2500\u2500");
  EXPECT_EQ(manager->ReadBinaryChars(), kResultOutOfMemory);
  EXPECT_EQ(bytes.GetSize(), 0);
}

// Exact names for the owners; a stream command by name in any capitals.
TEST_F(ScriptBinaryBlocksTest, NamesChooseTheOwner) {
  EXPECT_EQ(Block(u"tracing image", {DataLine({7}), u"}"}), 0);
  EXPECT_TRUE(ui.traced.empty());
  EXPECT_EQ(Block(u"cid_LayerImportFromStream", {DataLine({7, 8}), u"}"}), 0);
  EXPECT_EQ(ui.commands,
            (std::vector<UIManagerDouble::Command>{{CTN3UIManager::kLayerImportFromStream, {7, 8}}}));
}

// The file import takes a file reference: handed a memory stream it would
// read the bytes as one.
TEST_F(ScriptBinaryBlocksTest, TheFileImportIsNeverHandedAStream) {
  EXPECT_EQ(Block(u"CID_FileImportFromStream", {DataLine({1}), u"}"}), kResultBadParameter);
  EXPECT_TRUE(ui.commands.empty());
  EXPECT_TRUE(BlockOpen()) << "a failing owner leaves the block open";
}

TEST_F(ScriptBinaryBlocksTest, AnUnknownNameLeavesNoTrace) {
  backdrop.messages.clear();
  EXPECT_EQ(Block(u"Annotations", {DataLine({1, 2}), u"}"}), 0);
  EXPECT_TRUE(backbone.messages.empty());
  EXPECT_TRUE(ui.commands.empty());
  EXPECT_EQ(manager->GetBinaryBlock().bytes.GetSize(), 0);
  EXPECT_FALSE(BlockOpen());
}

TEST_F(ScriptBinaryBlocksTest, ThePreviewIsDecodedAndKept) {
  CImage picture(4, 3);
  EXPECT_EQ(Block(u"Preview Image", {DataLine(EncodedPng(picture)), u"}"}), 0);
  ASSERT_NE(manager->GetHeader().previewImage, nullptr);
  EXPECT_EQ(manager->GetHeader().previewImage->GetHeight(), 3);

  EXPECT_NE(Block(u"Preview Image", {DataLine({1, 2, 3}), u"}"}), 0);
  EXPECT_EQ(manager->GetHeader().previewImage->GetHeight(), 3) << "the old one stays";
  EXPECT_TRUE(BlockOpen());
}

TEST_F(ScriptBinaryBlocksTest, ToolDataFollowsThePlaybackScaleWithinTheSizeRange) {
  PlainTool tool(4901);
  AnswerTool(&tool);
  for (const auto& [scale, size] : {std::pair{2.0f, 1.0f}, std::pair{100.0f, 10.0f}}) {
    manager->SetPlaybackScale({scale, scale});
    backdrop.messages.clear();
    EXPECT_EQ(Block(u"Tool Data", {DataLine(SettingsRecord(4901, 0.5f)), u"}"}), 0);
    EXPECT_FLOAT_EQ(tool.GetSize(), size);
    EXPECT_EQ(backdrop.Count(0xFF0010EAu), 1);
    EXPECT_EQ(backdrop.Count(CToolBase::kMessageSettingChanging), 1);
  }
}

TEST_F(ScriptBinaryBlocksTest, AnotherToolsRecordLeavesTheDefaultSize) {
  PlainTool tool(4901);
  tool.SetSize(0.3f);
  AnswerTool(&tool);
  manager->SetPlaybackScale({2.0f, 2.0f});
  EXPECT_EQ(Block(u"Tool Data", {DataLine(SettingsRecord(4906, 0.9f)), u"}"}), 0);
  EXPECT_FLOAT_EQ(tool.GetSize(), 0.3f);

  AnswerTool(nullptr);
  EXPECT_EQ(Block(u"Tool Data", {DataLine(SettingsRecord(4901, 0.9f)), u"}"}),
            kResultBadParameter);
}

TEST_F(ScriptBinaryBlocksTest, TheGrainGoesWithThePaperAndIsForgotten) {
  CImage8 grain(5, 5);
  const Bytes png = EncodedPng(grain);
  int grainWidth = 0;
  float grainScale = 0.0f;
  int64_t paperIndex = -5;
  // The paper goes in the sender's place, its index as the payload, as the
  // layer stack reads the message.
  backbone.answer = [&](uint32_t code, tCCmdTarget* sender, int64_t payload, int) {
    if (code == 0xFF001006u) {
      const auto* paper = reinterpret_cast<const CCanvasInfo*>(sender);
      grainWidth = paper->grainImage->GetWidth();
      grainScale = paper->grainScale;
      paperIndex = payload;
    }
    return 0;
  };
  manager->GetBlockRecords().paper.grainScale = 0.75f;
  manager->GetBlockRecords().paperIndex = 2;
  EXPECT_EQ(Block(u"Grain Image", {DataLine(png), u"}"}), 0);
  EXPECT_EQ(grainWidth, 5);
  EXPECT_EQ(grainScale, 0.75f);
  EXPECT_EQ(paperIndex, 2);
  EXPECT_EQ(manager->GetBlockRecords().paper.grainImage, nullptr);
}

TEST_F(ScriptBinaryBlocksTest, AReferencePictureTravelsInItsRecord) {
  Bytes received;
  int32_t index = -1;
  backbone.answer = [&](uint32_t code, tCCmdTarget*, int64_t payload, int) {
    if (code != 0xFF0010A6u) return 0;
    auto* record = PointerOf<ReferenceImageQuery>(payload);
    index = record->index;
    received = StreamBytes(record->stream);
    return 0;
  };
  manager->GetBlockRecords().reference.index = 3;
  EXPECT_EQ(Block(u"Reference Image", {DataLine({9, 8, 7}), u"}"}), 0);
  EXPECT_EQ(index, 3);
  EXPECT_EQ(received, (Bytes{9, 8, 7}));
  EXPECT_EQ(manager->GetBlockRecords().reference.stream, nullptr);
}

TEST_F(ScriptBinaryBlocksTest, AStencilPictureNeedsTheStencilManager) {
  EXPECT_EQ(Block(u"Frisket Image", {DataLine({1}), u"}"}), kResultBadParameter);
  StencilsDouble stencils;
  ui.SetFrisketManager(&stencils);
  PendingStencil& pending = manager->GetBlockRecords().stencil;
  pending = {7, {10.0f, 20.0f}, {1.0f, 2.0f}, 0.5f, 1.5f, 0, 3};
  EXPECT_EQ(Block(u"Frisket Image", {DataLine({1, 2}), u"}"}), 0);
  EXPECT_EQ(stencils.added, (std::vector<std::vector<float>>{
                                {7, 0, 3, 10.0f, 20.0f, 1.5f, 0.5f, 1.0f, 2.0f, 2}}));
}

TEST_F(ScriptBinaryBlocksTest, AnImportedPictureGoesToItsLayerOrANewPainting) {
  CImage picture(60, 40);
  const Bytes png = EncodedPng(picture);
  manager->GetBlockRecords().layerImportIndex = 2;
  EXPECT_EQ(Block(u"Layer Import Image", {DataLine(png), u"}"}), 0);
  EXPECT_EQ(backbone.messages,
            (std::vector<MessageLog::Message>{{0xFF001004u, 2}}));
  ASSERT_EQ(ui.commands.size(), 1u);
  EXPECT_EQ(ui.commands[0].bytes, png);

  manager->GetBlockRecords().layerImportIndex = -1;
  manager->GetBlockRecords().layerImportName = u"Sketch";
  EXPECT_EQ(Block(u"Layer Import Image", {DataLine(png), u"}"}), 0);
  EXPECT_EQ(ui.paintings, (std::vector<std::pair<int, std::u16string>>{{60, u"Sketch"}}));
  EXPECT_TRUE(ui.hadProgress);
}

// The block goes to the checked WAVE reader; without the application there
// is no audio device to hold even a good one (the sounds' own tests play
// them).
TEST_F(ScriptBinaryBlocksTest, AnAudioAnnotationIsReadAsAWaveFile) {
  EXPECT_NE(Block(u"Audio Annotation", {DataLine({1, 2}), u"}"}), 0);
  SWaveFields fields;
  fields.samples = SineSamples(440.0, 44100, 441, 8000);
  EXPECT_EQ(Block(u"Audio Annotation", {DataLine(BuildWave(fields)), u"}"}), kResultCreateFailed);
}

// The start state as the real loop meets it during playback: applied with
// the mean of the two scales, and the body begins after its block.
TEST_F(ScriptBinaryBlocksTest, TheStartStateIsAppliedWithTheMeanScale) {
  manager->SetStatementLoop(nullptr);
  manager->SetFitToPainting(1);
  host.width = 1600;
  host.height = 600;
  const std::vector<std::u16string> lines = {
      u"<Header>",        u"Painting Width: 800", u"Painting Height: 600",
      u"</Header>",       u"<StartupFeatures>",   u"Script Startup Features: {",
      DataLine({1, 2, 3}), u"}",                   u"</StartupFeatures>",
      u"<Events>",        u"Wait: 1",             u"Wait: 1"};
  for (const auto& [recordedWidth, factor] : {std::pair{u"800", 1.5f}, std::pair{u"1600", 1.0f}}) {
    std::vector<std::u16string> script = lines;
    script[1] = std::u16string(u"Painting Width: ") + recordedWidth;
    const tCFRef file(Wide(Script("start.tnscript", script)));
    ASSERT_EQ(manager->OpenScriptForPlayback(&file), 0);
    ASSERT_EQ(manager->StartPlayback(0), 0);
    EXPECT_EQ(manager->GetProgress(), 0.0f);
    ASSERT_EQ(manager->Tick(), 0);
    ASSERT_FALSE(host.startupFactors.empty());
    EXPECT_FLOAT_EQ(host.startupFactors.back(), factor);
    EXPECT_EQ(host.startupLengths.back(), 3);
    EXPECT_GT(manager->GetContext().bodyStart, 0);
    // Finishing the block ended the step; progress is measured from the
    // body, of which the next step reads a part.
    EXPECT_EQ(manager->GetProgress(), 0.0f);
    ASSERT_EQ(manager->Tick(), 0);
    EXPECT_GT(manager->GetProgress(), 0.0f);
    EXPECT_LT(manager->GetProgress(), 0.99f);
  }
  EXPECT_TRUE(boxes.boxes.empty());
}

TEST_F(ScriptBinaryBlocksTest, ARefusedStartStateKeepsTheBlockOpen) {
  host.startupAnswer = kResultReadWriteFailed;
  EXPECT_EQ(Block(u"Script Startup Features", {DataLine({1}), u"}"}), kResultReadWriteFailed);
  EXPECT_TRUE(BlockOpen());
  EXPECT_EQ(manager->GetBinaryBlock().bytes.GetSize(), 1);
}

}  // namespace
