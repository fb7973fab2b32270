// Text layers through layered PSD files: exported as type-tool blocks,
// reopened as editable text layers, an unedited one written back with the
// block its file carried.
#include <gtest/gtest.h>

#include <stdlib.h>

#include <cmath>
#include <cstdio>
#include <filesystem>
#include <string>
#include <vector>

#include "document/PaintingCommands.h"
#include "document/PsdLayeredRead.h"
#include "framework/base/Result.h"
#include "paint/layers/LayerCreators.h"
#include "paint/textlayer/TextLayer.h"
#include "tests/document/PsdLayeredFiles.h"
#include "tests/document/PsdLayeredTesting.h"
#include "tests/document/PsdTypeToolFiles.h"
#include "tests/framework/text/widgets/RichTextWidgetTesting.h"

namespace {

using namespace psd_testing;

// Rotations are counted in turns, so 30 degrees is about 0.0833.
constexpr float kThirtyDegrees = 30.0f / 360.0f;

// Builds a text with one style and one run, both added before any test changes it. The face name
// is given as the default face and again as a font entry.
CRichText BoxText(const std::u16string& chars, int alignment) {
  CRichText text;
  text.SetDefaultFontFace(u"Box");
  text.AppendText(Text(chars));
  SRichFontEntry entry;
  entry.name.Assign(u"Box");
  text.AddFontEntry(entry);
  CRichText::CCharProp style;
  style.size = 10.0f;
  style.colour = 0xFF204080u;
  text.AppendStyle(style, 0);
  SRichRun run;
  run.alignment = alignment;
  text.AppendRun(run, 0);
  return text;
}

// The type-tool blocks of a file, in record order.
std::vector<std::string> TypeBlocks(const std::vector<uint8_t>& file) {
  const std::string all(file.begin(), file.end());
  std::vector<std::string> blocks;
  // The search resumes one byte further on, not behind the block, and the key test drops the other
  // places where the signature occurs.
  for (size_t at = all.find("8BIM"); at != std::string::npos; at = all.find("8BIM", at + 1)) {
    const std::string key = all.substr(at + 4, 4);
    if (key != "tySh" && key != "TySh") continue;
    // The 12 bytes are signature, key and length, 4 each. The length at offset 8 counts the data
    // alone, so the string compares directly with what psd_type::Block builds.
    blocks.push_back(all.substr(at, 12 + U32At(file, at + 8)));
  }
  return blocks;
}

// Text layers are made through a creator registered by kind, which both AddText and the reopening
// of a file rely on. The registration is not held by the fixture, so TearDown has to take it back,
// in the reverse order of SetUp.
class PsdTextLayerRoundTripTest : public RichTextWidgetTest {
 protected:
  void SetUp() override {
    RichTextWidgetTest::SetUp();
    RegisterTextLayerCreator();
  }
  void TearDown() override {
    RegisterLayerCreator(CLayerBase::kKindText, nullptr);
    RichTextWidgetTest::TearDown();
  }

  CTextLayer* AddText(CFakePaintingHost& host, const CRichText& text, tCPointF placement,
                      float rotation) {
    // The cast gives null both when no layer was made and when it is of another kind. EXPECT_NE
    // does not leave the function, hence the explicit return.
    auto* layer = dynamic_cast<CTextLayer*>(AddOnTop(host, CLayerBase::kKindText, u"Words"));
    EXPECT_NE(layer, nullptr);
    if (!layer) return nullptr;
    EXPECT_EQ(layer->SetTextAndPlacement(text, placement, rotation), 0);
    // The text must be set before this, since the rendering draws what the layer holds at that
    // moment, here over the whole painting.
    EXPECT_EQ(layer->RenderIntoPaint({0, 0, host.width, host.height}, 0, 0), 0);
    return layer;
  }

  // A paint layer and two texts, the second turned by 30 degrees, two
  // paragraphs, the second word bold.
  void Paint(CFakePaintingHost& host) {
    ASSERT_EQ(host.StartPainting(220, 120), 0);
    SetPaperOpacity(host.layers, 0);
    Fill(PaintAt(host.layers, 0), {0, 0, 220, 120}, 0xFFE0D0C0u, 100);
    AddText(host, BoxText(u"Plain words", 0), {-30.0f, -25.0f}, 0.0f);
    CRichText turned = BoxText(u"Turned\nBold here", 1);
    // "Turned" takes the indices 0 to 5 and the line break 6, so 7 to 10 are the letters of
    // "Bold". Weight and size both change there, which gives the round trip several style runs to
    // keep.
    ASSERT_EQ(turned.SetStyleFlag(1, 1, 7, 10), 0);
    ASSERT_EQ(turned.SetFontSize(20.0f, 7, 10), 0);
    AddText(host, turned, {25.0f, 20.0f}, kThirtyDegrees);
  }

  // The stream ends with this call, so whatever the layers keep from the file, such as its text
  // block, must not refer to it.
  int Open(CFakePaintingHost& host, const std::vector<uint8_t>& bytes) {
    tCMemFile stream;
    FillFrom(stream, bytes);
    return PsdReadLayeredPainting(&stream, &host);
  }
};

TEST_F(PsdTextLayerRoundTripTest, ExportedTextsReopenAsTheSameEditableTexts) {
  CFakePaintingHost painter;
  Paint(painter);
  // Starts at -1, so the 0 expected below has to come from the writer.
  int asPixels = -1;
  const std::vector<uint8_t> file = Exported(painter, nullptr);
  tCMemFile again;
  ASSERT_EQ(PsdWriteLayeredPainting(&again, &painter, &asPixels), 0);
  EXPECT_EQ(asPixels, 0);
  // Each text in both forms, the descriptor form first.
  const std::vector<std::string> blocks = TypeBlocks(file);
  // Two texts in two forms each. The blocks of text layer 1 are 0 and 1, those of layer 2 are 2
  // and 3.
  ASSERT_EQ(blocks.size(), 4u);
  for (size_t b = 0; b < blocks.size(); ++b)
    EXPECT_EQ(blocks[b].substr(4, 4), b % 2 ? "tySh" : "TySh") << b;

  CFakePaintingHost reader;
  ASSERT_EQ(Open(reader, file), 0);
  ASSERT_EQ(reader.layers.GetLayerCount(), 3);
  EXPECT_EQ(reader.layers.GetLayer(0)->GetKind(), CLayerBase::kKindPaint);
  for (int i = 1; i <= 2; ++i) {
    auto* wrote = dynamic_cast<CTextLayer*>(painter.layers.GetLayer(i));
    // A text that came back only as pixels would be a layer of another kind and give null here.
    auto* read = dynamic_cast<CTextLayer*>(reader.layers.GetLayer(i));
    ASSERT_NE(read, nullptr) << i;
    EXPECT_EQ(read->GetName(), tCString(u"Words"));
    const CRichText& a = wrote->GetWidget().GetRichText();
    const CRichText& b = read->GetWidget().GetRichText();
    // The second text has a line break, which must come back as the same character although the
    // file stores it as a carriage return.
    EXPECT_EQ(std::u16string(b.text.View()), std::u16string(a.text.View())) << i;
    // Asserted, not expected, because the loop below indexes both lists by the painter's count.
    ASSERT_EQ(b.styles.GetCount(), a.styles.GetCount()) << i;
    for (int s = 0; s < a.styles.GetCount(); ++s) {
      EXPECT_TRUE(b.styles[s].SameAttributes(a.styles[s])) << i << " style " << s;
      EXPECT_EQ(b.styles[s].start, a.styles[s].start) << i << " style " << s;
    }
    ASSERT_GE(b.runs.GetCount(), 1);
    EXPECT_EQ(b.runs[0].alignment, a.runs[0].alignment) << i;
    // Compared with a tolerance because the file holds an anchor point and a transform, from which
    // the placement is worked out again. For the rotation, 1e-4 of a turn is 0.036 degrees.
    EXPECT_NEAR(read->GetTextPlacement().x, wrote->GetTextPlacement().x, 0.01) << i;
    EXPECT_NEAR(read->GetTextPlacement().y, wrote->GetTextPlacement().y, 0.01) << i;
    EXPECT_NEAR(read->GetTextRotation(), wrote->GetTextRotation(), 1e-4) << i;
    // The file's pixels show until the text is edited.
    EXPECT_EQ(CellAt(read, 5, 5).colour, CellAt(wrote, 5, 5).colour);
  }
}

TEST_F(PsdTextLayerRoundTripTest, AnUneditedTextIsWrittenBackWithItsBlockAndAnEditedOneAnew) {
  CFakePaintingHost painter;
  Paint(painter);
  const std::vector<uint8_t> first = Exported(painter);
  const std::vector<std::string> blocks = TypeBlocks(first);
  ASSERT_EQ(blocks.size(), 4u);
  struct SCase {
    const char* name;
    // Null stands for the unedited case, and the checks below use that to tell which outcome to
    // expect.
    void (*edit)(CTextLayer* layer);
  };
  // Each edit changes one thing only: the characters, the colour, the position or the angle. Any
  // one of them must be enough to drop the kept block, since it would no longer describe the
  // layer.
  const SCase cases[] = {
      {"unedited", nullptr},
      {"text edited", [](CTextLayer* l) { l->SetText(BoxText(u"Other words", 0)); }},
      {"restyled",
       [](CTextLayer* l) {
         // This is a copy, so the layer learns of the new colour only through SetText.
         CRichText text = l->GetWidget().GetRichText();
         text.SetColour(0xFF00FF00u, 0, 2);
         l->SetText(text);
       }},
      {"moved", [](CTextLayer* l) { l->SetPlacement(l->GetTextPlacement() + tCPointF(3, 0), 0); }},
      {"turned", [](CTextLayer* l) { l->SetPlacement(l->GetTextPlacement(), 0.125f); }},
  };
  for (const SCase& c : cases) {
    // A fresh host for each case, so that no edit carries over into the next.
    CFakePaintingHost reader;
    ASSERT_EQ(Open(reader, first), 0) << c.name;
    auto* plain = dynamic_cast<CTextLayer*>(reader.layers.GetLayer(1));
    ASSERT_NE(plain, nullptr);
    // Without a kept block at the start, the check after the edit would prove nothing for the
    // edited cases.
    ASSERT_NE(plain->GetKeptPsdBlock(), nullptr) << c.name;
    if (c.edit) c.edit(plain);
    EXPECT_EQ(plain->GetKeptPsdBlock() != nullptr, c.edit == nullptr) << c.name;
    const std::vector<std::string> second = TypeBlocks(Exported(reader));
    ASSERT_EQ(second.size(), 4u) << c.name;
    // Both forms are compared, and equality must hold exactly when there was no edit: a block left
    // stale and one rebuilt needlessly both fail.
    EXPECT_EQ(second[0] == blocks[0], c.edit == nullptr) << c.name;
    EXPECT_EQ(second[1] == blocks[1], c.edit == nullptr) << c.name;
    EXPECT_EQ(second[2], blocks[2]) << c.name << ": the other text stays as it came";
    EXPECT_EQ(second[3], blocks[3]) << c.name << ": the other text stays as it came";
  }
}

// A file's own 'TySh' text, with engine data, opens as a text layer and is
// written back as it came; without pixels of its own it shows the text as
// drawn here.
TEST_F(PsdTextLayerRoundTripTest, AFilesDescriptorTextOpensAsTextAndGoesBackAsItCame) {
  psd_engine::SEngineText engine;
  // Eleven characters and the closing carriage return make the 12 that both run lengths state. The
  // return belongs to the engine data and is gone from the text read back.
  engine.text = u"Their words\r";
  // The colour components begin with alpha: 0.2, 0.4 and 0.6 of 255 are 0x33, 0x66 and 0x99, hence
  // 0xFF336699 below.
  engine.styles = {{.size = 10.0, .bold = true, .colour = "1.0 0.2 0.4 0.6", .length = 12}};
  engine.paragraphs = {{.justification = 2, .length = 12}};
  const std::string block =
      psd_type::Block("TySh", psd_type::TySh({.turns = 0.25, .tx = 90.0, .ty = 40.0},
                                             psd_engine::EngineData(engine)));
  psd_files::File file{.width = 160, .height = 90};
  psd_files::Record record{.bottom = 90, .right = 160};
  // Channel -1 is the transparency, zero everywhere, while the colour channels are filled. Ink
  // found in the layer later can therefore not come from the file's pixels.
  record.channels = {psd_files::Raw(-1, 160, 90, 0x00), psd_files::Raw(0, 160, 90, 0x11),
                     psd_files::Raw(1, 160, 90, 0x22), psd_files::Raw(2, 160, 90, 0x33)};
  record.name = "Their text";
  record.blocks = block;
  file.records = {record};
  const std::string bytes = psd_files::Bytes(file);
  CFakePaintingHost reader;
  ASSERT_EQ(Open(reader, std::vector<uint8_t>(bytes.begin(), bytes.end())), 0);
  auto* text = dynamic_cast<CTextLayer*>(reader.layers.GetLayer(0));
  ASSERT_NE(text, nullptr);
  EXPECT_EQ(text->GetName(), tCString(u"Their text"));
  const CRichText& rich = text->GetWidget().GetRichText();
  EXPECT_EQ(std::u16string(rich.text.View()), u"Their words");
  ASSERT_GE(rich.styles.GetCount(), 1);
  EXPECT_EQ(rich.styles[0].bold, 1);
  EXPECT_EQ(rich.styles[0].colour, 0xFF336699u);
  EXPECT_NEAR(text->GetTextRotation(), 0.25f, 1e-4);
  const tCPointF anchor = text->GetPsdAnchor();
  EXPECT_NEAR(anchor.x, 90.0f, 0.01f);
  EXPECT_NEAR(anchor.y, 40.0f, 0.01f);
  // Its pixels in the file are transparent: the layer shows the text drawn.
  int ink = 0;
  // The top byte of a cell's colour is its opacity, so this counts the cells that are not fully
  // transparent.
  for (int y = 0; y < 90; ++y)
    for (int x = 0; x < 160; ++x) ink += (CellAt(text, x, y).colour >> 24) != 0;
  EXPECT_GT(ink, 20);
  const std::vector<std::string> written = TypeBlocks(Exported(reader));
  // The file carried the 'TySh' form alone, so one block goes back, not the pair written for a
  // text made here.
  ASSERT_EQ(written.size(), 1u);
  EXPECT_EQ(written[0], block);
}

// A text of more style runs than a type-tool block counts is saved as its
// pixels alone, and the save says so.
TEST_F(PsdTextLayerRoundTripTest, ATextTooLongForTheBlockIsSavedAsPixelsAndSaidSo) {
  CFakePaintingHost painter;
  ASSERT_EQ(painter.StartPainting(120, 60), 0);
  SetPaperOpacity(painter.layers, 0);
  // The style count of a 'tySh' block is a 16-bit field and ends at 65535, which 70000 runs
  // exceed.
  CRichText many = BoxText(std::u16string(70000, u'x'), 0);
  // Starts at 1 because BoxText already supplied the style of character 0.
  for (int s = 1; s < 70000; ++s) {
    CRichText::CCharProp style = many.styles[0];
    style.start = s;
    // Neighbours alternate between 10 and 11, so no two adjoining runs are alike and could be
    // taken as one.
    style.size = s % 2 ? 11.0f : 10.0f;
    ASSERT_EQ(many.AppendStyle(style, 0), 0);
  }
  AddText(painter, many, {0.0f, 0.0f}, 0.0f);
  AddText(painter, BoxText(u"Short", 0), {0.0f, 10.0f}, 0.0f);
  // Makes sure that the layer kept all the runs, or the save would never meet the limit.
  ASSERT_EQ(dynamic_cast<CTextLayer*>(painter.layers.GetLayer(1))->GetWidget().GetRichText().styles.GetCount(), 70000);
  // A writable array, because mkdtemp replaces the X characters in place.
  char folder[] = "/tmp/psd-long-XXXXXX";
  ASSERT_NE(mkdtemp(folder), nullptr);
  const std::string path = std::string(folder) + "/long.psd";
  tCString widePath;
  widePath.AssignNarrow(path.c_str());
  ASSERT_EQ(SavePainting(&painter, psd_testing::Text(u"Long"), widePath, kPsdFileType), 0);
  EXPECT_EQ(painter.skipped, std::vector<tCString>{psd_testing::Text(
                                 u"Text layer too long for a PSD text (saved as pixels)\n")});
  // The file has to be read before its folder is removed.
  const std::vector<uint8_t> file = ReadFile(path);
  std::filesystem::remove_all(folder);
  const std::vector<std::string> blocks = TypeBlocks(file);
  ASSERT_EQ(blocks.size(), 2u) << "the short text goes as text";
  // "Short" as big-endian 16-bit units is 10 bytes. The length is given because the text begins
  // with a zero byte, where a plain C string would end.
  EXPECT_NE(blocks[0].find(std::string("\0S\0h\0o\0r\0t", 10)), std::string::npos);
  CFakePaintingHost reader;
  ASSERT_EQ(Open(reader, file), 0);
  // The long text is not lost: it is still the second of three layers, now a paint layer.
  ASSERT_EQ(reader.layers.GetLayerCount(), 3);
  EXPECT_EQ(reader.layers.GetLayer(1)->GetKind(), CLayerBase::kKindPaint);
  EXPECT_EQ(reader.layers.GetLayer(2)->GetKind(), CLayerBase::kKindText);
}

// psd-tools, another program's reader (installed by scripts/install-deps),
// lists our text layers as type layers with their text.
TEST_F(PsdTextLayerRoundTripTest, AnotherReaderListsOurTextLayersWithTheirText) {
  CFakePaintingHost painter;
  Paint(painter);
  char folder[] = "/tmp/psd-text-XXXXXX";
  ASSERT_NE(mkdtemp(folder), nullptr);
  const std::string file = std::string(folder) + "/texts.psd";
  WriteFile(file, Exported(painter));
  // Prints one line for each layer: kind, name, quoted text and position. The last two entries of
  // the transform are its translation, and a layer without text gets a dash instead.
  const std::string script =
      "import sys\nfrom psd_tools import PSDImage\n"
      "for layer in PSDImage.open(sys.argv[1]).descendants():\n"
      "    text = layer.text if layer.kind == 'type' else ''\n"
      "    place = '(%.1f, %.1f)' % tuple(layer.transform[4:]) if text else '-'\n"
      "    print(layer.kind, layer.name.strip() or '-', repr(text), place)\n";
  WriteFile(std::string(folder) + "/list.py", std::vector<uint8_t>(script.begin(), script.end()));
  std::string output;
  // Error output is dropped to keep it out of the comparison, so a script that fails shows only in
  // the exit status checked after the loop.
  FILE* pipe = popen(("/usr/bin/python3 " + std::string(folder) + "/list.py " + file + " 2>/dev/null").c_str(), "r");
  ASSERT_NE(pipe, nullptr);
  char buffer[4096];
  while (size_t read = fread(buffer, 1, sizeof buffer, pipe)) output.append(buffer, read);
  EXPECT_EQ(pclose(pipe), 0) << output;
  // Only after pclose, which waits for the script that reads these files.
  std::filesystem::remove_all(folder);
  auto* plain = dynamic_cast<CTextLayer*>(painter.layers.GetLayer(1));
  auto* turned = dynamic_cast<CTextLayer*>(painter.layers.GetLayer(2));
  // Formats the anchor to one decimal exactly as the script does, so that the two can be compared
  // as strings.
  const auto place = [](CTextLayer* layer) {
    char text[64];
    std::snprintf(text, sizeof text, "(%.1f, %.1f)", layer->GetPsdAnchor().x, layer->GetPsdAnchor().y);
    return std::string(text);
  };
  // The layers are listed from the bottom up. Python's repr adds the quotes and spells the
  // carriage return as a backslash and an r, hence the doubled backslash.
  EXPECT_EQ(output, "pixel - '' -\ntype Words 'Plain words' " + place(plain) +
                        "\ntype Words 'Turned\\rBold here' " + place(turned) + "\n");
}

}  // namespace
