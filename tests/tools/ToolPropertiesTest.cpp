// Every landed tool's settings as the pane, presets and scripts see them:
// the properties it lists, the values its properties read back after a
// run of writes, the nib those writes leave and the settings record's
// bytes. The expected texts were taken from the tools as they stood
// before their properties became tables, so that the tables keep them.
#include <gtest/gtest.h>

#include <cstdio>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "framework/base/MemFile.h"
#include "platform/headless/HeadlessPlatform.h"
#include "tests/tools/PaintToolTesting.h"
#include "tests/tools/ToolCaseNames.h"
#include "tools/AirBrushNew.h"
#include "tools/ChalkNew.h"
#include "tools/CrayonNew.h"
#include "tools/EraserNew.h"
#include "tools/OilPaintNew.h"
#include "tools/PaintRoller.h"
#include "tools/PenNew.h"
#include "tools/PencilNew.h"
#include "tools/TubeNew.h"
#include "tools/WaterColour.h"
#include "tools/base/SelectionTool.h"
#include "tools/base/ToolProperty.h"

namespace {

// One SetProperty call. A case's writes all go to the same tool in the order given, so a later
// write meets the state the earlier ones left.
struct SWrite {
  int id;
  // The number as handed in, before the tool rounds or limits it: the selection's kind is written
  // as 4.6 and reads back as 5, and its feather as 7 and reads back as 1.
  float value;
};

// One row of the table: how to make a tool, what to write to it and the five texts expected from
// it. The texts are compared whole, so the order of entries and the space after each one count
// too.
struct SToolCase {
  // Becomes part of the test's name once its spaces are underscores, so it must differ from the
  // other rows' names and otherwise hold only letters, digits and underscores.
  const char* name;
  // A function and not a finished tool, because the table is built before any test runs, while the
  // tool is to be made inside the test, with the fixture's platform and colour in place.
  std::function<std::unique_ptr<CToolBase>()> make;
  // May hold an id the tool does not have. The chalk is sent the crayon's softness: the write must
  // still return 0, and the id reads back as 0.
  std::vector<SWrite> writes;
  // The listed properties (id:kind, with a choice's words), before and
  // after the writes.
  const char* listedBefore;
  // Differs from the list before where a write changes what the tool offers. The pencil swaps
  // B2D05E39 for B2D05E4B, the watercolour drops B2D05E46 and the selection goes from six
  // properties to ten.
  const char* listedAfter;
  // Every written and listed id's value after the writes, in %a.
  const char* values;
  // The nib profile at a few positions across a nib 12 cells wide.
  const char* nib;
  // Two upper-case hex digits for each byte, in the order written and with nothing between them. A
  // change to a field's order, width or value shows up here.
  const char* record;
};

// Gives back a function that makes a new Tool on each call, so that no case sees settings left by
// another. The tool type is fixed here and hidden behind the base pointer, which lets one table
// hold them all.
template <class Tool>
std::function<std::unique_ptr<CToolBase>()> Maker() {
  return [] {
    auto tool = std::make_unique<Tool>();
    // Called once before the tool is handed out, so the first listing already sees a tool that has
    // gone through it.
    tool->SettingsChanged();
    // The move turns the typed pointer into a base pointer, and with it the lambda returns just
    // the type the function signature names.
    return std::unique_ptr<CToolBase>(std::move(tool));
  };
}

// Upper case, with no prefix and no leading zeros. Ids such as B2D05E34 have the top bit set and
// are negative as an int, so callers cast them to unsigned first. Eight digits and the end mark
// fit the buffer with room to spare.
std::string Hex(uint32_t word) {
  char text[16];
  std::snprintf(text, sizeof text, "%X", word);
  return text;
}

// Hex float text loses no bits, so two values give the same text only if they are the same float.
// 0.3f comes out as 0x1.333334p-2. The watercolour's colour hold, written as 0.2f, reads back as
// 0x1.999998p-3, one step below the 0x1.99999ap-3 of 0.2f itself; a short decimal form would show
// both as 0.2.
std::string Exact(float value) {
  char text[32];
  // Variadic calls pass a float as a double anyway; the cast says so, and the widening is exact.
  std::snprintf(text, sizeof text, "%a", static_cast<double>(value));
  return text;
}

// Appends one entry for each listed property to the text and returns the ids in the same order.
// The text is added to, not replaced, so the caller passes in an empty one.
std::vector<int> ListedIds(CToolBase& tool, std::string* text) {
  tCArray<CToolProperty*> list;
  // An EXPECT, since the ASSERT forms return without a value and cannot be used in a function that
  // returns one.
  EXPECT_EQ(tool.ListProperties(&list), 0);
  std::vector<int> ids;
  for (int i = 0; i < list.GetCount(); ++i) {
    const CToolProperty& property = *list[i];
    ids.push_back(property.id);
    *text += Hex(static_cast<uint32_t>(property.id)) + ":" + std::to_string(property.kind);
    // Only a choice gets its word count and two list ids as well. The airbrush's entry
    // B2D05E47:4(23,50144,50145) is kind 4 with 23 words.
    if (property.kind == CToolProperty::kChoice) {
      *text += "(" + std::to_string(property.count) + "," + std::to_string(property.listId) + "," +
               std::to_string(property.imageListId) + ")";
    }
    *text += " ";
    // The listed objects belong to the caller. The delete comes last because the reference above
    // points into the object.
    delete list[i];
  }
  return ids;
}

// Takes the ids by value, as it adds to them. Listed ids come first and written ones after, with
// repeats kept: the chalk has three of each and so six entries, two of them for B2D05E34.
std::string Values(CToolBase& tool, std::vector<int> ids, const std::vector<SWrite>& writes) {
  // Adding the written ids brings in those the pane does not list, such as the pencil's B2D05E39
  // once its place has been taken by B2D05E4B.
  for (const SWrite& write : writes) ids.push_back(write.id);
  std::string text;
  for (const int id : ids)
    text += Hex(static_cast<uint32_t>(id)) + "=" + Exact(tool.GetProperty(id)) + " ";
  return text;
}

// No two of the four positions mirror each other about the middle, so each one tests a place of
// its own even on an even-sided nib.
std::string Nib(CToolBase& tool) {
  std::string text;
  for (const float position : {0.1f, 0.35f, 0.5f, 0.8f}) {
    // Both start at 0, so a tool that leaves one alone gives 0x0p+0 and not a stray value.
    float first = 0.0f, second = 0.0f;
    tool.SampleNibProfile(&first, &second, position, 12.0f);
    text += Exact(first) + "/" + Exact(second) + " ";
  }
  return text;
}

// Turns the settings record into text, so that a mismatch prints as readable digits. The bytes are
// taken straight from the memory file's data, which needs no rewind after the write.
std::string Record(CToolBase& tool) {
  tCMemFile file;
  EXPECT_EQ(tool.WriteSettingsRecord(&file), 0);
  std::string text;
  // Unsigned matters here: a signed byte above 7F would be widened with its sign and print as
  // eight digits.
  const unsigned char* bytes = file.GetData();
  for (int64_t i = 0; i < file.GetLength(); ++i) {
    // Two digits and the end mark need three of these four places.
    char pair[4];
    std::snprintf(pair, sizeof pair, "%02X", bytes[i]);
    text += pair;
  }
  return text;
}

// Short names for the ids that several tools share. They stand above the table because its rows
// use them.
const int kPressure = CToolProperty::kMousePressureId, kSize = CToolProperty::kSizeId,
          kAction = CToolProperty::kActionId;

// Switches are written with fractions on purpose, and what reads back is up to the tool: the pen's
// opaque ink at 0.25 reads 1, while the airbrush's build-up at 0.5 reads 0. The action is written
// as 1 and reads back as 0 in every row that writes it. Long texts are split over several literals
// that the compiler joins, so a break in the middle of a record means nothing.
const SToolCase kCases[] = {
    {"oil brush",
     Maker<COilPaintNew>(),
     {{kPressure, 0.3f},
      {COilPaintNew::kThinnersId, 0.7f},
      {COilPaintNew::kLoadingId, 0.2f},
      {COilPaintNew::kDryId, 1.0f},
      {COilPaintNew::kAutoCleanId, 0.0f},
      {COilPaintNew::kFlatId, 0.25f},
      {kSize, 0.4f},
      {kAction, 1.0f}},
     "B2D05E34:0 B2D05E35:0 B2D05E36:0 B2D05E40:2 B2D05E3F:2 B2D05E4A:2 B2D05E41:3 B2D05E64:5 ",
     "B2D05E34:0 B2D05E35:0 B2D05E36:0 B2D05E40:2 B2D05E3F:2 B2D05E4A:2 B2D05E41:3 B2D05E64:5 ",
     "B2D05E34=0x1.333334p-2 B2D05E35=0x1.666666p-1 B2D05E36=0x1.99999ap-3 B2D05E40=0x1p+0 "
     "B2D05E3F=0x0p+0 B2D05E4A=0x1p+0 B2D05E41=0x0p+0 B2D05E64=0x1.99999ap-2 "
     "B2D05E34=0x1.333334p-2 B2D05E35=0x1.666666p-1 B2D05E36=0x1.99999ap-3 B2D05E40=0x1p+0 "
     "B2D05E3F=0x0p+0 B2D05E4A=0x1p+0 B2D05E64=0x1.99999ap-2 B2D05E41=0x0p+0 ",
     "0x1.c85e3ap-1/0x1.29347cp-2 0x1.db22d4p-1/0x1.026cc8p-2 0x1.db22dp-1/0x1.0014dcp-2 "
     "0x1.da8a3ap-1/0x1.0ad16ep-2 ",
     "241300001800000000000000CDCCCC3E00000000000000009A99993E00000000100000003333333FCDCC4C3E01000"
     "00001000000"},
    {"pencil",
     Maker<CPencilNew>(),
     {{kPressure, 0.3f},
      {CPencilNew::kDensityId, 0.6f},
      {CPencilNew::kSideShadingId, 0.4f},
      {CPencilNew::kSmoothingId, 0.8f},
      {CPencilNew::kLineModeId, 0.6f},
      {kSize, 0.3f}},
     "B2D05E34:0 B2D05E37:0 B2D05E39:0 B2D05E5F:2 B2D05E41:3 B2D05E64:5 ",
     "B2D05E34:0 B2D05E37:0 B2D05E4B:0 B2D05E5F:2 B2D05E41:3 B2D05E64:5 ",
     "B2D05E34=0x1.333334p-2 B2D05E37=0x1.333334p-1 B2D05E4B=0x1.99999ap-1 B2D05E5F=0x1p+0 "
     "B2D05E41=0x0p+0 B2D05E64=0x1.333334p-2 B2D05E34=0x1.333334p-2 B2D05E37=0x1.333334p-1 "
     "B2D05E39=0x1.99999ap-2 B2D05E4B=0x1.99999ap-1 B2D05E5F=0x1p+0 B2D05E64=0x1.333334p-2 ",
     "0x1.dc4776p-2/0x0p+0 0x1.df51b6p-1/0x0p+0 0x1.88e57ep-1/0x0p+0 0x1.b81a24p-2/0x0p+0 ",
     "2513000018000000000000009A99993E00000000000000009A99993E0100000010000000CDCCCC3E9A99193F01000"
     "000CDCC4C3F"},
    {"crayon",
     Maker<CCrayonNew>(),
     {{kPressure, 0.3f}, {CCrayonNew::kSoftnessId, 0.7f}, {kSize, 0.45f}, {kAction, 1.0f}},
     "B2D05E34:0 B2D05E37:0 B2D05E41:3 B2D05E64:5 ",
     "B2D05E34:0 B2D05E37:0 B2D05E41:3 B2D05E64:5 ",
     "B2D05E34=0x1.333334p-2 B2D05E37=0x1.666666p-1 B2D05E41=0x0p+0 B2D05E64=0x1.ccccccp-2 "
     "B2D05E34=0x1.333334p-2 B2D05E37=0x1.666666p-1 B2D05E64=0x1.ccccccp-2 B2D05E41=0x0p+0 ",
     "0x1.3bad7ep-2/0x0p+0 0x1.9f625cp-1/0x0p+0 0x1.ccdc54p-1/0x0p+0 0x1.3272eap-1/0x0p+0 ",
     "2613000018000000000000006666E63E00000000000000009A99993E00000000040000003333333F"},
    {"chalk",
     Maker<CChalkNew>(),
     {{kPressure, 0.3f}, {kSize, 0.55f}, {CCrayonNew::kSoftnessId, 0.7f}},
     "B2D05E34:0 B2D05E41:3 B2D05E64:5 ",
     "B2D05E34:0 B2D05E41:3 B2D05E64:5 ",
     "B2D05E34=0x1.333334p-2 B2D05E41=0x0p+0 B2D05E64=0x1.19999ap-1 B2D05E34=0x1.333334p-2 "
     "B2D05E64=0x1.19999ap-1 B2D05E37=0x0p+0 ",
     "0x1.3bad7ep-2/0x0p+0 0x1.9f625cp-1/0x0p+0 0x1.ccdc54p-1/0x0p+0 0x1.3272eap-1/0x0p+0 ",
     "271300001800000000000000CDCC0C3F00000000000000009A99993E0100000000000000"},
    {"pen",
     Maker<CPenNew>(),
     {{kPressure, 0.3f},
      {CPenNew::kPressureWidthId, 0.2f},
      {CPenNew::kWetnessId, 0.7f},
      {CPenNew::kOpaqueInkId, 0.25f},
      {kSize, 0.35f}},
     "B2D05E34:0 B2D05E37:0 B2D05E38:0 B2D05E43:2 B2D05E41:3 B2D05E64:5 ",
     "B2D05E34:0 B2D05E37:0 B2D05E38:0 B2D05E43:2 B2D05E41:3 B2D05E64:5 ",
     "B2D05E34=0x1.333334p-2 B2D05E37=0x1.99999ap-3 B2D05E38=0x1.666666p-1 B2D05E43=0x1p+0 "
     "B2D05E41=0x0p+0 B2D05E64=0x1.666666p-2 B2D05E34=0x1.333334p-2 B2D05E37=0x1.99999ap-3 "
     "B2D05E38=0x1.666666p-1 B2D05E43=0x1p+0 B2D05E64=0x1.666666p-2 ",
     "0x1.23a3aap-1/0x1.10ce3p-2 0x1.e1caaap-1/0x1.27b13cp-4 0x1.f47da6p-1/0x1.dd279p-5 "
     "0x1.a10b3ap-1/0x1.026b66p-3 ",
     "2813000018000000000000003333B33E00000000000000009A99993E010000000C000000CDCC4C3E3333333F01000"
     "000"},
    {"eraser",
     Maker<CEraserNew>(),
     {{kPressure, 0.3f}, {CEraserNew::kSoftnessId, 0.6f}, {kSize, 0.45f}},
     "B2D05E34:0 B2D05E37:0 B2D05E41:3 B2D05E64:5 ",
     "B2D05E34:0 B2D05E37:0 B2D05E41:3 B2D05E64:5 ",
     "B2D05E34=0x1.333334p-2 B2D05E37=0x1.333334p-1 B2D05E41=0x0p+0 B2D05E64=0x1.ccccccp-2 "
     "B2D05E34=0x1.333334p-2 B2D05E37=0x1.333334p-1 B2D05E64=0x1.ccccccp-2 ",
     "0x1.6eac96p-5/0x0p+0 0x1.771b18p-1/0x0p+0 0x1.fc72p-1/0x0p+0 0x1.0cc8fp-2/0x0p+0 ",
     "2A13000018000000000000006666E63E00000000000000009A99993E01000000040000009A99193F"},
    {"airbrush",
     Maker<CAirBrushNew>(),
     {{kPressure, 0.3f},
      {CAirBrushNew::kTiltId, 0.4f},
      {CAirBrushNew::kFadeLengthId, 0.3f},
      {CAirBrushNew::kOpacityId, 0.6f},
      {CAirBrushNew::kHardnessId, 0.7f},
      {CAirBrushNew::kSpatterId, 0.2f},
      {CAirBrushNew::kBlendModeId, 3.0f},
      {CAirBrushNew::kBuildUpId, 0.5f},
      {kSize, 0.25f}},
     "B2D05E34:0 B2D05E39:0 B2D05E3A:0 B2D05E65:0 B2D05E6F:0 B2D05E5D:0 "
     "B2D05E47:4(23,50144,50145) B2D05E3B:2 B2D05E41:3 B2D05E64:5 ",
     "B2D05E34:0 B2D05E39:0 B2D05E3A:0 B2D05E65:0 B2D05E6F:0 B2D05E5D:0 "
     "B2D05E47:4(23,50144,50145) B2D05E3B:2 B2D05E41:3 B2D05E64:5 ",
     "B2D05E34=0x1.333334p-2 B2D05E39=0x1.99999ap-2 B2D05E3A=0x1.333334p-2 B2D05E65=0x1.333334p-1 "
     "B2D05E6F=0x1.666666p-1 B2D05E5D=0x1.99999ap-3 B2D05E47=0x0p+0 B2D05E3B=0x0p+0 "
     "B2D05E41=0x0p+0 B2D05E64=0x1p-2 B2D05E34=0x1.333334p-2 B2D05E39=0x1.99999ap-2 "
     "B2D05E3A=0x1.333334p-2 B2D05E65=0x1.333334p-1 B2D05E6F=0x1.666666p-1 B2D05E5D=0x1.99999ap-3 "
     "B2D05E47=0x0p+0 B2D05E3B=0x0p+0 B2D05E64=0x1p-2 ",
     "0x0p+0/0x0p+0 0x0p+0/0x0p+0 0x0p+0/0x0p+0 0x0p+0/0x0p+0 ",
     "3213000018000000000000000000803E00000000000000009A99993E010000001C000000CDCCCC3E9A99993E01000"
     "000000000009A99193F3333333FCDCC4C3E"},
    {"watercolour",
     Maker<CWaterColour>(),
     {{kPressure, 0.3f},
      {CWaterColour::kDilutionId, 0.6f},
      {CWaterColour::kLoadingId, 0.3f},
      {CWaterColour::kColourHoldId, 0.2f},
      {CWaterColour::kHardNibId, 1.0f},
      {CWaterColour::kCoverageModeId, 1.0f},
      {CWaterColour::kAutoCleanId, 0.0f},
      {kSize, 0.55f}},
     "B2D05E34:0 B2D05E35:0 B2D05E36:0 B2D05E46:0 B2D05E59:2 B2D05E40:2 B2D05E3F:2 B2D05E41:3 "
     "B2D05E64:5 ",
     "B2D05E34:0 B2D05E35:0 B2D05E36:0 B2D05E59:2 B2D05E40:2 B2D05E3F:2 B2D05E41:3 B2D05E64:5 ",
     "B2D05E34=0x1.333334p-2 B2D05E35=0x1.333334p-1 B2D05E36=0x1.333334p-2 B2D05E59=0x1p+0 "
     "B2D05E40=0x1p+0 B2D05E3F=0x0p+0 B2D05E41=0x0p+0 B2D05E64=0x1.19999ap-1 "
     "B2D05E34=0x1.333334p-2 B2D05E35=0x1.333334p-1 B2D05E36=0x1.333334p-2 B2D05E46=0x1.999998p-3 "
     "B2D05E59=0x1p+0 B2D05E40=0x1p+0 B2D05E3F=0x0p+0 B2D05E64=0x1.19999ap-1 ",
     "0x0p+0/0x0p+0 0x0p+0/0x0p+0 0x0p+0/0x0p+0 0x0p+0/0x0p+0 ",
     "341300001800000000000000CDCC0C3F00000000000000009A99993E00000000140000009A99193F9A99993E01000"
     "00001000000CDCC4C3F"},
    {"roller",
     Maker<CPaintRoller>(),
     {{kPressure, 0.3f},
      {CPaintRoller::kThinnersId, 0.7f},
      {CPaintRoller::kLoadingId, 0.2f},
      {CPaintRoller::kAutoCleanId, 0.0f},
      {kSize, 0.4f},
      {kAction, 1.0f}},
     "B2D05E34:0 B2D05E35:0 B2D05E36:0 B2D05E3F:2 B2D05E41:3 B2D05E64:5 ",
     "B2D05E34:0 B2D05E35:0 B2D05E36:0 B2D05E3F:2 B2D05E41:3 B2D05E64:5 ",
     "B2D05E34=0x1.333334p-2 B2D05E35=0x1.666666p-1 B2D05E36=0x1.99999ap-3 B2D05E3F=0x0p+0 "
     "B2D05E41=0x0p+0 B2D05E64=0x1.99999ap-2 B2D05E34=0x1.333334p-2 B2D05E35=0x1.666666p-1 "
     "B2D05E36=0x1.99999ap-3 B2D05E3F=0x0p+0 B2D05E64=0x1.99999ap-2 B2D05E41=0x0p+0 ",
     "0x1.eb35c4p-1/0x1.edece4p-5 0x1.eb35bcp-1/0x1.edecep-5 0x1.eb35bcp-1/0x1.edecep-5 "
     "0x1.eb35bcp-1/0x1.edecdcp-5 ",
     "331300001800000000000000CDCCCC3E00000000000000009A99993E00000000080000003333333FCDCC4C3E"},
    {"tube",
     Maker<CTubeNew>(),
     {{kPressure, 0.3f}, {kSize, 0.6f}, {kAction, 1.0f}},
     "B2D05E34:0 B2D05E41:3 B2D05E64:5 ",
     "B2D05E34:0 B2D05E41:3 B2D05E64:5 ",
     "B2D05E34=0x1.333334p-2 B2D05E41=0x0p+0 B2D05E64=0x1.333334p-1 B2D05E34=0x1.333334p-2 "
     "B2D05E64=0x1.333334p-1 B2D05E41=0x0p+0 ",
     "0x1.000002p+0/0x1.29356p-1 0x1p+0/0x1.e55ed4p-1 0x1p+0/0x1.ff52d4p-1 0x1p+0/0x1.a094f6p-1 ",
     "2C13000018000000000000009A99193F00000000000000009A99993E0100000000000000"},
    {"selection",
     Maker<CSelectionTool>(),
     {{kSize, 0.3f},
      {CSelectionTool::kKindId, 4.6f},
      {CSelectionTool::kHardnessId, 0.25f},
      {CSelectionTool::kTimedStepsId, 0.0f},
      {CSelectionTool::kFeatherId, 7.0f}},
     "B2D05E6B:4(6,105000,105005) B2D05E6C:4(5,105015,105016) B2D05E6D:0 B2D05E6E:3 B2D0607E:3 "
     "B2D05E41:3 ",
     "B2D05E6B:4(6,105000,105005) B2D05E6C:4(5,105015,105016) B2D05E34:0 B2D05E65:0 B2D05E6F:0 "
     "B2D05E3B:2 B2D05E6E:3 B2D0607E:3 B2D05E41:3 B2D05E64:5 ",
     "B2D05E6B=0x1.4p+2 B2D05E6C=0x0p+0 B2D05E34=0x1p-1 B2D05E65=0x1p+0 B2D05E6F=0x1p-2 "
     "B2D05E3B=0x0p+0 B2D05E6E=0x0p+0 B2D0607E=0x0p+0 B2D05E41=0x0p+0 B2D05E64=0x1.333334p-2 "
     "B2D05E64=0x1.333334p-2 B2D05E6B=0x1.4p+2 B2D05E6F=0x1p-2 B2D05E3B=0x0p+0 B2D05E6D=0x1p+0 ",
     "0x0p+0/0x0p+0 0x0p+0/0x0p+0 0x0p+0/0x0p+0 0x0p+0/0x0p+0 ",
     "3A13000018000000000000009A99993E00000000000000000000003F010000002400000005000000000000000000"
     "803FCDCCCC3D0100000000000000010000000000803F0000803E"},
};

class ToolPropertiesTest : public ::testing::TestWithParam<SToolCase> {
 protected:
  // The test body never names these two members. They are there to be alive from before the tool
  // is made until after it is gone, as the tool is local to the body.
  platform::headless::HeadlessPlatform headless;
  CColourSource colour{0xFF336699u};
};

// The order is part of the test. The first listing has to come before the writes, and the second
// listing, the values, the nib and the record all have to come after them. The checks are EXPECTs,
// so one run shows every text that has changed for a tool.
TEST_P(ToolPropertiesTest, ListsReadsWritesAndRecordsItsSettingsAsBefore) {
  const SToolCase& c = GetParam();
  std::unique_ptr<CToolBase> tool = c.make();
  std::string before, after;
  ListedIds(*tool, &before);
  for (const SWrite& write : c.writes) EXPECT_EQ(tool->SetProperty(write.id, write.value), 0);
  // These ids, not those from before the writes, go on to Values, so the value text follows the
  // listing as it stands at the end.
  const std::vector<int> listed = ListedIds(*tool, &after);
  EXPECT_EQ(before, c.listedBefore);
  EXPECT_EQ(after, c.listedAfter);
  EXPECT_EQ(Values(*tool, listed, c.writes), c.values);
  EXPECT_EQ(Nib(*tool), c.nib);
  EXPECT_EQ(Record(*tool), c.record);
  // Listing into no array is allowed and must also return 0.
  EXPECT_EQ(tool->ListProperties(nullptr), 0);
}

// Makes one test for each row and ends its name with the row's own, such as oil_brush, where the
// default would be a bare index. A failure then names its tool, and a filter can pick out one.
INSTANTIATE_TEST_SUITE_P(LandedTools, ToolPropertiesTest, ::testing::ValuesIn(kCases),
                         SToolCaseName());

}  // namespace
