/*
 * Feeds layout sources as text to the resource parser and compares what comes back. Accepted
 * sources are checked byte by byte, against blocks built with CWidgetBlock or against literal
 * strings, so a change of field order or width shows up here. Refused sources are checked by their
 * result and by an error text that names source and line. Parsing goes through one helper with a
 * fixture in place of the disk; the last test instead compiles sources into a memory file and
 * loads a widget back out of it.
 */
#include <gtest/gtest.h>

#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "framework/base/MemFile.h"
#include "framework/base/Result.h"
#include "framework/widgets/CoWidget.h"
#include "framework/widgets/WidgetBlockWriter.h"
#include "framework/widgets/WidgetFactory.h"
#include "resources/compiler/ResourceSource.h"
#include "resources/compiler/SourceCompiler.h"

// Layout sources: widget records of the factory's kinds, their chunks and
// children, and the images they name.

namespace {

// The eight-byte PNG signature followed by four arbitrary bytes, 12 in all. The parser accepts
// this as an image, so the tests need no real picture.
const std::string kPng = std::string("\x89PNG\r\n\x1A\n", 8) + "rest";

// Takes the place of the disk for image lines: a path without the .png ending fails to read, one
// ending in fake.png yields bytes of another format under a PNG name, and the others yield kPng.
bool ReadFixture(const std::string& path, std::string& bytes) {
  if (!path.ends_with(".png")) return false;
  bytes = path.ends_with("fake.png") ? "GIF89a" : kPng;
  return true;
}

// Returns the parser's own result code. Several tests hand in the same parsed and error again for
// a second source and then index records from 0, so they rely on a parse replacing what the former
// one left.
int Parse(const std::vector<tCSourceFile>& sources, tCResourceSource& parsed, std::string& error) {
  return ParseResourceSources(sources, parsed, error, ReadFixture);
}

// Records keep the order of their source lines, which is why the checks can index them: 0 is the
// pane, 3 the image.
TEST(WidgetSource, AWidgetsChunksAndChildrenMakeItsBlock) {
  tCResourceSource parsed;
  std::string error;
  ASSERT_EQ(Parse({{"pane.txt",
                    "version 1\n"
                    "cowg 1 \"Pane\"\nint colr 0xFF203040\nfloat xsiz 100\n"
                    "child \"Icon\" imwg\nchild \"Inner\" wdgt\n"
                    "imwg 2 \"Icon\"\nstring imag \"Dot\"\nint stim 1\n"
                    "wdgt 3 \"Inner\"\n"
                    "image 4 \"Dot\" dot.png\n"}},
                  parsed, error),
            kResultSuccess)
      << error;
  // An assertion and not an expectation, because the lines below index the records.
  ASSERT_EQ(parsed.records.size(), 4u);
  EXPECT_EQ(parsed.records[0].type, kWidgetTypeComposite);
  // The expected block lists the chunks in source order, with the children after them. A child is
  // stored by name and type tag, so the records it refers to may follow later in the source.
  const std::string expected = CWidgetBlock()
                                   .Int("colr", static_cast<int32_t>(0xFF203040))
                                   .Float("xsiz", 100)
                                   .Children({{u"Icon", ChunkTag('i', 'm', 'w', 'g')},
                                              {u"Inner", kWidgetTypePlain}})
                                   .Bytes();
  EXPECT_EQ(parsed.records[0].data, expected);
  // An image record is a four-byte length, low byte first, and then the file's bytes: 0x0C is 12,
  // the 8 signature bytes plus the 4 of "rest". The explicit length 4 keeps the zero bytes, at
  // which a plain literal would end.
  EXPECT_EQ(parsed.records[3].data, std::string("\x0C\0\0\0", 4) + kPng);
  // An empty text keeps its zero unit.
  ASSERT_EQ(Parse({{"", "version 1\ntxwg 1 \"L\"\nstring text \"\"\n"}}, parsed, error), 0) << error;
  EXPECT_EQ(parsed.records[0].data, CWidgetBlock().String("text", u"").Bytes());
  // Ten bytes: four for the tag, four between tag and text, and two for the zero unit, as text is
  // stored in 16-bit units.
  EXPECT_EQ(parsed.records[0].data.size(), 4u + 4u + 2u);
  ASSERT_EQ(Parse({{"pane.txt", "version 1\nwdgt 3 \"Inner\"\n"}}, parsed, error), 0) << error;
  // A widget without chunks still holds a first tag.
  EXPECT_EQ(parsed.records[0].data, CWidgetBlock().Int("autt", 0).Bytes());
}

// Covers the records whose layout is more than a tag with one value. The chunk lines here give
// their fields by position, so the order of the numbers in the source is the order of the fields
// in the block.
TEST(WidgetSource, ChunksOfSeveralFieldsImageListsAndGradients) {
  tCResourceSource parsed;
  std::string error;
  ASSERT_EQ(Parse({{"", "version 1\n"
                        "cowg 1 \"Shaded\"\nchunk shad 0 0xFF000000 2.5 1 2 128 0 0\n"
                        "chunk grdf 0 0.25 0 1 0.5 0.5 2 0xFFFF0000 0.0 0xFF0000FF 1.0 255 1\n"
                        "image 2 \"A\" a.png\nimage 3 \"B\" b.png\n"
                        "imlt 4 \"States\" shared\nitem \"A\"\nitem \"B\"\n"
                        "grad 5 \"Ramp\"\npoint 0xFF000000 0\npoint 0xFFFFFFFF 1\n"}},
                  parsed, error),
            kResultSuccess)
      << error;
  // Ints and floats are both written in the block's binary form, so the expected call must match
  // the field's type and not just its number: the radius 2.5 is a float, while the offsets 1 and 2
  // are ints.
  CWidgetBlock shaded;
  shaded.Tag("shad").AddInt(0).AddInt(static_cast<int32_t>(0xFF000000)).AddFloat(2.5f).AddInt(1)
      .AddInt(2).AddInt(128).AddInt(0).AddInt(0);
  // In the positional form the 2 after the centre is the number of points. Each point then adds a
  // colour and a position, and the last two ints follow the points, so a wrong count would shift
  // everything behind it.
  shaded.Tag("grdf").AddInt(0).AddFloat(0.25f).AddInt(0).AddInt(1).AddFloat(0.5f).AddFloat(0.5f)
      .AddInt(2).AddInt(static_cast<int32_t>(0xFFFF0000)).AddFloat(0.0f)
      .AddInt(static_cast<int32_t>(0xFF0000FF)).AddFloat(1.0f).AddInt(255).AddInt(1);
  EXPECT_EQ(parsed.records[0].data, shaded.Bytes());
  // Shared (not exclusive), two names each ended by a zero unit.
  EXPECT_EQ(parsed.records[3].data, std::string("\0\0\0\0\2\0\0\0A\0\0\0B\0\0\0", 16));
  const float one = 1.0f;
  // A gradient record is a count followed by a colour and a float position for each point. With
  // the low byte first, 0xFF000000 becomes 00 00 00 FF. The first position, 0.0, is four zero
  // bytes and fits in the literal; the second is appended from a float below, which gives 20 bytes
  // in all.
  std::string ramp = std::string("\2\0\0\0\0\0\0\xFF\0\0\0\0\xFF\xFF\xFF\xFF", 16);
  ramp += std::string(reinterpret_cast<const char*>(&one), 4);
  EXPECT_EQ(parsed.records[4].data, ramp);
}

// Fields given as name=value may stand in any order, yet must compile to the same bytes as the
// positional form. The shad line names them in reverse to prove that the names decide and not the
// places.
TEST(WidgetSource, EffectChunksFromNamedFieldsInAnyOrder) {
  tCResourceSource named, positional;
  std::string error;
  ASSERT_EQ(Parse({{"", "version 1\ncowg 1 \"Shaded\"\n"
                        "chunk shad overlay=0 clip=2 opacity=128 y=2 x=1 radius=2.5 colour=0xFF000000 layer=0\n"
                        "chunk grdf layer=0 angle=0.25 blend=0 kind=1 centreX=0.5 centreY=0.5 "
                        "point=0xFFFF0000,0.0 point=0xFF0000FF,1.0 opacity=255 overlay=1\n"
                        "chunk brde layer=1 top=1 left=2 right=3 bottom=4 topActive=1 leftActive=0 "
                        "rightActive=1 bottomActive=0 style=2 width=1.5 opacity=200 overlay=1\n"
                        "chunk ctot layer=0 colour=0 radius=1 x=1 y=1 opacity=255 overlay=2\n"}},
                  named, error),
            kResultSuccess)
      << error;
  // The same four chunks by position. The 2 ahead of the gradient's colours has no counterpart in
  // the named source, where the number of points follows from how often point= appears.
  ASSERT_EQ(Parse({{"", "version 1\ncowg 1 \"Shaded\"\nchunk shad 0 0xFF000000 2.5 1 2 128 2 0\n"
                        "chunk grdf 0 0.25 0 1 0.5 0.5 2 0xFFFF0000 0.0 0xFF0000FF 1.0 255 1\n"
                        "chunk brde 1 1 2 3 4 1 0 1 0 2 1.5 200 1\nchunk ctot 0 0 1 1 1 255 2\n"}},
                  positional, error),
            kResultSuccess)
      << error;
  EXPECT_EQ(named.records[0].data, positional.records[0].data);
  // A gradient may have no points of its own.
  ASSERT_EQ(Parse({{"", "version 1\ncowg 1 \"G\"\nchunk grdf layer=0 angle=0 blend=0 kind=0 centreX=0.5 "
                        "centreY=0.5 opacity=255 overlay=0\n"}},
                  named, error),
            kResultSuccess)
      << error;

  // Each line breaks one rule of the named form: a missing, repeated or unknown field, a value of
  // the wrong type, a bare value among named ones, and a malformed point.
  const struct {
    const char* line;
    const char* message;
  } refused[] = {
      {"chunk shad layer=0 colour=0 radius=1 x=1 y=1 opacity=1 clip=0", "the field overlay is missing"},
      {"chunk shad layer=0 layer=1 colour=0 radius=1 x=1 y=1 opacity=1 clip=0 overlay=0", "the field layer is given twice"},
      {"chunk shad layer=0 colour=0 radius=1 x=1 y=1 opacity=1 clip=0 overlay=0 blur=3", "no field is named blur"},
      {"chunk shad layer=0 colour=0 radius=soft x=1 y=1 opacity=1 clip=0 overlay=0", "the field radius holds a number"},
      {"chunk shad layer=0.5 colour=0 radius=1 x=1 y=1 opacity=1 clip=0 overlay=0", "the field layer holds an int"},
      {"chunk shad layer=0 colour=0 radius=1 x=1 y=1 opacity=1 clip=0 0", "every field is given as name=value"},
      {"chunk grdf layer=0 angle=0 blend=0 kind=0 centreX=0 centreY=0 point=red opacity=1 overlay=0",
       "a point is a colour and a position"},
  };
  for (const auto& c : refused) {
    tCResourceSource parsed;
    const std::string source = std::string("version 1\ncowg 1 \"P\"\n") + c.line + "\n";
    EXPECT_EQ(Parse({{"a.txt", source}}, parsed, error), kResultTextResourceParseFailed) << c.line;
    // The message is searched for anywhere in the error, since the text between the place and the
    // reason differs from chunk to chunk.
    EXPECT_NE(error.find(c.message), std::string::npos) << error;
    EXPECT_TRUE(error.starts_with("a.txt: line 3: the chunk ")) << error;
  }
}

TEST(WidgetSource, LayoutsThatCouldNotLoadAreRefusedWithTheirPlace) {
  struct Case {
    std::vector<tCSourceFile> sources;
    // The beginning of the expected error, place included. Some entries stop early and leave the
    // rest of the wording open.
    const char* message;
  } cases[] = {
      {{{"a.txt", "version 1\ncowg 1 \"P\"\nint imag 1\n"}},
       "a.txt: line 3: a cowg widget reads no chunk imag"},
      {{{"a.txt", "version 1\nwdgt 1 \"P\"\nint colr 1\n"}},
       "a.txt: line 3: a wdgt widget reads no chunk colr"},
      {{{"a.txt", "version 1\ncowg 1 \"P\"\nint shad 1\n"}},
       "a.txt: line 3: the chunk shad has several fields"},
      {{{"a.txt", "version 1\ncowg 1 \"P\"\nchunk shad 0 1 2.0\n"}},
       "a.txt: line 3: the chunk shad: an int field"},
      {{{"a.txt", "version 1\ncowg 1 \"P\"\nchild \"Q\" cowg\n"}},
       "a.txt: line 3: no widget record of the child's type is named \"Q\""},
      // A record of that name under another type is no such child.
      {{{"a.txt", "version 1\ncowg 1 \"P\"\nchild \"Q\" cowg\nwdgt 2 \"Q\"\n"}},
       "a.txt: line 3: no widget record"},
      {{{"a.txt", "version 1\ncowg 1 \"P\"\nchild \"Q\" riwg\n"}},
       "a.txt: line 3: the widget factory makes no widget of the child's type"},
      {{{"a.txt", "version 1\ncowg 1 \"P\"\nchild \"Q\" cowg\ncowg 2 \"Q\"\nchild \"P\" cowg\n"}},
       "a.txt: line 2: the hierarchy of \"P\" contains itself"},
      {{{"a.txt", "version 1\nwdgt 1 \"P\"\n"}, {"b.txt", "wdgt 2 \"P\"\n"}},
       "b.txt: line 1: a record of this kind has this id or name already (a.txt: line 2)"},
      {{{"a.txt", "version 1\nimwg 1 \"P\"\nstring imag \"Nowhere\"\n"}},
       "a.txt: line 3: no record of the file is named \"Nowhere\""},
      {{{"a.txt", "version 1\nimlt 1 \"L\"\nitem \"Nowhere\"\n"}},
       "a.txt: line 3: no record of the file is named \"Nowhere\""},
      {{{"a.txt", "version 1\nimage 1 \"I\" fake.png\n"}}, "a.txt: line 2: the image file fake.png is no PNG"},
      {{{"a.txt", "version 1\n"}, {"b.txt", "version 1\n"}}, "b.txt: line 1: the version is given twice"},
      {{{"a.txt", "version 1\ngrad 1 \"G\"\npoint 0 1.5\n"}}, "a.txt: line 3: a point's position"},
      // A backdrop's gradient and cursors, and a mask widget's 8-bit list.
      {{{"a.txt", "version 1\nbkdp 1 \"B\"\nstring grad \"Nowhere\"\n"}},
       "a.txt: line 3: no record of the file is named \"Nowhere\""},
      {{{"a.txt", "version 1\nbkdp 1 \"B\"\nstring curs \"Nowhere|1,2\"\n"}},
       "a.txt: line 3: no record of the file is named \"Nowhere\""},
      {{{"a.txt", "version 1\nimlt 1 \"L\"\nmkwg 2 \"M\"\nstring imls \"L\"\n"}},
       "a.txt: line 4: no record of the file is named \"L\""},
      // A menu entry stands for a command of the table or a value above it;
      // a first version's entry has none.
      {{{"a.txt", "version 2\nmenu 1 \"M\"\nitem \"Undo\" 0xB2DFA095\nitem \"Gone\" 12\n"}},
       "a.txt: line 4: a menu entry's value is no command and lies below the table"},
      {{{"a.txt", "version 2\nmenu 1 \"M\"\nitem \"Unknown\" 0xB2DFA0AF\n"}},
       "a.txt: line 3: a menu entry's value is no command"},
      {{{"a.txt", "version 1\nmenu 1 \"M\"\nitem \"Unvalued\"\n"}},
       "a.txt: line 3: a menu entry's value is no command"},
  };
  for (const Case& c : cases) {
    tCResourceSource parsed;
    std::string error;
    EXPECT_EQ(Parse(c.sources, parsed, error), kResultTextResourceParseFailed) << c.message;
    EXPECT_TRUE(error.starts_with(c.message)) << error;
  }
}

// Widget ids must be unique within a layout, meaning everything reachable through child lines from
// a widget that is nobody's child. Across layouts the same id may return, with the exception of
// the layouts' own ids.
TEST(WidgetSource, WidgetIdsRepeatOnlyBetweenLayouts) {
  // Two layouts with a button of the same id each, and a label both
  // buttons share.
  const std::string two =
      "version 1\n"
      "cowg 1 \"First\"\nchild \"First OK\" imwg\n"
      "cowg 2 \"Second\"\nchild \"Second OK\" imwg\n"
      "imwg 5 \"First OK\"\nchild \"Label\" txwg\n"
      "imwg 5 \"Second OK\"\nchild \"Label\" txwg\n"
      "txwg 6 \"Label\"\n";
  tCResourceSource parsed;
  std::string error;
  // Id 5 is used twice, but no layout reaches both buttons. The label is reached from both and is
  // still one record, so sharing it makes no duplicate.
  EXPECT_EQ(Parse({{"a.txt", two}}, parsed, error), kResultSuccess) << error;
  struct Case {
    const char* source;
    const char* message;
  } refused[] = {
      {"version 1\ncowg 1 \"P\"\nchild \"A\" wdgt\nchild \"B\" imwg\n"
       "wdgt 5 \"A\"\nimwg 5 \"B\"\n",
       "a.txt: line 6: the layout \"P\" holds another widget of id 5 (a.txt: line 5)"},
      // Deeper down the same.
      {"version 1\ncowg 1 \"P\"\nchild \"A\" wdgt\nwdgt 5 \"A\"\nchild \"B\" wdgt\n"
       "wdgt 5 \"B\"\n",
       "a.txt: line 6: the layout \"P\" holds another widget of id 5"},
      // A layout is loaded by its id.
      {"version 1\ncowg 1 \"P\"\ncowg 1 \"Q\"\n",
       "a.txt: line 3: a record of this kind has this id already, and the layout \"P\""},
      {"version 1\ncowg 1 \"P\"\nchild \"A\" cowg\ncowg 7 \"A\"\ncowg 7 \"Q\"\n",
       "a.txt: line 5: a record of this kind has this id already, and the layout \"Q\""},
  };
  for (const Case& c : refused) {
    EXPECT_EQ(Parse({{"a.txt", c.source}}, parsed, error), kResultTextResourceParseFailed)
        << c.message;
    EXPECT_TRUE(error.starts_with(c.message)) << error;
  }
}

// A mask widget around the field with id 130502 must have a fixed height of 24 or 30. Besides the
// wrong height 26, a source without any ysiz is refused, and so is the height 30 once yszr is set.
TEST(WidgetSource, ATextEditControlIs24Or30PixelsHigh) {
  struct Case {
    const char* height;
    int result;
  } cases[] = {
      {"float ysiz 24", kResultSuccess},
      {"float ysiz 30", kResultSuccess},
      {"float ysiz 26", kResultTextResourceParseFailed},
      {"int vsbl 1", kResultTextResourceParseFailed},
      {"float ysiz 30\nint yszr 1", kResultTextResourceParseFailed},
  };
  for (const Case& c : cases) {
    // The height line is placed under the mask widget, ahead of its child, so it belongs to that
    // widget and not to the field.
    const std::string source = std::string("version 1\nmkwg 1 \"Edit\"\n") + c.height +
                               "\nchild \"Field\" tewg\ntewg 130502 \"Field\"\n";
    tCResourceSource parsed;
    std::string error;
    EXPECT_EQ(Parse({{"a.txt", source}}, parsed, error), c.result) << c.height;
    if (c.result) {
      EXPECT_TRUE(error.starts_with("a.txt: line 2: the text edit control \"Edit\" is 24 or 30"))
          << error;
    }
  }
  // A mask widget holding another field is no text edit control.
  tCResourceSource parsed;
  std::string error;
  // With id 9 in place of 130502 the missing height is accepted.
  EXPECT_EQ(Parse({{"a.txt", "version 1\nmkwg 1 \"M\"\nchild \"F\" tewg\ntewg 9 \"F\"\n"}},
                  parsed, error),
            kResultSuccess)
      << error;
}

// The child line in the first source names a widget of the second, so names are resolved over all
// sources together. The version given in the first one covers both.
TEST(WidgetSource, SeveralSourcesCompileIntoOneFileWhoseWidgetsLoad) {
  tCMemFile out;
  std::string error;
  ASSERT_EQ(CompileSources({{"system.txt", "version 1\ncowg 1 \"Pane\"\nchild \"Row\" wdgt\n"},
                            {"row.txt", "wdgt 2 \"Row\"\nint vsbl 1\nfloat xsiz 5\n"}},
                           tEResourceOutput::kResourceFile, out, error),
            kResultSuccess)
      << error;
  // The compiled file is read back directly from memory. The widget returned belongs to the test,
  // hence the unique_ptr.
  std::unique_ptr<CWidget> pane(CreateWidgetByName(u"Pane", &out));
  ASSERT_NE(pane, nullptr);
  ASSERT_EQ(pane->GetChildCount(), 1);
  EXPECT_EQ(pane->GetChildAt(0)->GetName(), tCString(u"Row"));
  // Sources are joined for a resource file only: two tables of strings are refused as a bad
  // parameter.
  EXPECT_EQ(CompileSources({{"a.txt", "1\tA\tx\n"}, {"b.txt", "2\tB\ty\n"}},
                           tEResourceOutput::kStringFile, out, error),
            kResultBadParameter);
}

}  // namespace
