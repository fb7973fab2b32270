// The painting, layer, paper, tool preset and sticker events as the
// recorder writes them, line for line.
#include <string>
#include <vector>

#include "document/project/PaintingResizeRequest.h"
#include "framework/base/MemFile.h"
#include "framework/imaging/Image.h"
#include "paint/CanvasInfo.h"
#include "paint/LayerXFormState.h"
#include "paint/XFormRecord.h"
#include "tests/script/recorder/ScriptManagerTesting.h"

namespace {

constexpr char16_t kHead[] = u"Wait: 0.000s\tEvType: Command\tCommandID: ";

std::u16string Event(const std::u16string& fields) { return kHead + fields; }

// The data line of a block holding these bytes.
std::u16string DataLine(const std::string& bytes) {
  std::u16string line = u"\t\t\t\t";
  for (const char c : bytes) line += static_cast<char16_t>(0x2500 + static_cast<uint8_t>(c));
  return line;
}

void Fill(tCMemFile& file, const std::string& bytes) {
  file.Write(bytes.data(), static_cast<int>(bytes.size()));
}

class ScriptLayerEventsTest : public ScriptRecordingTest {};

// Reals that "%g" would cut short or write with an exponent come out as
// plain decimals the field readers take back unchanged.
TEST_F(ScriptLayerEventsTest, EachOneLineEventIsWrittenWithItsFields) {
  SPaintingResizeRequest resize;
  resize.width = 800;
  resize.height = 601;
  resize.resolution = 1234567.5f;
  resize.sizeUnit = 2;
  resize.resample = 0;
  resize.offsetX = -3;
  resize.offsetY = 5;
  resize.mode = 1;
  ASSERT_EQ(manager->RecordPaintingResize(resize), 0);
  ASSERT_EQ(manager->RecordExportLayer(-1, u"C:\\art\\say \"hi\".png", 1), 0);
  manager->RecordTextLayerAutoAdded(3);
  manager->RecordLayerName(2, u"tab\there \"q\"");
  manager->RecordLayerName(0, u"");
  SLayerXFormState state;
  state.scaleX = 1e-05f;
  state.scaleY = 1234567.5f;
  state.angle = 0.25f;
  state.offsetX = -12.5f;
  state.offsetY = 3.0f;
  state.flipX = 1;
  state.mode = 1;
  manager->RecordLayerXForm(-1, state);
  XFormRecord sticker;
  sticker.scaleX = 0.5f;
  sticker.scaleY = 0.5f;
  sticker.rotation = -0.25f;
  sticker.offset = {100.5f, 20.0f};
  sticker.flipY = 1;
  manager->RecordStickerXForm(4, sticker);
  manager->RecordStickerDelete(1, 0);
  EXPECT_EQ(Lines(),
            (std::vector<std::u16string>{
                Event(u"PaintingResize\tWidth: 800\tHeight: 601\tDPI: 1234567.5\tUnits: 2"
                      u"\tStretch: NO\tStretchType: 1\tOff: (-3, 5)"),
                Event(u"ExportLayer\tIdx: -1\tChannels: YES\tPath: \"C:\\art\\say \"hi\".png\""),
                Event(u"TextLayerAutoAdded\tIdx: 3"),
                Event(u"LayerName\tIdx: 2\tName: \"tab\\there \\\"q\\\"\""),
                Event(u"LayerName\tIdx: 0\tName: \"\""),
                Event(u"LayerXForm\tIdx: -1\tScale: (0.00001, 1234567.5)\tRot: 0.25"
                      u"\tOff: (-12.5, 3)\tMirH: YES\tMirV: NO\tRas: YES"),
                Event(u"StickerXForm\tIdx: 4\tScale: (0.5, 0.5)\tRot: -0.25\tOff: (100.5, 20)"
                      u"\tMirH: NO\tMirV: YES"),
                Event(u"StickerDelete\tLayerIdx: 1\tStickerIdx: 0"),
            }));
  // The canvas tells of an added text layer in every mode.
  manager->SetMode(kScriptRecordingPaused);
  manager->RecordTextLayerAutoAdded(4);
  EXPECT_EQ(Lines().size(), 8u);
}

// The import's picture and the preset's settings follow as blocks; the
// text layer's RTF, braces and all, stands on lines of its own.
TEST_F(ScriptLayerEventsTest, EventsWithDataCarryItBetweenTheirHeadAndClosingLine) {
  tCMemFile picture;
  Fill(picture, "PNGab");
  picture.SetPosition(3);
  ASSERT_EQ(manager->RecordImportLayer(2, &picture, u"Lay\"er"), 0);
  EXPECT_EQ(picture.GetPosition(), 3) << "the caller's stream is where it was";
  std::u16string rtf = u"{\\rtf1 a\\}b {\\b c}}\r\n";
  rtf += u'\0';
  tCMemFile wide;
  wide.Write(rtf.data(), static_cast<int>(2 * rtf.size()));
  manager->RecordTextLayer(1, {10.5f, -2.0f}, 0.125f, &wide);
  tCMemFile settings;
  Fill(settings, "\x01\x02");
  ASSERT_EQ(manager->RecordToolPreset(4916, u"Watercolor", &settings), 0);
  EXPECT_EQ(Lines(),
            (std::vector<std::u16string>{
                Event(u"ImportLayer\tIdx: 2\tName: \"Lay\"er\"\tImage: {"),
                DataLine("PNGab"),
                u"    }    // End of layer image binary data.",
                Event(u"TextLayer\tIdx: 1\tLoc: (10.5, -2)\tRot: 0.125\tText: {"),
                u"{\\rtf1 a\\}b {\\b c}}",
                u"    }    // End of text layer text.",
                Event(u"ToolPreset\tToolID: 4916 (Watercolor)\tTool Data: {"),
                DataLine("\x01\x02"),
                u"    }    // End of tool preset binary data.",
            }));
}

// Without the grain flag nothing is said of the grain; with it, either the
// loss of the grain or the new grain as a PNG block.
TEST_F(ScriptLayerEventsTest, APaperChangeSaysWhatBecameOfTheGrain) {
  CCanvasInfo paper;
  paper.colour = 0xFFFFFFFAu;
  paper.opacity = 128;
  paper.grainScale = 1e-05f;
  paper.grainDepth = -1.0f;
  paper.shine = 0.5f;
  paper.reflect = 0.0f;
  manager->RecordPaperChange(-1, &paper, 0);
  paper.opacity = 255;
  manager->RecordPaperChange(2, &paper, 1);
  CImage8 grain(4, 4);
  paper.grainImage = &grain;
  manager->RecordPaperChange(0, &paper, 1);
  const std::vector<std::u16string> lines = Lines();
  ASSERT_GE(lines.size(), 5u);
  const std::u16string values = u"\tScale: 0.00001\tDepth: -1\tShine: 0.5\tReflect: 0";
  EXPECT_EQ(lines[0], Event(u"PaperChange\tIdx: -1\tColour: 0x0FFFFFFFA\tOpac: 0.5019608" + values));
  EXPECT_EQ(lines[1],
            Event(u"PaperChange\tIdx: 2\tColour: 0x0FFFFFFFA\tOpac: 1" + values + u"\tNoGrain: YES"));
  EXPECT_EQ(lines[2],
            Event(u"PaperChange\tIdx: 0\tColour: 0x0FFFFFFFA\tOpac: 1" + values +
                  u"\tGrain Image: {"));
  // The PNG signature opens the block.
  EXPECT_EQ(lines[3].substr(0, 8), DataLine("\x89PNG"));
  EXPECT_EQ(lines.back(), u"    }    // End of paper texture image binary data.");
}

TEST_F(ScriptLayerEventsTest, ADroppedImportIsCutBackOnlyWhenNothingFollowedIt) {
  manager->RecordTextLayerAutoAdded(0);
  tCMemFile picture;
  Fill(picture, "img");
  ASSERT_EQ(manager->RecordImportLayer(0, &picture, u"x"), 0);
  manager->RecordLayerXForm(1, SLayerXFormState());
  manager->MarkDroppableEventEnd();
  EXPECT_EQ(manager->DropLastEvent(), 0);
  EXPECT_EQ(Lines(), (std::vector<std::u16string>{Event(u"TextLayerAutoAdded\tIdx: 0")}));

  ASSERT_EQ(manager->RecordImportLayer(0, &picture, u"y"), 0);
  manager->RecordLayerXForm(1, SLayerXFormState());
  manager->MarkDroppableEventEnd();
  manager->RecordLayerName(1, u"later");
  EXPECT_EQ(manager->DropLastEvent(), 0);
  const std::vector<std::u16string> kept = Lines();
  ASSERT_EQ(kept.size(), 6u) << "a later line keeps the import";
  EXPECT_EQ(kept.back(), Event(u"LayerName\tIdx: 1\tName: \"later\""));
  // The marks are gone: a second drop cuts nothing.
  EXPECT_EQ(manager->DropLastEvent(), 0);
  EXPECT_EQ(Lines().size(), 6u);

  // A pasted layer's transform, with no import of its own, goes alone: the
  // placed import before it and the name after that stay.
  ASSERT_EQ(manager->RecordImportLayer(0, &picture, u"z"), 0);
  manager->RecordLayerXForm(1, SLayerXFormState());
  manager->MarkDroppableEventEnd();
  manager->RecordLayerName(1, u"kept");
  const size_t placed = Lines().size();
  manager->RecordLayerXForm(2, SLayerXFormState());
  manager->MarkDroppableEventEnd();
  EXPECT_EQ(manager->DropLastEvent(), 0);
  ASSERT_EQ(Lines().size(), placed);
  EXPECT_EQ(Lines().back(), Event(u"LayerName\tIdx: 1\tName: \"kept\""));
}

}  // namespace
