/*
 * Holds the command table and the parameter objects passed with commands to their contract. The
 * table tests walk the rows directly and through FindCommandRecord, comparing each listed
 * command's declared kind with the expected one. The parameter tests build values through the
 * factories and ask Fits whether a command of a given kind may take them, and the getters what can
 * be read back.
 */
#include <gtest/gtest.h>

#include <limits>
#include <set>

#include "ui/command/CommandParameter.h"
#include "ui/command/CommandTable.h"

namespace {

TEST(CommandTable, EndsWithItsEndRowAndHoldsNoIdTwice) {
  const auto rows = CommandTable();
  ASSERT_FALSE(rows.empty());
  // The ids are written as unsigned constants with the top bit set, while rows store int32_t,
  // hence the casts here and in the lookups.
  EXPECT_EQ(rows.back().id, static_cast<int32_t>(kCommandTableEnd));
  std::set<int32_t> ids;
  for (const CommandRecord& row : rows) EXPECT_TRUE(ids.insert(row.id).second) << row.id;
  // The end row is physically in the table, yet a lookup must not return it as a command.
  EXPECT_EQ(FindCommandRecord(static_cast<int32_t>(kCommandTableEnd)), nullptr);
  EXPECT_EQ(FindCommandRecord(static_cast<int32_t>(0xB2DFA11Eu)), nullptr);
}

TEST(CommandTable, EachCommandDeclaresTheParameterItTakes) {
  using Kind = CommandParameter::Kind;
  const struct {
    uint32_t id;
    Kind kind;
  } cases[] = {
      {0xB2DFA044u, Kind::kNone},     // "File Save"
      {0xB2DFA14Cu, Kind::kInteger},  // a layer index
      {0xB2DFA14Fu, Kind::kRecord},   // a layer property record
      {0xB2DFA164u, Kind::kRecord},   // the yes/no dialog's setup
      {0xB2DFA16Au, Kind::kNone},     // the update prompt
      {0xB2DFA18Du, Kind::kRecord},   // a stream
      {0xB2DFA156u, Kind::kReal},     // a tool size
      {0xB2DFA183u, Kind::kInteger},  // the group of a sticker sheet
  };
  for (const auto& c : cases) {
    const CommandRecord* row = FindCommandRecord(static_cast<int32_t>(c.id));
    ASSERT_NE(row, nullptr) << std::hex << c.id;
    EXPECT_EQ(row->parameterKind, c.kind) << std::hex << c.id;
  }
}

struct SLayerRecord {
  int index;
};

TEST(CommandParameter, ARecordIsReadOnlyAsItsOwnTypeAndAnIntegerNeverAsAnAddress) {
  SLayerRecord layer{3};
  const CommandParameter record = CommandParameter::Record(&layer);
  EXPECT_EQ(record.GetRecord<SLayerRecord>(), &layer);
  EXPECT_EQ(record.GetRecord<int>(), nullptr);
  EXPECT_EQ(record.GetInteger(), 0);
  // The integer carries the very address of the layer, so only the stored kind can keep it from
  // being read as a record.
  const CommandParameter number =
      CommandParameter::Integer(static_cast<int64_t>(reinterpret_cast<intptr_t>(&layer)));
  EXPECT_EQ(number.GetRecord<SLayerRecord>(), nullptr);
  EXPECT_TRUE(record.Fits(CommandParameter::Kind::kRecord));
  EXPECT_FALSE(number.Fits(CommandParameter::Kind::kRecord));
  // A null pointer keeps its record type but still does not fit a command that needs a record.
  const CommandParameter nothing = CommandParameter::Record<SLayerRecord>(nullptr);
  EXPECT_FALSE(nothing.Fits(CommandParameter::Kind::kRecord));
  EXPECT_TRUE(CommandParameter().Fits(CommandParameter::Kind::kNone));
}

TEST(CommandParameter, ARealFitsOnlyARealCommandAndOnlyAsANumber) {
  using Kind = CommandParameter::Kind;
  EXPECT_TRUE(CommandParameter::Real(0.5f).Fits(Kind::kReal));
  EXPECT_EQ(CommandParameter::Real(0.5f).GetReal(), 0.5f);
  EXPECT_FALSE(CommandParameter::Real(0.5f).Fits(Kind::kInteger));
  EXPECT_FALSE(CommandParameter::Integer(1).Fits(Kind::kReal));
  EXPECT_EQ(CommandParameter::Integer(1).GetReal(), 0.0f);
  for (float notANumber :
       {std::numeric_limits<float>::quiet_NaN(), std::numeric_limits<float>::infinity(),
        -std::numeric_limits<float>::infinity()})
    EXPECT_FALSE(CommandParameter::Real(notANumber).Fits(Kind::kReal)) << notANumber;
}

}  // namespace
