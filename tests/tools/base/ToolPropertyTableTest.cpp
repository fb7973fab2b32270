/*
 * Checks a tool that describes its properties as a table of rows and leaves listing, reading and
 * writing to CToolBase. CGritTool supplies the rows, and the tests reach them both directly and
 * through property messages. Writing a property calls the rebuild function its row names, if there
 * is one, and a row's condition affects whether it is listed but not whether it can be read or
 * written.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/headless/HeadlessPlatform.h"
#include "tools/base/ToolPropertyTable.h"

namespace {

// A tool as a new one is added: its class and its rows, nothing else.
class CGritTool : public CToolBase {
 public:
  static constexpr int kGritId = static_cast<int>(0xB2D05E35u);
  static constexpr int kCoarseId = static_cast<int>(0xB2D05E40u);
  static constexpr int kGrainId = static_cast<int>(0xB2D05E47u);

  CGritTool() : CToolBase(4999) {}

  ToolPropertyTable PropertyTable() const override {
    static constexpr SToolPropertyRow kRows[] = {
        SettingRow<&CGritTool::grit>(kGritId, CToolProperty::kDial, RebuildToolTables),
        SettingRow<&CGritTool::coarse>(kCoarseId, CToolProperty::kToggle, nullptr),
        // Offered only for coarse grit.
        {kGrainId, CToolProperty::kChoice, ReadSetting<&CGritTool::grain>,
         WriteSetting<&CGritTool::grain>, nullptr,
         [](const CToolBase& tool) { return static_cast<const CGritTool&>(tool).coarse != 0; },
         [](CToolProperty* property) {
           // Runs on the property being listed; these two values show up as the "3,77" in the
           // expected text.
           property->count = 3;
           property->listId = 77;
         }},
        SizeRow(nullptr),
    };
    return kRows;
  }

  int RebuildTables() override {
    ++rebuilds;
    return 0;
  }
  float GetMinNibSize() override { return 1.0f; }
  float GetMaxNibSize() override { return 10.0f; }
  float GetDabSpacing(float) override { return 1.0f; }
  int ComputeDab(CPaintCell*, int, const float[2], float, int) override { return 0; }

  float grit = 0.25f;
  int coarse = 0;
  float grain = 0.0f;
  int rebuilds = 0;
};

class ToolPropertyTableTest : public ::testing::Test {
 protected:
  // Turns the list into text of the form id:kind,count,listId, with the ids' common base
  // subtracted: 0xB2D05E35 becomes 0x35, printed as 53. The entries are deleted on the way, since
  // the array does not own them.
  std::string Listed() {
    tCArray<CToolProperty*> list;
    EXPECT_EQ(tool.ListProperties(&list), 0);
    std::string text;
    for (int i = 0; i < list.GetCount(); ++i) {
      text += std::to_string(list[i]->id - static_cast<int>(0xB2D05E00u)) + ":" +
              std::to_string(list[i]->kind) + "," + std::to_string(list[i]->count) + "," +
              std::to_string(list[i]->listId) + " ";
      delete list[i];
    }
    return text;
  }
  float Message(uint32_t code, int id, float value, int set) {
    // The same struct carries the value in and the answer out, so after a set the value passed in
    // is what gets compared or ignored.
    CToolBase::SPropertyValue property{id, value};
    EXPECT_EQ(tool.OnMessage(code, nullptr, PayloadOf(&property), set), 0);
    return property.value;
  }

  platform::headless::HeadlessPlatform headless;
  CGritTool tool;
};

TEST_F(ToolPropertyTableTest, TheBaseListsTheListedRowsInOrder) {
  // The grain row, 71, is missing because coarse is still 0; once it is 1, the row appears at its
  // place in the table and not at the end.
  EXPECT_EQ(Listed(), "53:0,0,0 64:2,0,0 100:5,0,0 ");
  tool.SetProperty(CGritTool::kCoarseId, 1.0f);
  EXPECT_EQ(Listed(), "53:0,0,0 64:2,0,0 71:4,3,77 100:5,0,0 ");
  // A null list is accepted and answers 0.
  EXPECT_EQ(tool.ListProperties(nullptr), 0);
  EXPECT_EQ(tool.HasProperty(CGritTool::kGrainId), 1);
  EXPECT_EQ(tool.HasProperty(CToolProperty::kMousePressureId), 0);
}

TEST_F(ToolPropertyTableTest, ReadsAndWritesGoThroughTheRowsAndRebuildWhatTheRowNames) {
  EXPECT_EQ(Message(CToolBase::kMessageProperty, CGritTool::kGritId, 0.0f, 0), 0.25f);
  Message(CToolBase::kMessageProperty, CGritTool::kGritId, 0.75f, 1);
  EXPECT_EQ(tool.grit, 0.75f);
  EXPECT_EQ(tool.rebuilds, 1);
  // A flag: any value but 0 sets it, and it reads 1.
  Message(CToolBase::kMessagePropertyQuiet, CGritTool::kCoarseId, 0.25f, 1);
  EXPECT_EQ(tool.coarse, 1);
  EXPECT_EQ(tool.GetProperty(CGritTool::kCoarseId), 1.0f);
  EXPECT_EQ(tool.rebuilds, 1) << "the flag's row rebuilds nothing";
  // A row that is not listed still reads and writes.
  tool.SetProperty(CGritTool::kCoarseId, 0.0f);
  // Coarse was just cleared, so the grain row is unlisted at this point and the write must still
  // reach the field.
  tool.SetProperty(CGritTool::kGrainId, 2.0f);
  EXPECT_EQ(tool.GetProperty(CGritTool::kGrainId), 2.0f);
}

TEST_F(ToolPropertyTableTest, AnIdOfNoRowReadsZeroAndAWriteOfItChangesNothing) {
  // An id the base class knows but this table has no row for, so a write that got past the table
  // would show in GetMousePressure.
  const int unknown = CToolProperty::kMousePressureId;
  EXPECT_EQ(tool.SetProperty(unknown, 0.9f), 0);
  EXPECT_EQ(tool.GetProperty(unknown), 0.0f);
  EXPECT_EQ(tool.GetMousePressure(), 0.5f);
  EXPECT_EQ(tool.rebuilds, 0);
  EXPECT_EQ(tool.grit, 0.25f);
}

}  // namespace
