/*
 * Plays recorded events from script files and checks what they change in layers, canvas and
 * stickers, what they send to the backbone and what they ask of the user interface. PlayEvent
 * writes a script, runs its first line as the event on the statement loop's first pass, gathers
 * what later passes leave in rest, and returns the event's own result. The fixtures build on one
 * another: the first installs doubles for the interface, stencils and host, the next answers
 * backbone queries and keeps what is sent, and the last adds a sticker sheet and layer and passes
 * messages on to the earlier answer. Notes gathered by the doubles last for the whole test unless
 * it clears them.
 */
#include <algorithm>
#include <filesystem>
#include <fstream>
#include <set>
#include <tuple>
#include <string>
#include <vector>

#include "content/stencils/FrisketManager.h"
#include "framework/base/MemFile.h"
#include "framework/imaging/Image.h"
#include "framework/imaging/ImageExport.h"
#include "framework/text/RichText.h"
#include "framework/text/RtfParser.h"
#include "paint/textlayer/TextLayer.h"
#include "script/interpreter/ScriptFileRoots.h"
#include "tests/script/playback/ScriptStrokeReplayTesting.h"
#include "document/project/PaintingResizeRequest.h"
#include "paint/layers/LayerCreators.h"
#include "paint/layers/LayerMessages.h"
#include "ui/manager/UIManager.h"
#include "content/stickers/StickerLayer.h"
#include "content/stickers/StickerManager.h"
#include "content/stickers/StickerRef.h"
#include "content/stickers/StickerSheet.h"
#include "content/stickers/StickerSheetTable.h"
#include "framework/imaging/ImNav.h"
#include "paint/LayerBackbone.h"
#include "paint/LayerXFormState.h"
#include "paint/XFormRecord.h"
#include "script/recorder/ScriptStickerEventText.h"

namespace {

class ImportsDouble : public CTN3UIManager {
 public:
  int ExecuteCommand(uint32_t id, const CommandParameter& parameter, tCCmdTarget*) override {
    tCStream* stream = parameter.GetRecord<tCStream>();
    // A length of -1 marks a call that carried no stream, which an empty stream with its length of
    // 0 would not show.
    imported.push_back({id, stream ? stream->GetLength() : -1});
    return 0;
  }
  int NewPaintingFromImage(CImage* image, const tCString& name, float, tCProgress*) override {
    // The width tells which picture arrived, since the tests write their pictures with different
    // widths.
    paintings.push_back({image->GetWidth(), std::u16string(name.View())});
    return 0;
  }
  // Writes its file as the real export does, unless the layer is to have
  // no picture (a success that writes nothing) or the export is to fail.
  int ExportLayer(int layer, const tCFRef* file, int channels) override {
    exported.push_back({layer, std::u16string(file->GetFileName().View()), channels});
    folders.insert(std::u16string(file->GetFolder().View()));
    // The file has to be really on disk: the choice of the next export's name depends on which
    // names are taken there.
    if (exportAnswer == 0 && exportWrites)
      std::ofstream(std::filesystem::path(file->GetPathCopy().ToNarrow())) << "picture";
    return exportAnswer;
  }
  struct Export {
    int layer;
    std::u16string name;
    int channels;
    bool operator==(const Export&) const = default;
  };
  std::vector<std::pair<uint32_t, int64_t>> imported;
  std::vector<std::pair<int, std::u16string>> paintings;
  std::vector<Export> exported;
  // A set, so that several exports into the same folder leave one entry and its size shows whether
  // all went to one place.
  std::set<std::u16string> folders;
  int exportAnswer = 0;
  bool exportWrites = true;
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
    // Only the presence of a stream is noted; the stream itself is not kept beyond the call.
    bool withPicture;
    bool operator==(const Added&) const = default;
  };
  int AddStencilFromStream(uint32_t id, int kind, int displayType, tCPointF position, float scale,
                           float rotation, tCPointF pin, tCStream* stream) override {
    // The refusal comes before the entry is made, so added lists accepted stencils only.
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
    // Gives the replay a way to build text layers itself, which it needs when a placeholder has to
    // become one. The creator hands out a new object on each call.
    RegisterLayerCreator(CLayerBase::kKindText, []() -> CLayerBase* { return new CTextLayer(); });
  }
  ~ScriptCommandReplayTest() override {
    // The registration lies outside the fixture, so it is withdrawn here and does not carry over
    // into other tests.
    RegisterLayerCreator(CLayerBase::kKindText, nullptr);
    SetUIManager(nullptr);
  }

  // Returns the result of the event, not of the play, which has its own check. A test that plays
  // several different events names a separate script file for each.
  int PlayEvent(const std::vector<std::u16string>& lines, tCPointF scale = {1.0f, 1.0f},
                const std::string& path = "event.txt") {
    manager->SetStatementLoop(&loop);
    // -1 means the event has not run yet. The answer below uses it to tell the first pass, which
    // runs the event, from the later ones, which only collect lines.
    int result = -1;
    loop.answer = [&](CScriptManager& played) {
      if (result != -1) {
        rest.emplace_back(played.GetCurrentLine().View());
        played.GetCurrentLine().Empty();
        return kResultSuccess;
      }
      // The scale is set when the play has already begun and directly before the event reads its
      // values, so it is in force for exactly the line under test.
      played.SetPlaybackScale(scale);
      result = played.ReadCommandEvent();
      // Copied right after the event, before a later pass can change the block.
      blockName = std::u16string(played.GetBinaryBlock().name.View());
      rest.emplace_back(played.GetCurrentLine().View());
      played.GetCurrentLine().Empty();
      // kResultHandled is turned into success for the loop only, so the play goes on; the test
      // still gets the event's unchanged result. Other results are passed on as they are.
      return result == kResultHandled ? kResultSuccess : result;
    };
    EXPECT_EQ(Play(Script(path, lines)), kResultSuccess);
    // The answer refers to this call's local variables, so the play has to be ticked to its end
    // before the function returns.
    TickUntilStopped(20);
    return result;
  }

  // Puts an empty text layer of the canvas size on top of the stack. The first one added lies at
  // index 1, above the paint layer the fixture starts with. Tests use the pointer to look at the
  // layer and do not delete it.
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
    // The style starts at character 0, so the whole text has the one size.
    text.AppendStyle(style, 0);
    tCMemFile rtf;
    CRTFParser parser;
    EXPECT_EQ(parser.Write(rtf, text, 0, 0xFFFFFF), 0);
    std::u16string all;
    // Copies byte by byte and stops at the end of the data or at a zero byte, whichever comes
    // first, so a terminator does not get into the script.
    for (int64_t i = 0; i < rtf.GetDataSize() && rtf.GetData()[i]; ++i)
      all += static_cast<char16_t>(rtf.GetData()[i]);
    std::vector<std::u16string> lines;
    size_t start = 0;
    // Each pass takes the text before a line break and steps over its two characters. What follows
    // the last break is added after the loop, so text without a break still gives one line.
    for (size_t end; (end = all.find(u"\r\n", start)) != std::u16string::npos; start = end + 2)
      lines.push_back(all.substr(start, end - start));
    lines.push_back(all.substr(start));
    return lines;
  }

  // The fields are joined straight to the event name and therefore have to begin with a tab. The
  // closing brace is a line of its own at the end, which a test can drop to leave the block open.
  static std::vector<std::u16string> TextEvent(const std::u16string& fields,
                                               const std::u16string& chars, float size) {
    std::vector<std::u16string> lines{u"CommandID: TextLayer" + fields + u"\tText: {"};
    for (const std::u16string& line : RtfLines(chars, size)) lines.push_back(line);
    lines.push_back(u"    }    // End of text layer text.");
    return lines;
  }

  // Encodes a picture in memory. The width is the caller's mark for recognising it later; the
  // height is fixed at 3.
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
  // Grows with every pass and is not emptied between plays, so back() is what the latest pass left
  // over.
  std::vector<std::u16string> rest;
  // The binary block the event opened, as it stood after the event.
  std::u16string blockName;
};

TEST_F(ScriptCommandReplayTest, ATextEventGivesTheTopTextLayerItsTextPlaceAndTurn) {
  CTextLayer* text = AddTextLayer();
  // Index 7 does not exist in this stack of two layers. The text still goes to the text layer on
  // top, so the recorded index is no condition here.
  EXPECT_EQ(PlayEvent(TextEvent(u"\tIdx: 7\tLoc: (10, 20)\tRot: 0.5", u"a}b{c", 12.0f)), 0);
  EXPECT_EQ(text->GetWidget().GetRichText().text, u"a}b{c") << "escaped braces are text";
  EXPECT_EQ(text->GetTextPlacement(), tCPointF(10.0f, 20.0f));
  EXPECT_FLOAT_EQ(text->GetTextRotation(), 0.5f);
  EXPECT_FLOAT_EQ(text->GetWidget().GetRichText().styles[0].size, 12.0f);
  ASSERT_FALSE(rest.empty());
  // The closing brace and the blanks after it are consumed; only the remark behind them stays on
  // the line.
  EXPECT_EQ(rest.back(), u"// End of text layer text.") << "what follows the block is left";
}

// A brace is the text's own only after an odd run of backslashes: a text
// ending in a backslash writes "\\}" and its block still ends there.
TEST_F(ScriptCommandReplayTest, TextsWithBackslashesBeforeBracesEndTheirBlockWhereItIs) {
  // In rich text a backslash is written as two and a brace gets one in front. The text a\}b
  // therefore holds three backslashes before its brace, an odd run, and the brace is text. A text
  // that ends in one backslash leaves two, an even run, and the next brace closes the block.
  const std::u16string texts[] = {u"C:\\", u"\\", u"a\\}b", u"\\{", u"\\\\", u"x\\\ny\\"};
  for (const std::u16string& chars : texts) {
    rest.clear();
    // Every text gets a fresh layer on top, so an earlier round cannot pass for this one. Index 9
    // stays beyond the stack, which reaches index 6 in the last round.
    CTextLayer* text = AddTextLayer();
    EXPECT_EQ(PlayEvent(TextEvent(u"\tIdx: 9", chars, 12.0f)), 0);
    EXPECT_EQ(text->GetWidget().GetRichText().text, tCString(chars.c_str()));
    ASSERT_FALSE(rest.empty());
    EXPECT_EQ(rest.back(), u"// End of text layer text.");
  }
}

TEST_F(ScriptCommandReplayTest, ATextRecordedAtHalfTheSizeGrowsWithThePainting) {
  CTextLayer* text = AddTextLayer();
  // The scale applies to the letters and the place alike: size 12 becomes 24 and (10, 20) becomes
  // (20, 40).
  EXPECT_EQ(PlayEvent(TextEvent(u"\tIdx: 1\tLoc: (10, 20)", u"Big", 12.0f), {2.0f, 2.0f}), 0);
  EXPECT_FLOAT_EQ(text->GetWidget().GetRichText().styles[0].size, 24.0f);
  EXPECT_EQ(text->GetTextPlacement(), tCPointF(20.0f, 40.0f));
}

TEST_F(ScriptCommandReplayTest, APlaceholderBecomesATextLayerAndAPaintLayerIsRefused) {
  CLayerBase* placeholder = AddLayer(CLayerBase::kKindPaint);
  // The fresh mark is what sets this paint layer apart from the ordinary one at index 0, which the
  // second event must leave alone.
  placeholder->SetFresh(1);
  EXPECT_EQ(PlayEvent(TextEvent(u"\tIdx: 1", u"New", 12.0f)), 0);
  auto* text = dynamic_cast<CTextLayer*>(Stack().GetLayer(1));
  ASSERT_NE(text, nullptr);
  EXPECT_EQ(text->GetWidget().GetRichText().text, u"New");
  // The count stays at two because the text layer takes the placeholder's slot and is not added
  // above it. The placeholder pointer is not used after the play.
  EXPECT_EQ(Stack().GetLayerCount(), 2);

  EXPECT_EQ(PlayEvent(TextEvent(u"\tIdx: 0", u"Lost", 12.0f), {1.0f, 1.0f}, "paint.txt"),
            kResultBadParameter);
  EXPECT_EQ(Stack().GetLayer(0)->GetKind(), CLayerBase::kKindPaint);
}

TEST_F(ScriptCommandReplayTest, ATextBlockLeftOpenIsToldOfAndNothingChanges) {
  CTextLayer* text = AddTextLayer();
  std::vector<std::u16string> lines = TextEvent(u"\tIdx: 1", u"Open", 12.0f);
  // Without the closing line the block runs to the end of the script. The text is only applied
  // once its end is found, so the layer must still be empty afterwards.
  lines.pop_back();
  EXPECT_EQ(PlayEvent(lines), kResultCancelled);
  EXPECT_EQ(text->GetWidget().GetRichText().text, u"");
  EXPECT_FALSE(boxes.boxes.empty());
  // Without "Text:" nothing is read.
  EXPECT_EQ(PlayEvent({u"CommandID: TextLayer\tIdx: 1\tLoc: (1, 2)"}, {1, 1}, "b.txt"), 0);
  // A place given without a text is not applied either: the layer stays at (0, 0) instead of
  // moving to (1, 2).
  EXPECT_EQ(text->GetTextPlacement(), tCPointF(0.0f, 0.0f));
}

// Pictures are looked for beside the script only: by the path as written
// there, else by its last component.
TEST_F(ScriptCommandReplayTest, AnImportedPictureIsFoundBesideTheScriptOnly) {
  scratch.WriteFile("scripts/pic.png", Png(5));
  scratch.WriteFile("outside.png", Png(7));
  // The link lies beside the script but leads out of its folder, so a check of the written path
  // alone would let it through.
  std::filesystem::create_symlink(scratch.Path("outside.png"), scratch.Path("scripts/link.png"));
  // Four backslashes here are two in the script, the escaped form of one in the path. Both
  // absolute paths fail as written and are found by their last component, pic.png.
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
    if (c.found) { EXPECT_EQ(ui.imported[0].first, CTN3UIManager::kLayerImportFromStream); }
    // A picture that is not found gives kResultCancelled and one message box, and nothing is
    // imported.
    EXPECT_EQ(boxes.boxes.size(), c.found ? 0u : 1u);
  }
  EXPECT_EQ(PlayEvent({u"CommandID: ImportLayer\tIdx: -1\tPath: \"pic.png\""}, {1, 1},
                      "scripts/new.txt"),
            0);
  // Index -1 makes a new painting instead of a layer. Its width of 5 shows that the picture beside
  // the script was read, and its name is the file name without the extension.
  EXPECT_EQ(ui.paintings, (std::vector<std::pair<int, std::u16string>>{{5, u"pic"}}));
  // An empty path is an error of the event itself, unlike a path whose picture cannot be found.
  EXPECT_EQ(PlayEvent({u"CommandID: ImportLayer\tPath: \"\""}, {1, 1}, "scripts/empty.txt"),
            kResultBadParameter);
}

TEST_F(ScriptCommandReplayTest, AnEmbeddedPictureOpensItsBlock) {
  EXPECT_EQ(PlayEvent({u"CommandID: ImportLayer\tIdx: 2\tName: \"Sky\"\tImage: {"}), 0);
  EXPECT_EQ(blockName, u"Layer Import Image");
  // The layer index and name are kept with the manager's block records, because the picture's data
  // only follows on later lines. "Image:" without an opening brace is refused.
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
  // The first row shows the defaults: place and pin at zero, scale 1, no turn. In the second
  // everything follows the playback scale of 2: scale 1.5 becomes 3, the place (5, 5) becomes (10,
  // 10) and the pin (10, 20) becomes (20, 40). Index 4294967295 fills all 32 bits of the id. The
  // picture stencil refused in between leaves no row.
  EXPECT_EQ(stencils.added,
            (std::vector<Added>{{0, 1, 0, {0, 0}, 1.0f, 0.0f, {0, 0}, false},
                                {0xFFFFFFFFu, 2, 0, {10, 10}, 3.0f, 0.0f, {20, 40}, false}}));
  // With an opened picture block the same type 0 is no error: the stencil waits for its data.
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
  // Each side is the header's size times its own scale, plus one: 800 * 1.5 + 1 and 600 * 2 + 1
  // both give 1201.
  EXPECT_EQ(offscreen.sizes, (std::vector<std::pair<int, int>>{{1201, 1201}}));
  // A side beyond the image's limit is refused before anything is made.
  EXPECT_EQ(PlayEvent({u"CommandID: FrisketLoaded\tType: 1\tMode: 2"}, {100.0f, 1.0f}, "b.txt"),
            kResultBadParameter);
  EXPECT_EQ(offscreen.sizes.size(), 1u);
}

// The view, paper, tool, resize and layer events, against a backbone that
// keeps the paper it is sent and notes what is asked of it.
class ScriptLayerEventReplayTest : public ScriptCommandReplayTest {
 protected:
  ScriptLayerEventReplayTest() {
    backbone.answer = [this](uint32_t code, tCCmdTarget* sender, int64_t payload, int set) {
      // The query is answered by writing the canvas pointer to the address in the payload.
      if (code == CScriptManager::kQueryCanvas) *PointerOf<CCanvas*>(payload) = &canvas;
      if (code == layer_message::kPaperSettings) {
        // This message carries its record in the sender argument, hence the cast. The set argument
        // gives the direction: zero fills the caller's record from the kept paper, nonzero stores
        // it. An event can thus read the paper, change the fields it names and send the rest back
        // unaltered.
        auto* record = reinterpret_cast<CCanvasInfo*>(sender);
        if (set) {
          paper = *record;
          paperIndex = static_cast<int32_t>(payload);
        } else {
          *record = paper;
        }
      }
      if (code == 0xFF001069u) resized = *PointerOf<SPaintingResizeRequest>(payload);
      if (code == 0xFF0010F3u)
        if (const auto* replay = dynamic_cast<const CAdjustmentReplay*>(sender))
          adjusted = {replay->layerIndex, replay->kind,
                      std::u16string(PointerOf<tCString>(payload)->View())};
      if (code == layer_message::kCurrentLayer) madeCurrent = *PointerOf<int32_t>(payload);
      if (code == layer_message::kLayerName) {
        const auto* request = PointerOf<SLayerValueArg>(payload);
        renamed = {request->index, std::u16string(static_cast<tCString*>(request->pointer)->View())};
      }
      return 0;
    };
  }
  // Picks the values sent under one code, in the order they were sent. The log covers the whole
  // test, so counts include earlier events.
  std::vector<int64_t> Sent(uint32_t code) const {
    std::vector<int64_t> values;
    for (const MessageLog::Message& message : backbone.messages)
      if (message.code == code) values.push_back(message.value);
    return values;
  }

  CCanvasInfo paper;
  // The notes start at -2 because -1 is a value an event may really send, such as the paper index
  // of a change that names none.
  int32_t paperIndex = -2;
  SPaintingResizeRequest resized;
  int32_t madeCurrent = -2;
  std::pair<int32_t, std::u16string> renamed{-2, u""};
  std::tuple<int32_t, int32_t, std::u16string> adjusted{-2, -2, u""};
};

// Turns are counted in whole rotations and wrapped into 0..1: 1.25 becomes 0.25 and -0.25 becomes
// 0.75. The zoom of 2 is divided by a playback scale of 2 to give 1, but at a scale of 0.5 it
// stays at 2 and is not raised to 4.
TEST_F(ScriptLayerEventReplayTest, TheViewZoomEasesOnALargerPaintingAndTheTurnWraps) {
  EXPECT_EQ(PlayEvent({u"CommandID: CanvasXForm\tScale: 2\tRot: 1.25\tOff: (0, 0)"}), 0);
  EXPECT_FLOAT_EQ(canvas.GetZoom(), 2.0f);
  EXPECT_FLOAT_EQ(canvas.GetRotation(), 0.25f);
  EXPECT_EQ(PlayEvent({u"CommandID: CanvasXForm\tScale: 2"}, {2.0f, 2.0f}, "b.txt"), 0);
  EXPECT_FLOAT_EQ(canvas.GetZoom(), 1.0f);
  EXPECT_EQ(PlayEvent({u"CommandID: CanvasXForm\tScale: 2\tRot: -0.25"}, {0.5f, 0.5f}, "c.txt"), 0);
  EXPECT_FLOAT_EQ(canvas.GetZoom(), 2.0f);
  EXPECT_FLOAT_EQ(canvas.GetRotation(), 0.75f);
}

TEST_F(ScriptLayerEventReplayTest, PaperValuesAreKeptInRange) {
  CImage8 grain(2, 2);
  paper.grainImage = &grain;
  EXPECT_EQ(PlayEvent({u"CommandID: PaperChange\tIdx: 1\tColour: 0xFF112233\tOpac: 0.5\t"
                       u"Scale: 0.75\tDepth: 3\tShine: -1\tReflect: 0.25"},
                      {2.0f, 2.0f}),
            0);
  EXPECT_EQ(paperIndex, 1);
  EXPECT_EQ(paper.colour, 0xFF112233u);
  // Opacity is kept in a byte: 0.5 becomes 128, and 1.2 further down is held to 255. The grain
  // scale follows the playback scale, 0.75 * 2 = 1.5, while depth 3 and shine -1 are held to 1 and
  // 0.
  EXPECT_EQ(paper.opacity, 128);
  EXPECT_FLOAT_EQ(paper.grainScale, 1.5f);
  EXPECT_FLOAT_EQ(paper.grainDepth, 1.0f);
  EXPECT_FLOAT_EQ(paper.shine, 0.0f);
  EXPECT_FLOAT_EQ(paper.reflect, 0.25f);
  EXPECT_EQ(paper.grainImage, &grain) << "no grain field keeps the grain";
  EXPECT_EQ(PlayEvent({u"CommandID: PaperChange\tOpac: 1.2\tNoGrain: YES"}, {1, 1}, "b.txt"), 0);
  EXPECT_EQ(paperIndex, -1);
  EXPECT_EQ(paper.opacity, 255);
  EXPECT_EQ(paper.grainImage, nullptr);
  // Set back to the starting mark, so that a message sent by the next event would show. That event
  // asks for no grain and brings a grain picture, which contradict each other.
  paperIndex = -2;
  EXPECT_EQ(PlayEvent({u"CommandID: PaperChange\tNoGrain: YES\tGrain Image: {"}, {1, 1}, "c.txt"),
            kResultBadParameter);
  EXPECT_EQ(paperIndex, -2) << "nothing is sent";
  EXPECT_EQ(PlayEvent({u"CommandID: PaperChange\tIdx: 0\tGrain Image: {"}, {1, 1}, "d.txt"), 0);
  EXPECT_EQ(blockName, u"Grain Image");
}

TEST_F(ScriptLayerEventReplayTest, AToolPresetSelectsItsToolByIdOrCommand) {
  EXPECT_EQ(PlayEvent({u"CommandID: ToolPreset\tToolID: 0xB2DFA06A (Pencil)"}), 0);
  EXPECT_EQ(PlayEvent({u"CommandID: ToolPreset\tToolID: 4900 (Oil)\tTool Data: {"}, {1, 1},
                      "b.txt"),
            0);
  EXPECT_EQ(blockName, u"Tool Data");
  // Either kind of number may stand after "ToolID:". The command id 0xB2DFA06A selects tool 4901,
  // while 4900 is already a tool id and is sent as it is. The name in brackets plays no part, and
  // a command that belongs to no tool is refused.
  EXPECT_EQ(Sent(layer_message::kToolSelected), (std::vector<int64_t>{4901, 4900}));
  EXPECT_EQ(PlayEvent({u"CommandID: ToolPreset\tToolID: 0xB2DFA051"}, {1, 1}, "c.txt"),
            kResultBadParameter);
}

// Each side follows its own axis of the playback scale, stretched or not,
// so the events after it land on a painting of the recorded shape; the
// offset that places unstretched paint follows too.
TEST_F(ScriptLayerEventReplayTest, AResizeIsScaledAlongEachAxisAndKeptToThePaintingLimits) {
  const std::u16string head = u"CommandID: PaintingResize\tDPI: 150\tUnits: 0\tStretchType: 1\t";
  // Halves go to the even neighbour: 801 * 0.5 is 400, and the offset (3, 5) halves to 1.5 and
  // 2.5, both of which give 2. The least side is 50 and the greatest 16000, so 40000 * 0.5 is cut
  // to that. With stretching the offset stays as recorded: (10, 20) is kept in the fourth row but
  // becomes (20, 20) in the third.
  const struct {
    const char16_t* fields;
    tCPointF scale;
    int width, height;
    tCPoint offset;
    int stretched;
  } cases[] = {
      // 400.5 goes to the even neighbour, 10 is kept to the least side.
      {u"Width: 801\tHeight: 10\tStretch: NO\tOff: (3, 5)", {0.5f, 0.5f}, 400, 50, {2, 2}, 0},
      {u"Width: 40000\tHeight: 801\tStretch: YES", {0.5f, 0.5f}, 16000, 400, {0, 0}, 1},
      {u"Width: 500\tHeight: 300\tStretch: NO\tOff: (10, 20)", {2, 1}, 1000, 300, {20, 20}, 0},
      {u"Width: 800\tHeight: 600\tStretch: YES\tOff: (10, 20)", {2, 0.5f}, 1600, 300, {10, 20}, 1},
      {u"Width: 800\tHeight: 600\tStretch: YES", {1, 1}, 800, 600, {0, 0}, 1},
  };
  int played = 0;
  for (const auto& c : cases) {
    SCOPED_TRACE(tCString(c.fields).ToNarrow());
    // Cleared before each case, so a resize that is not sent cannot pass on the values of the case
    // before.
    resized = SPaintingResizeRequest();
    EXPECT_EQ(PlayEvent({head + c.fields}, c.scale, "resize" + std::to_string(played++) + ".txt"),
              0);
    EXPECT_EQ(resized.width, c.width);
    EXPECT_EQ(resized.height, c.height);
    EXPECT_EQ(tCPoint(resized.offsetX, resized.offsetY), c.offset);
    EXPECT_FLOAT_EQ(resized.resolution, 150.0f);
    EXPECT_EQ(resized.mode, 1);
    EXPECT_EQ(resized.resample, c.stretched);
  }
}

// The renderer's live layer transform, which a played transform fills in.
class LiveTransformBackbone : public CLayerBackbone {
 public:
  LiveTransformBackbone() { SetLayerBackbone(this); }
  ~LiveTransformBackbone() override { SetLayerBackbone(nullptr); }
  SLayerXFormState* GetLiveLayerXForm() override { return &live; }
  tCCmdTarget* GetTransformTarget() override { return nullptr; }
  void SetTransformShown(int, int) override {}
  void EndTransform(tCCmdTarget*, int) override {}
  SLayerXFormState live;
};

TEST_F(ScriptLayerEventReplayTest, ALayerTransformThatIsNoNumberIsRefusedAndNothingIsApplied) {
  LiveTransformBackbone layerBackbone;
  // A valid transform comes first. It proves that the event does reach live and sends its end
  // message, so the unchanged state after the refused ones means something.
  ASSERT_EQ(PlayEvent({u"CommandID: LayerXForm\tIdx: 0\tRot: 0.25\tOff: (3, 4)"}), 0);
  EXPECT_FLOAT_EQ(layerBackbone.live.angle, 0.25f);
  EXPECT_EQ(Sent(layer_message::kEndTransform), (std::vector<int64_t>{1}));
  // 1e30*1e30 is 1e60, beyond what a float can hold, and counts as infinite; infinity less
  // infinity is not a number. Both have to be refused, in the turn as well as in either half of
  // the offset.
  const struct {
    const char16_t* fields;
    const char* file;
  } cases[] = {
      {u"\tRot: 1e30*1e30", "b.txt"},
      {u"\tRot: 1e30*1e30-1e30*1e30", "c.txt"},
      {u"\tOff: (1e30*1e30, 0)", "d.txt"},
      {u"\tOff: (0, -1e30*1e30)", "e.txt"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.file);
    layerBackbone.live.Reset();
    EXPECT_EQ(PlayEvent({u"CommandID: LayerXForm\tIdx: 0" + std::u16string(c.fields)}, {1, 1},
                        c.file),
              kResultBadParameter);
    EXPECT_EQ(layerBackbone.live.angle, 0.0f);
    // The count still includes the valid transform, so 1 means that the refused one sent no end
    // message.
    EXPECT_EQ(Sent(layer_message::kEndTransform).size(), 1u);
  }
}

TEST_F(ScriptLayerEventReplayTest, LayersAreNamedAndTextLayersAddedAtTheirPlace) {
  EXPECT_EQ(PlayEvent({u"CommandID: TextLayerAutoAdded\tIdx: 3"}), 0);
  // The new layer is to lie at index 3, so the layer below it, 2, is made current before the add
  // is requested.
  EXPECT_EQ(madeCurrent, 2);
  EXPECT_EQ(Sent(layer_message::kAddLayerForUser), (std::vector<int64_t>{CLayerBase::kKindText}));
  EXPECT_EQ(PlayEvent({u"CommandID: LayerName\tIdx: 0\tName: \"Sky\tblue\""}, {1, 1}, "b.txt"),
            0);
  // The tab inside the quotes belongs to the name and does not end the field.
  EXPECT_EQ(renamed, (std::pair<int32_t, std::u16string>{0, u"Sky\tblue"}));
  EXPECT_EQ(PlayEvent({u"CommandID: LayerName\tIdx: 5\tName: \"None\""}, {1, 1}, "c.txt"), 0)
      << "skipped, the run going on";
  EXPECT_EQ(renamed.second, u"Sky\tblue") << "no other layer is renamed";
  EXPECT_FALSE(boxes.boxes.empty());
}

// Whatever path was recorded, the export lands in the scripts folder under
// its file name, and a taken name is numbered instead of replaced.
TEST_F(ScriptLayerEventReplayTest, ExportsGoIntoTheScriptsFolderAndReplaceNothing) {
  const std::u16string folder = GetUserScriptFolder();
  ASSERT_FALSE(folder.empty());
  // An absolute path, one with escaped backslashes and one that climbs out of its folder all have
  // to be cut down to out.png. Because the double writes real files, the second and third find the
  // name taken and are numbered (2) and (3).
  for (const std::u16string path : {u"/srv/x/out.png", u"C:\\\\art\\\\out.png", u"../../out.png"})
    EXPECT_EQ(PlayEvent({u"CommandID: ExportLayer\tIdx: 1\tChannels: NO\tPath: \"" + path + u"\""}),
              0);
  using Export = ImportsDouble::Export;
  EXPECT_EQ(ui.exported, (std::vector<Export>{{1, u"out.png", 0}, {1, u"out (2).png", 0},
                                              {1, u"out (3).png", 0}}));
  ASSERT_EQ(ui.folders.size(), 1u);
  EXPECT_EQ(std::filesystem::path(*ui.folders.begin()), std::filesystem::path(folder + u"/"));
  EXPECT_FALSE(std::filesystem::exists(scratch.Path("out.png")));
  // A map of the next free name taken moves the whole export on.
  std::ofstream(std::filesystem::path(folder) / "out (4)_sh.png") << "taken";
  EXPECT_EQ(PlayEvent({u"CommandID: ExportLayer\tIdx: 0\tChannels: YES\tPath: \"out.png\""}, {1, 1},
                      "b.txt"),
            0);
  EXPECT_EQ(ui.exported.back(), (Export{0, u"out (5).png", 1}));
  // A path that ends in a slash has no file name. The event is passed over with 0, while an empty
  // path is an error. Neither exports anything, so the count stays at the three exports above plus
  // the one numbered (5).
  EXPECT_EQ(PlayEvent({u"CommandID: ExportLayer\tIdx: 0\tPath: \"dir/\""}, {1, 1}, "c.txt"), 0);
  EXPECT_EQ(PlayEvent({u"CommandID: ExportLayer\tIdx: 0\tPath: \"\""}, {1, 1}, "d.txt"),
            kResultBadParameter);
  EXPECT_EQ(ui.exported.size(), 4u);
}

// Only a written export keeps the name it reserved in the scripts folder.
TEST_F(ScriptLayerEventReplayTest, AnExportThatWritesNothingLeavesNoFile) {
  // The second case reports success without writing a picture and the third reports an error. In
  // both the reserved name must be gone from the folder afterwards.
  const struct {
    std::u16string file;
    int answer;
    bool writes;
    bool kept;
  } cases[] = {
      {u"written.png", 0, true, true},
      {u"no picture.png", 0, false, false},
      {u"failed.png", kResultReadWriteFailed, false, false},
  };
  const std::filesystem::path folder(GetUserScriptFolder());
  ASSERT_FALSE(folder.empty());
  int played = 0;
  for (const auto& c : cases) {
    SCOPED_TRACE(std::filesystem::path(c.file).string());
    ui.exportAnswer = c.answer;
    ui.exportWrites = c.writes;
    EXPECT_EQ(
        PlayEvent({u"CommandID: ExportLayer\tIdx: 0\tChannels: NO\tPath: \"" + c.file + u"\""},
                  {1, 1}, "export" + std::to_string(played++) + ".txt"),
        c.answer);
    // Each file name is used once, so a number added to it would mean that the event had tripped
    // over its own reservation.
    EXPECT_EQ(ui.exported.back().name, c.file) << "the free name was taken";
    EXPECT_EQ(std::filesystem::exists(folder / c.file), c.kept);
  }
}

// The dialogs read their own values from the text; the layer and the kind
// travel with it.
TEST_F(ScriptLayerEventReplayTest, AnAdjustmentGoesToTheDialogsWithItsText) {
  const std::u16string event = u"CommandID: LayerAdjustment\tID: 2\tIdx: 1\tBlur Radius: 6";
  EXPECT_EQ(PlayEvent({event}), 0);
  // The layer comes from "Idx:" and the kind from "ID:", whatever their order in the line. The
  // text begins at the event name, with "CommandID: " already taken off.
  EXPECT_EQ(adjusted, (std::tuple<int32_t, int32_t, std::u16string>{
                          1, 2, u"LayerAdjustment\tID: 2\tIdx: 1\tBlur Radius: 6"}));
  EXPECT_EQ(PlayEvent({u"CommandID: LayerAdjustment\tContrast: 0.5"}, {1, 1}, "b.txt"), 0);
  // Fields the line leaves out are sent as -1, which differs from the starting -2 and so shows
  // that the message did go out.
  EXPECT_EQ(std::get<0>(adjusted), -1);
  EXPECT_EQ(std::get<1>(adjusted), -1) << "no kind reaches no dialog";
}

// A sticker of a sheet this program lacks is told of once and passed over;
// the events after it play.
TEST_F(ScriptLayerEventReplayTest, AStickerOfAnUnknownSheetIsToldOnceAndPassedOver) {
  // Taking the test's loop away lets the manager play whole statements, with their waits and event
  // types, which this test needs to follow a run across several events.
  manager->SetStatementLoop(nullptr);
  const std::u16string added =
      u"Wait: 0.000s\tEvType: Command\tCommandID: StickerAdded\tSheet ID: { "
      u"0AFFFFFFFFFFFFFFFFFFFFFFFFFFFFFF }\tIdx: 0\tLoc: (5, 5)\tScale: (1, 1)\tRot: 0\tShadow: NO";
  // The same sticker is added twice so that the single message box proves the second one passes in
  // silence. The renaming after them shows that the run goes on.
  ASSERT_EQ(Play(Script("skip.txt", {u"<Events>", added, added,
                                     u"Wait: 0.000s\tEvType: Command\tCommandID: LayerName\tIdx: 0\t"
                                     u"Name: \"After\"",
                                     u"</Events>"})),
            kResultSuccess);
  TickUntilStopped(50);
  EXPECT_EQ(renamed, (std::pair<int32_t, std::u16string>{0, u"After"}));
  EXPECT_EQ(boxes.boxes.size(), 1u);
  EXPECT_EQ(Stack().GetLayerCount(), 1) << "no empty sticker layer is left behind";
}

}  // namespace

namespace {

// The sticker events, written as the recorder writes them and played on a
// sticker layer of one sheet above the paint layer.
class ScriptStickerEventReplayTest : public ScriptLayerEventReplayTest {
 protected:
  // Builds a sheet of two stickers and places both on the layer, the first at x = 20 and the
  // second at x = 40, each at y = 20. These are the starting places the events move them from.
  ScriptStickerEventReplayTest() {
    CStickerSheetTable::Install(&table);
    for (int i = 0; i < 2; ++i) {
      auto* plane = new CImage(10, 10);
      CImNav nav(plane);
      nav.Fill(0xFF3060C0u);
      // The access object is released before the plane is handed to the sheet.
      nav.Release();
      EXPECT_EQ(sheet.SetStickerPlane(i, 0, plane), 0);
    }
    SStickerParams params;
    params.sheet = table.Add(&sheet);
    params.size = 10.0f;
    for (int i = 0; i < 2; ++i) {
      params.x = 20.0f + 20.0f * i;
      params.y = 20.0f;
      tCRect dirty;
      EXPECT_EQ(stickers->AddSticker(params, &dirty, 0), 0);
    }
    // The answer installed so far is copied before it is replaced and called for every message, so
    // the queries for canvas and paper keep working.
    auto earlier = backbone.answer;
    backbone.answer = [this, earlier](uint32_t code, tCCmdTarget* sender, int64_t payload, int set) {
      if (code == CStickerLayer::kMessageDeleteSticker) deleted.push_back(*PointerOf<SStickerRef>(payload));
      return earlier(code, sender, payload, set);
    };
  }
  ~ScriptStickerEventReplayTest() override { CStickerSheetTable::Install(nullptr); }

  // The event's text without the tab before its command name.
  static std::u16string Line(const tCString& text) { return std::u16string(text.View().substr(1)); }

  CStickerSheetTable table;
  CStickerSheet sheet;
  // Runs as the member is initialised, after the base fixtures and the sheet exist and before the
  // constructor body places stickers on it. The new layer lies at index 1 and is made current,
  // which sticker transforms depend on.
  CStickerLayer* stickers = [this] {
    auto* layer = new CStickerLayer();
    layer->Resize(canvas.GetWidth(), canvas.GetHeight());
    Stack().GetLayers().Add(layer);
    Stack().RefreshLayerStates();
    Stack().SetCurrentIndex(Stack().GetLayerCount() - 1);
    return layer;
  }();
  std::vector<SStickerRef> deleted;
};

}  // namespace

TEST_F(ScriptStickerEventReplayTest, ATransformWrittenIsPlayedOnTheCurrentStickerLayerOnly) {
  XFormRecord record;
  record.scaleX = record.scaleY = 1.5f;
  record.rotation = 0.25f;
  record.offset = {70.5f, 40.25f};
  record.flipX = 1;
  const tCString text = StickerXFormEventText(1, record);
  // The written text is compared in full first, so a failure shows whether the writing or the
  // playing side has changed.
  EXPECT_EQ(std::u16string(text.View()),
            u"\tCommandID: StickerXForm\tIdx: 1\tScale: (1.5, 1.5)\tRot: 0.25\tOff: (70.5, 40.25)"
            u"\tMirH: YES\tMirV: NO");
  ASSERT_EQ(PlayEvent({Line(text)}), 0);
  const SStickerParams& moved = *stickers->GetStickerParams(1);
  EXPECT_EQ(moved.x, 70.5f);
  EXPECT_EQ(moved.y, 40.25f);
  EXPECT_EQ(moved.scale, 1.5f);
  // The written turn of 0.25 ends up as 0.75 on the sticker, a quarter turn the other way, brought
  // into 0..1.
  EXPECT_FLOAT_EQ(moved.rotation, 0.75f);
  EXPECT_EQ(moved.flipHorizontal, 1);
  EXPECT_EQ(moved.flipVertical, 0);
  // Played at twice the size, the position follows the painting.
  ASSERT_EQ(PlayEvent({Line(StickerXFormEventText(0, record))}, {2.0f, 2.0f}, "b.txt"), 0);
  // 70.5 * 2 = 141.
  EXPECT_EQ(stickers->GetStickerParams(0)->x, 141.0f);
  // An index the layer lacks is told of and skipped, and a paint layer
  // current is refused: neither changes a sticker.
  EXPECT_EQ(PlayEvent({Line(StickerXFormEventText(5, record))}, {1, 1}, "c.txt"), 0);
  EXPECT_EQ(boxes.boxes.size(), 1u);
  // Index 0 is the paint layer. The event carries no layer index and works on the current layer,
  // so this is enough to have it refused.
  Stack().SetCurrentIndex(0);
  record.offset = {5.0f, 5.0f};
  EXPECT_EQ(PlayEvent({Line(StickerXFormEventText(1, record))}, {1, 1}, "d.txt"), kResultBadParameter);
  EXPECT_EQ(stickers->GetStickerParams(1)->x, 70.5f);
  // A transform that is no number is refused, and nothing moves.
  Stack().SetCurrentIndex(1);
  EXPECT_EQ(PlayEvent({u"CommandID: StickerXForm\tIdx: 1\tScale: (1, 1)\tRot: 1e30*1e30"}, {1, 1},
                      "e.txt"),
            kResultBadParameter);
  EXPECT_FLOAT_EQ(stickers->GetStickerParams(1)->rotation, 0.75f);
}

TEST_F(ScriptStickerEventReplayTest, ADeletionWrittenIsSentWithItsLayerAndSticker) {
  const tCString text = StickerDeleteEventText(1, 0);
  EXPECT_EQ(std::u16string(text.View()), u"\tCommandID: StickerDelete\tLayerIdx: 1\tStickerIdx: 0");
  ASSERT_EQ(PlayEvent({Line(text)}), 0);
  ASSERT_EQ(deleted.size(), 1u);
  EXPECT_EQ(deleted[0].layerIndex, 1);
  EXPECT_EQ(deleted[0].stickerIndex, 0);
  EXPECT_EQ(PlayEvent({u"CommandID: StickerDelete\tLayerIdx: x"}, {1, 1}, "b.txt"), kResultBadParameter)
      << "a value that does not read is the event's error";
  // A sticker the layer lacks, and a layer that holds no stickers, are
  // told of and skipped.
  boxes.boxes.clear();
  // The first event names a sticker the layer lacks, the second a layer without stickers. Each
  // opens one box, and the single deletion from the start stays the only one sent.
  EXPECT_EQ(PlayEvent({Line(StickerDeleteEventText(1, 5))}, {1, 1}, "c.txt"), 0);
  EXPECT_EQ(PlayEvent({Line(StickerDeleteEventText(0, 0))}, {1, 1}, "d.txt"), 0);
  EXPECT_EQ(deleted.size(), 1u);
  EXPECT_EQ(boxes.boxes.size(), 2u);
}

// A placement as the recorder writes it is requested of the sticker
// manager with its sheet read back and its position mapped; a sticker layer
// is asked for only when the current layer is another kind.
TEST_F(ScriptStickerEventReplayTest, APlacementWrittenIsRequestedOnAStickerLayer) {
  uint8_t id[16];
  // Sixteen bytes, 0A followed by fifteen FF, which the event writes as 32 digits. The sheet query
  // below knows this id alone.
  std::fill(std::begin(id), std::end(id), uint8_t{0xFF});
  id[0] = 0x0A;
  std::vector<StickerPlacement> placed;
  auto earlier = backbone.answer;
  backbone.answer = [&, earlier](uint32_t code, tCCmdTarget* sender, int64_t payload, int set) {
    if (code == CStickerManager::kQuerySheetObject) {
      auto* lookup = PointerOf<StickerSheetLookup>(payload);
      // For another id the lookup is left without a sheet, which is how a sheet nobody has looks
      // to the event.
      if (std::equal(std::begin(id), std::end(id), lookup->sheetId)) lookup->sheet = &sheet;
      return 0;
    }
    if (code == CStickerManager::kMessagePlaceSticker)
      placed.push_back(*PointerOf<StickerPlacement>(payload));
    return earlier(code, sender, payload, set);
  };
  StickerPlacement request;
  request.stickerIndex = 1;
  request.x = 30.0f;
  request.y = 40.0f;
  request.scale = 0.5f;
  request.rotation = 0.25f;
  request.shadow = 0;
  const tCString text = StickerAddedEventText(request, id);
  const std::u16string written(text.View());
  EXPECT_EQ(written, u"\tCommandID: StickerAdded\tSheet ID: { 0AFFFFFFFFFFFFFFFFFFFFFFFFFFFFFF }"
                     u"\tIdx: 1\tLoc: (30, 40)\tScale: (0.5, 0.5)\tRot: 0.25\tShadow: NO");
  // Makes a faulty line from the written one by replacing the first match. The text to replace has
  // to occur, as replace throws on a position that was not found.
  const auto with = [&](std::u16string_view from, std::u16string_view to) {
    std::u16string line = written.substr(1);
    line.replace(line.find(from), from.size(), to);
    return line;
  };
  struct SCase {
    const char* name;
    std::u16string line;
    int paintLayerCurrent;
    tCPointF scale;
    int result;
    tCPointF at;  // x < 0: nothing placed
    int boxes;
  };
  // Cutting "0AFF" to "0AF" leaves 31 digits, and 0.5 * 1e39 exceeds the largest float, about
  // 3.4e38. These are errors of the event, whereas an unknown sheet is told of and passed over
  // with 0.
  const SCase cases[] = {
      {"on the current sticker layer", written.substr(1), 0, {1, 1}, 0, {30, 40}, 0},
      {"onto a paint layer at twice the size", written.substr(1), 1, {2, 2}, 0, {60, 80}, 0},
      {"with lower-case digits", with(u"0AFF", u"0aff"), 0, {1, 1}, 0, {30, 40}, 0},
      {"with a digit that is none", with(u"0AFF", u"0AFG"), 0, {1, 1}, kResultBadParameter, {-1, -1}, 1},
      {"with 31 digits", with(u"0AFF", u"0AF"), 0, {1, 1}, kResultBadParameter, {-1, -1}, 1},
      {"with a scale that is no number", with(u"(0.5, 0.5)", u"(0.5 * 1e39, 1)"), 0, {1, 1},
       kResultBadParameter, {-1, -1}, 1},
      {"of a sheet nobody has", with(u"0AFF", u"0BFF"), 1, {1, 1}, 0, {-1, -1}, 1},
  };
  for (const SCase& c : cases) {
    SCOPED_TRACE(c.name);
    placed.clear();
    boxes.boxes.clear();
    // Emptied for each case, so that the count of layer requests below belongs to this event
    // alone.
    backbone.messages.clear();
    Stack().SetCurrentIndex(c.paintLayerCurrent ? 0 : 1);
    EXPECT_EQ(PlayEvent({c.line}, c.scale, std::string(c.name) + ".txt"), c.result);
    EXPECT_EQ(static_cast<int>(boxes.boxes.size()), c.boxes);
    const bool layerAsked = std::count(backbone.messages.begin(), backbone.messages.end(),
                                       MessageLog::Message{CScriptManager::kMessageAddPaintLayer,
                                                           CLayerBase::kKindSticker}) == 1;
    if (c.at.x < 0) {
      EXPECT_TRUE(placed.empty());
      // A layer must not be requested for a placement that fails. The unknown sheet is played with
      // the paint layer current, so the sheet has to be looked up before the layer is asked for.
      EXPECT_FALSE(layerAsked);
      continue;
    }
    EXPECT_EQ(layerAsked, c.paintLayerCurrent != 0);
    ASSERT_EQ(placed.size(), 1u);
    EXPECT_TRUE(std::equal(std::begin(id), std::end(id), placed[0].sheetId));
    EXPECT_EQ(placed[0].stickerIndex, 1);
    // The place follows the scale, so (30, 40) is requested at (60, 80) when played at twice the
    // size.
    EXPECT_EQ(placed[0].x, c.at.x);
    EXPECT_EQ(placed[0].y, c.at.y);
    EXPECT_EQ(placed[0].scale, 0.5f) << "the playback scale leaves a sticker's size";
    EXPECT_EQ(placed[0].rotation, 0.25f);
    EXPECT_EQ(placed[0].shadow, 0);
  }
}
