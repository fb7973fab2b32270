#include <filesystem>
#include <string>
#include <vector>

#include "content/stencils/FrisketManager.h"
#include "framework/base/MemFile.h"
#include "framework/imaging/Image.h"
#include "framework/imaging/ImageExport.h"
#include "framework/text/RichText.h"
#include "framework/text/RtfParser.h"
#include "paint/textlayer/TextLayer.h"
#include "tests/script/playback/ScriptStrokeReplayTesting.h"
#include "paint/layers/LayerCreators.h"
#include "ui/manager/UIManager.h"

namespace {

class ImportsDouble : public CTN3UIManager {
 public:
  int ExecuteCommand(uint32_t id, const CommandParameter& parameter, tCCmdTarget*) override {
    tCStream* stream = parameter.GetRecord<tCStream>();
    imported.push_back({id, stream ? stream->GetLength() : -1});
    return 0;
  }
  int NewPaintingFromImage(CImage* image, const tCString& name, float, tCProgress*) override {
    paintings.push_back({image->GetWidth(), std::u16string(name.View())});
    return 0;
  }
  std::vector<std::pair<uint32_t, int64_t>> imported;
  std::vector<std::pair<int, std::u16string>> paintings;
};

// Refuses a picture stencil without its picture, as the manager does.
class StencilsDouble : public CTN3FrisketManager {
 public:
  struct Added {
    uint32_t id;
    int kind;
    int display;
    tCPointF position;
    float scale;
    float rotation;
    tCPointF pin;
    bool withPicture;
    bool operator==(const Added&) const = default;
  };
  int AddStencilFromStream(uint32_t id, int kind, int displayType, tCPointF position, float scale,
                           float rotation, tCPointF pin, tCStream* stream) override {
    if (kind == 0 && !stream) return kResultBadParameter;
    added.push_back({id, kind, displayType, position, scale, rotation, pin, stream != nullptr});
    return 0;
  }
  std::vector<Added> added;
};

class OffscreenHost : public ScriptHostDouble {
 public:
  int EnsureOffscreenImage(int width, int height) override {
    sizes.push_back({width, height});
    return 0;
  }
  std::vector<std::pair<int, int>> sizes;
};

// The script's first line is the event as the statement loop leaves it
// after "EvType: Command"; the lines after it are the event's own.
class ScriptCommandReplayTest : public ScriptStrokeReplayTest {
 protected:
  ScriptCommandReplayTest() {
    SetUIManager(&ui);
    ui.SetFrisketManager(&stencils);
    manager->SetHost(&offscreen);
    RegisterLayerCreator(CLayerBase::kKindText, []() -> CLayerBase* { return new CTextLayer(); });
  }
  ~ScriptCommandReplayTest() override {
    RegisterLayerCreator(CLayerBase::kKindText, nullptr);
    SetUIManager(nullptr);
  }

  int PlayEvent(const std::vector<std::u16string>& lines, tCPointF scale = {1.0f, 1.0f},
                const std::string& path = "event.txt") {
    manager->SetStatementLoop(&loop);
    int result = -1;
    loop.answer = [&](CScriptManager& played) {
      if (result != -1) {
        rest.emplace_back(played.GetCurrentLine().View());
        played.GetCurrentLine().Empty();
        return kResultSuccess;
      }
      played.SetPlaybackScale(scale);
      result = played.ReadCommandEvent();
      blockName = std::u16string(played.GetBinaryBlock().name.View());
      rest.emplace_back(played.GetCurrentLine().View());
      played.GetCurrentLine().Empty();
      return result == kResultHandled ? kResultSuccess : result;
    };
    EXPECT_EQ(Play(Script(path, lines)), kResultSuccess);
    TickUntilStopped(20);
    return result;
  }

  CTextLayer* AddTextLayer() {
    auto* layer = new CTextLayer();
    layer->Resize(canvas.GetWidth(), canvas.GetHeight());
    Stack().GetLayers().Add(layer);
    Stack().RefreshLayerStates();
    return layer;
  }

  // The document as the program writes it, cut into script lines.
  static std::vector<std::u16string> RtfLines(const std::u16string& chars, float size) {
    CRichText text;
    text.AppendText(tCString(chars.c_str()));
    CRichText::CCharProp style;
    style.size = size;
    text.AppendStyle(style, 0);
    tCMemFile rtf;
    CRTFParser parser;
    EXPECT_EQ(parser.Write(rtf, text, 0, 0xFFFFFF), 0);
    std::u16string all;
    for (int64_t i = 0; i < rtf.GetDataSize() && rtf.GetData()[i]; ++i)
      all += static_cast<char16_t>(rtf.GetData()[i]);
    std::vector<std::u16string> lines;
    size_t start = 0;
    for (size_t end; (end = all.find(u"\r\n", start)) != std::u16string::npos; start = end + 2)
      lines.push_back(all.substr(start, end - start));
    lines.push_back(all.substr(start));
    return lines;
  }

  static std::vector<std::u16string> TextEvent(const std::u16string& fields,
                                               const std::u16string& chars, float size) {
    std::vector<std::u16string> lines{u"CommandID: TextLayer" + fields + u"\tText: {"};
    for (const std::u16string& line : RtfLines(chars, size)) lines.push_back(line);
    lines.push_back(u"    }    // End of text layer text.");
    return lines;
  }

  static std::string Png(int width) {
    CImage image(width, 3);
    tCMemFile png;
    EXPECT_EQ(SaveImageToStream(&png, &image, tCString(u"PNG"), ImageSaveOptions{}), 0);
    return std::string(reinterpret_cast<const char*>(png.GetData()),
                       static_cast<size_t>(png.GetDataSize()));
  }

  ImportsDouble ui;
  StencilsDouble stencils;
  OffscreenHost offscreen;
  std::vector<std::u16string> rest;
  // The binary block the event opened, as it stood after the event.
  std::u16string blockName;
};

TEST_F(ScriptCommandReplayTest, ATextEventGivesTheTopTextLayerItsTextPlaceAndTurn) {
  CTextLayer* text = AddTextLayer();
  EXPECT_EQ(PlayEvent(TextEvent(u"\tIdx: 7\tLoc: (10, 20)\tRot: 0.5", u"a}b{c", 12.0f)), 0);
  EXPECT_EQ(text->GetWidget().GetRichText().text, u"a}b{c") << "escaped braces are text";
  EXPECT_EQ(text->GetTextPlacement(), tCPointF(10.0f, 20.0f));
  EXPECT_FLOAT_EQ(text->GetTextRotation(), 0.5f);
  EXPECT_FLOAT_EQ(text->GetWidget().GetRichText().styles[0].size, 12.0f);
  ASSERT_FALSE(rest.empty());
  EXPECT_EQ(rest.back(), u"// End of text layer text.") << "what follows the block is left";
}

TEST_F(ScriptCommandReplayTest, ATextRecordedAtHalfTheSizeGrowsWithThePainting) {
  CTextLayer* text = AddTextLayer();
  EXPECT_EQ(PlayEvent(TextEvent(u"\tIdx: 1\tLoc: (10, 20)", u"Big", 12.0f), {2.0f, 2.0f}), 0);
  EXPECT_FLOAT_EQ(text->GetWidget().GetRichText().styles[0].size, 24.0f);
  EXPECT_EQ(text->GetTextPlacement(), tCPointF(20.0f, 40.0f));
}

TEST_F(ScriptCommandReplayTest, APlaceholderBecomesATextLayerAndAPaintLayerIsRefused) {
  CLayerBase* placeholder = AddLayer(CLayerBase::kKindPaint);
  placeholder->SetFresh(1);
  EXPECT_EQ(PlayEvent(TextEvent(u"\tIdx: 1", u"New", 12.0f)), 0);
  auto* text = dynamic_cast<CTextLayer*>(Stack().GetLayer(1));
  ASSERT_NE(text, nullptr);
  EXPECT_EQ(text->GetWidget().GetRichText().text, u"New");
  EXPECT_EQ(Stack().GetLayerCount(), 2);

  EXPECT_EQ(PlayEvent(TextEvent(u"\tIdx: 0", u"Lost", 12.0f), {1.0f, 1.0f}, "paint.txt"),
            kResultBadParameter);
  EXPECT_EQ(Stack().GetLayer(0)->GetKind(), CLayerBase::kKindPaint);
}

TEST_F(ScriptCommandReplayTest, ATextBlockLeftOpenIsToldOfAndNothingChanges) {
  CTextLayer* text = AddTextLayer();
  std::vector<std::u16string> lines = TextEvent(u"\tIdx: 1", u"Open", 12.0f);
  lines.pop_back();
  EXPECT_EQ(PlayEvent(lines), kResultCancelled);
  EXPECT_EQ(text->GetWidget().GetRichText().text, u"");
  EXPECT_FALSE(boxes.boxes.empty());
  // Without "Text:" nothing is read.
  EXPECT_EQ(PlayEvent({u"CommandID: TextLayer\tIdx: 1\tLoc: (1, 2)"}, {1, 1}, "b.txt"), 0);
  EXPECT_EQ(text->GetTextPlacement(), tCPointF(0.0f, 0.0f));
}

// Pictures are looked for beside the script only: by the path as written
// there, else by its last component.
TEST_F(ScriptCommandReplayTest, AnImportedPictureIsFoundBesideTheScriptOnly) {
  scratch.WriteFile("scripts/pic.png", Png(5));
  scratch.WriteFile("outside.png", Png(7));
  std::filesystem::create_symlink(scratch.Path("outside.png"), scratch.Path("scripts/link.png"));
  const struct {
    std::u16string path;
    bool found;
  } cases[] = {{u"pic.png", true},
               {u"/old/place/pic.png", true},
               {u"C:\\\\Users\\\\me\\\\pic.png", true},
               {u"../outside.png", false},
               {u"link.png", false},
               {u"missing.png", false}};
  for (const auto& c : cases) {
    ui.imported.clear();
    boxes.boxes.clear();
    const int result = PlayEvent({u"CommandID: ImportLayer\tIdx: 0\tPath: \"" + c.path + u"\""},
                                 {1, 1}, "scripts/import.txt");
    EXPECT_EQ(result, c.found ? 0 : kResultCancelled) << tCString(c.path.c_str()).ToNarrow();
    EXPECT_EQ(ui.imported.size(), c.found ? 1u : 0u);
    if (c.found) EXPECT_EQ(ui.imported[0].first, CTN3UIManager::kLayerImportFromStream);
    EXPECT_EQ(boxes.boxes.size(), c.found ? 0u : 1u);
  }
  EXPECT_EQ(PlayEvent({u"CommandID: ImportLayer\tIdx: -1\tPath: \"pic.png\""}, {1, 1},
                      "scripts/new.txt"),
            0);
  EXPECT_EQ(ui.paintings, (std::vector<std::pair<int, std::u16string>>{{5, u"pic"}}));
  EXPECT_EQ(PlayEvent({u"CommandID: ImportLayer\tPath: \"\""}, {1, 1}, "scripts/empty.txt"),
            kResultBadParameter);
}

TEST_F(ScriptCommandReplayTest, AnEmbeddedPictureOpensItsBlock) {
  EXPECT_EQ(PlayEvent({u"CommandID: ImportLayer\tIdx: 2\tName: \"Sky\"\tImage: {"}), 0);
  EXPECT_EQ(blockName, u"Layer Import Image");
  EXPECT_EQ(manager->GetBlockRecords().layerImportIndex, 2);
  EXPECT_EQ(manager->GetBlockRecords().layerImportName, u"Sky");
  EXPECT_EQ(PlayEvent({u"CommandID: ImportLayer\tIdx: 2\tImage: x"}, {1, 1}, "b.txt"),
            kResultBadParameter);
}

TEST_F(ScriptCommandReplayTest, StencilsArePlacedFromTheirKindOrWaitForTheirPicture) {
  using Added = StencilsDouble::Added;
  EXPECT_EQ(PlayEvent({u"CommandID: FrisketLoaded\tType: 1 (Ruler)"}), 0);
  EXPECT_EQ(PlayEvent({u"CommandID: FrisketLoaded\tType: 0 (Bitmap)"}, {1, 1}, "b.txt"),
            kResultBadParameter);
  EXPECT_EQ(PlayEvent({u"CommandID: FrisketLoaded\tIdx: 4294967295\tType: 2\tScale: 1.5\t"
                       u"Pin: (10, 20)\tLoc: (5, 5)"},
                      {2.0f, 2.0f}, "c.txt"),
            0);
  EXPECT_EQ(stencils.added,
            (std::vector<Added>{{0, 1, 0, {0, 0}, 1.0f, 0.0f, {0, 0}, false},
                                {0xFFFFFFFFu, 2, 0, {10, 10}, 3.0f, 0.0f, {20, 40}, false}}));
  EXPECT_EQ(PlayEvent({u"CommandID: FrisketLoaded\tType: 0\tFrisket Image: {"}, {1, 1}, "d.txt"),
            0);
  EXPECT_EQ(blockName, u"Frisket Image");
}

TEST_F(ScriptCommandReplayTest, ADisplayIntoTheOffscreenImageSizesItFromTheHeader) {
  for (const std::u16string line : {u"Mask Edge Map Width: 800", u"Mask Edge Map Height: 600"}) {
    manager->GetCurrentLine() = tCString(line.c_str());
    ASSERT_EQ(manager->ReadHeaderLine(), kResultHandled);
  }
  EXPECT_EQ(PlayEvent({u"CommandID: FrisketLoaded\tType: 1\tMode: 1"}, {1.5f, 2.0f}), 0);
  EXPECT_EQ(offscreen.sizes, (std::vector<std::pair<int, int>>{{1201, 1201}}));
  // A side beyond the image's limit is refused before anything is made.
  EXPECT_EQ(PlayEvent({u"CommandID: FrisketLoaded\tType: 1\tMode: 2"}, {100.0f, 1.0f}, "b.txt"),
            kResultBadParameter);
  EXPECT_EQ(offscreen.sizes.size(), 1u);
}

}  // namespace
