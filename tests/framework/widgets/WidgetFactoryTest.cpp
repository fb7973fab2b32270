/*
 * Writes widget records into a resource file and has the factory build widgets from them, by type
 * code or by name alone. A test adds its records, then calls FinishFile or rewinds the file by
 * hand, and only after that creates widgets. Errors end up in the boxes, where Reported looks for
 * a text; empty boxes mean that nothing was reported. The factory's table ties a type code to a
 * creating function, a failure text and a chunk table, and the tests read that table, extend it
 * and use it to generate records.
 */
#include "framework/widgets/WidgetFactory.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <iterator>
#include <memory>
#include <string>

#include "framework/widgets/CoWidget.h"
#include "framework/widgets/FrameWidget.h"
#include "framework/widgets/ImWidget.h"
#include "framework/widgets/RoRectWidget.h"
#include "framework/widgets/ShadWidget.h"
#include "framework/widgets/TxWidget.h"
#include "framework/widgets/WidgetChunkTable.h"
#include "tests/framework/widgets/WidgetLoadTesting.h"

namespace {

using Widget = std::unique_ptr<CWidget>;

// A code that has no row in the table. A record can carry it, but the factory cannot make a widget
// from it.
constexpr int32_t kRichText = ChunkTag('r', 'i', 'w', 'g');

TEST(WidgetFactoryTable, TheToolkitsKindsAreMadeAndOthersAreNot) {
  for (int32_t code : {kWidgetTypePlain, kWidgetTypeComposite, kWidgetTypeImage, kWidgetTypeText,
                       kWidgetTypeFrame, kWidgetTypeShadow, kWidgetTypeRoundedRect}) {
    const SWidgetKind* kind = FindWidgetKind(code);
    ASSERT_NE(kind, nullptr) << code;
    EXPECT_NE(kind->createByName, nullptr);
  }
  // Made by code only, never listed as a child.
  EXPECT_EQ(FindWidgetKind(kRichText), nullptr);
  EXPECT_EQ(FindWidgetKind(ChunkTag('t', 'i', 'w', 'g')), nullptr);
  // The chunk is looked up from the image kind's table, and the search goes on through the tables
  // of its base classes.
  EXPECT_NE(FindWidgetChunk(*FindWidgetKind(kWidgetTypeImage)->chunks, ChunkTag('c', 'o', 'l', 'r')),
            nullptr)
      << "a class reads its base's chunks";
}

class WidgetFactoryTest : public WidgetLoadTest {};

// Answers every child with an error and does not take it, so the new widget is still the factory's
// to get rid of.
class CRefusingParent : public CWidget {
 public:
  int AddChild(CWidget*, int) override { return kResultOutOfMemory; }
};

// The two parents fail at different steps. For Rich the child's code has no row, so the matching
// record that follows is of no use. For Mixed the row exists, but a record is found by type and
// name together, and the only Img is an image; the failure text of the composite kind is reported.
// In both cases one bad child makes the whole load return null.
TEST_F(WidgetFactoryTest, ChildrenOfKindsTheFactoryDoesNotMakeFailTheLoad) {
  AddWidget(kWidgetTypePlain, 1, u"Rich", CWidgetBlock().Children({{u"Text", kRichText}}));
  AddWidget(kRichText, 2, u"Text", CWidgetBlock().Int("vsbl", 1));
  // A record of that name exists only under another type tag.
  AddWidget(kWidgetTypePlain, 3, u"Mixed", CWidgetBlock().Children({{u"Img", kWidgetTypeComposite}}));
  AddWidget(kWidgetTypeImage, 4, u"Img", CWidgetBlock().Int("vsbl", 1));
  FinishFile();
  struct Case {
    const char16_t* name;
    const char16_t* report;
  } cases[] = {
      {u"Rich", u"Unrecognised type in widget constructor."},
      {u"Mixed", u"Widget Constructor cowidget create failed."},
  };
  for (const Case& c : cases) {
    // Both cases end in the same hierarchy message, so the boxes are emptied first, or the second
    // case could pass on the first one's report.
    boxes.boxes.clear();
    EXPECT_EQ(CWidget::CreateFromResourceName(c.name, &file, nullptr), nullptr);
    EXPECT_TRUE(Reported(c.report));
    EXPECT_TRUE(Reported(u"Error constructing widget hierarchy."));
  }
}

TEST_F(WidgetFactoryTest, CreatingByTypeAddsTheWidgetInFrontOfItsParent) {
  AddWidget(kWidgetTypeComposite, 1, u"Panel", CWidgetBlock().Int("colr", 0xFF102030));
  FinishFile();
  CWidget parent;
  CWidget back;
  // This child is there first, so finding the panel at index 0 afterwards shows that it was put in
  // front and not at the back.
  ASSERT_EQ(parent.AddChild(&back, 0), 0);
  CWidget* panel = CreateWidgetByType(u"Panel", kWidgetTypeComposite, &parent, &file);
  ASSERT_NE(panel, nullptr);
  EXPECT_EQ(parent.GetChildAt(0), panel);
  EXPECT_EQ(static_cast<CCoWidget*>(panel)->GetColour(), 0xFF102030u);
  // This child is a local object that no parent may delete, so it leaves the list while both still
  // live. The panel stays with the parent.
  parent.DetachChild(&back, 0);
  // A parent that refuses the child leaves nothing behind.
  CRefusingParent refusing;
  EXPECT_EQ(CreateWidgetByType(u"Panel", kWidgetTypeComposite, &refusing, &file), nullptr);
  EXPECT_TRUE(Reported(u"Widget Constructor parent add failed."));
  EXPECT_EQ(CreateWidgetByType(u"", kWidgetTypeComposite, nullptr, &file), nullptr);
  EXPECT_TRUE(Reported(u"No res name in widget constructor."));
}

// The caller gives no type here, so the made object's type code and id can only come from the
// record found.
TEST_F(WidgetFactoryTest, CreatingByNameTakesTheKindFromTheRecord) {
  // A version is written ahead of the widgets, and the walk over the file must still find both
  // names behind it.
  writer.WriteVersion(1);
  AddWidget(kWidgetTypeImage, 7, u"First", CWidgetBlock().Float("xsiz", 4).Float("ysiz", 3));
  AddWidget(kWidgetTypeComposite, 8, u"Second", CWidgetBlock().Int("vsbl", 1));
  FinishFile();
  Widget first(CreateWidgetByName(u"First", &file));
  ASSERT_NE(first, nullptr);
  EXPECT_EQ(first->GetTypeCode(), kWidgetTypeImage);
  EXPECT_EQ(first->GetId(), 7);
  Widget second(CreateWidgetByName(u"Second", &file));
  ASSERT_NE(second, nullptr);
  EXPECT_EQ(second->GetTypeCode(), kWidgetTypeComposite);
  // Names compare exactly; no record of the name is no error.
  EXPECT_EQ(CreateWidgetByName(u"second", &file), nullptr);
  EXPECT_TRUE(boxes.boxes.empty());
}

// The sound record in front has another name, so the walk goes past it and meets the damaged one.
TEST_F(WidgetFactoryTest, CreatingByNameStopsAtADamagedRecord) {
  AddWidget(kWidgetTypePlain, 1, u"A", CWidgetBlock().Int("vsbl", 1));
  // A record whose length is negative would step the walk back for ever.
  const int32_t damaged[] = {kWidgetTypePlain, -12, 2};
  file.Write(damaged, sizeof damaged);
  // Rewinds by hand; this test does not call FinishFile.
  file.SeekToStart();
  EXPECT_EQ(CreateWidgetByName(u"Nowhere", &file), nullptr);
  EXPECT_TRUE(Reported(u"Widget construct input error"));
}

// A block of every chunk a kind's table lists, along its chain, each with a
// payload of its fields; only the chunks that name other records or make
// effects (which no kind can make yet) are left out.
CWidgetBlock EveryChunkOf(const SWidgetChunkTable& table) {
  const std::string skipped[] = {"imag", "imls", "txls", "font", "shad", "glow", "brde", "grdf", "ctot"};
  CWidgetBlock block;
  // Goes from the kind's own table to its base's and on until there is no base, so inherited
  // chunks are in the block too.
  for (const SWidgetChunkTable* level = &table; level; level = level->base) {
    for (const SWidgetChunkSpec& entry : level->chunks) {
      // Takes the tag's bytes from the highest down, which gives the four letters in reading
      // order, as the skipped list spells them.
      const std::string tag = {static_cast<char>(entry.tag >> 24), static_cast<char>(entry.tag >> 16),
                               static_cast<char>(entry.tag >> 8), static_cast<char>(entry.tag)};
      if (std::find(std::begin(skipped), std::end(skipped), tag) != std::end(skipped)) continue;
      block.Tag(tag);
      // The fields are a zero-terminated string with one letter per value: i and h write an int, f
      // a float and s a string. Another letter would add nothing to the payload.
      for (const char* field = entry.fields; *field; ++field) {
        if (*field == 'i' || *field == 'h') block.AddInt(0);
        if (*field == 'f') block.AddFloat(12.0f);
        // The usrd chunk gets a string of three parts split by bars; for the other string fields
        // one plain word does.
        if (*field == 's') block.AddString(tag == "usrd" ? u"0|int|1" : u"left");
      }
    }
  }
  return block;
}

// All records share one name and differ only in type, so each lookup depends on the code. A chunk
// added to a table is covered here without a change to the test, unless its tag is on the skipped
// list or it belongs to the text kind, which is not in this list.
TEST_F(WidgetFactoryTest, EveryChunkOfEachKindsTableIsReadByItsClass) {
  const int32_t kinds[] = {kWidgetTypePlain, kWidgetTypeComposite, kWidgetTypeImage,
                           kWidgetTypeFrame,  kWidgetTypeShadow,    kWidgetTypeRoundedRect};
  int id = 0;
  for (int32_t kind : kinds) AddWidget(kind, ++id, u"Every", EveryChunkOf(*FindWidgetKind(kind)->chunks));
  FinishFile();
  for (int32_t kind : kinds) {
    Widget widget(CreateWidgetByType(u"Every", kind, nullptr, &file));
    ASSERT_NE(widget, nullptr) << std::hex << kind;
    EXPECT_EQ(widget->GetTypeCode(), kind);
  }
  EXPECT_TRUE(boxes.boxes.empty());
}

// A kind that a library above the toolkit adds.
class CProbeWidget : public CCoWidget {
 public:
  // One constant serves the record, the table row and GetTypeCode, so the three cannot drift
  // apart.
  static constexpr int32_t kType = ChunkTag('p', 'r', 'w', 'g');
  int32_t GetTypeCode() const override { return kType; }
};

TEST_F(WidgetFactoryTest, RegisteredKindsAreMadeLikeTheToolkitsOwn) {
  // The row holds the code, a function that creates and loads the widget, the text to report when
  // that fails, and the chunk table. The probe adds no chunks, so it borrows its base's table.
  const SWidgetKind probe{CProbeWidget::kType,
                          [](const tCString& name, tCStream* stream) -> CWidget* {
                            return CreateLoadedWidget<CProbeWidget>(name, stream, nullptr);
                          },
                          u"Widget Constructor probe create failed.", &CCoWidget::DataChunks()};
  // A row without a creating function is refused, since there would be nothing to call for its
  // code.
  EXPECT_EQ(RegisterWidgetKind(SWidgetKind{probe.typeCode, nullptr, probe.failure, probe.chunks}),
            kResultBadParameter);
  ASSERT_EQ(RegisterWidgetKind(probe), 0);
  const size_t count = GetWidgetKinds().size();
  // Registering the code a second time succeeds, but must not add a second row. The test does not
  // take the row out again afterwards.
  ASSERT_EQ(RegisterWidgetKind(probe), 0);
  EXPECT_EQ(GetWidgetKinds().size(), count) << "a code is one row";
  AddWidget(CProbeWidget::kType, 1, u"Probe", CWidgetBlock().Int("colr", 0x80FF0000));
  FinishFile();
  Widget made(CreateWidgetByType(u"Probe", CProbeWidget::kType, nullptr, &file));
  ASSERT_NE(made, nullptr);
  EXPECT_EQ(made->GetTypeCode(), CProbeWidget::kType);
  // No record has this name, so creation fails and the text given in the probe's own row is
  // reported.
  EXPECT_EQ(CreateWidgetByType(u"Absent", CProbeWidget::kType, nullptr, &file), nullptr);
  EXPECT_TRUE(Reported(u"Widget Constructor probe create failed."));
}

}  // namespace
