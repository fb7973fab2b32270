/*
 * Checks the tool table row by row and through its two lookups, by tool id and by command, then
 * the mapping from an index in an old file to a tool. The expected ids are written out in full, so
 * a tool added, dropped or moved in the table has to be matched here.
 */
#include <gtest/gtest.h>

#include <set>
#include <vector>

#include "tools/base/ToolTable.h"

namespace {

TEST(ToolTableTest, EveryToolHasOneRowInCreationOrderWithItsOwnCommand) {
  std::vector<int> ids;
  std::set<uint32_t> commands;
  for (const SToolRow& row : kToolTable) {
    ids.push_back(row.id);
    commands.insert(row.command);
  }
  // The eraser is made after the first six, where the canvas is handed it.
  EXPECT_EQ(ids,
            (std::vector<int>{4900, 4901, 4902, 4903, 4904, 4905, 4906, 4913, 4908, 4910, 4911,
                              4912, 4909, 4914, 4915, 4916, 4917, 4918, 4919, 4920, 4921, 4922}));
  // The set drops duplicates, so equal sizes mean that no two rows share a command.
  EXPECT_EQ(commands.size(), ids.size());
}

TEST(ToolTableTest, LooksUpByIdAndByCommand) {
  struct SCase {
    int id;
    uint32_t command;
  };
  for (const SCase& c : {SCase{4900, 0xB2DFA069u}, SCase{4906, 0xB2DFA073u},
                         SCase{4909, 0xB2DFA07Eu}, SCase{4922, 0xB2DFA07Du}}) {
    ASSERT_NE(FindToolRow(c.id), nullptr) << c.id;
    EXPECT_EQ(FindToolRow(c.id)->command, c.command) << c.id;
    ASSERT_NE(FindToolRowOfCommand(c.command), nullptr) << c.id;
    EXPECT_EQ(FindToolRowOfCommand(c.command)->id, c.id);
  }
  // 4907 lies between ids that have rows, so being within the range is not enough to be found.
  for (const int none : {4907, 4899, 4923, 0, -1}) EXPECT_EQ(FindToolRow(none), nullptr) << none;
  // The picker commands follow the tool commands; the block's first word
  // selects nothing.
  EXPECT_EQ(FindToolRowOfCommand(0xB2DFA0BBu), nullptr);
  EXPECT_EQ(FindToolRowOfCommand(0xB2DFA068u), nullptr);
}

TEST(ToolTableTest, AFormatOneFileIndexNamesItsToolAndAnyOtherTheOilBrush) {
  const int expected[] = {4900, 4901, 4900, 4903, 4902, 4906, 4905, 4904};
  for (int index = 0; index < 8; ++index) EXPECT_EQ(ToolOfOldFileIndex(index), expected[index]);
  // The smallest and largest int guard the range check at both ends.
  for (const int outside : {-1, 8, 4900, -2147483647 - 1, 2147483647})
    EXPECT_EQ(ToolOfOldFileIndex(outside), tool_id::kOilBrush) << outside;
}

}  // namespace
