// The swatch lists: adding, editing, deleting and sorting, and what the
// interface and the painting hear of it.
#include <gtest/gtest.h>

#include <set>

#include "framework/base/Result.h"
#include "tests/content/library/SwatchTesting.h"

namespace {

using swatch_test::SwatchManagerTest;
using Manager = CTN3SwatchManager;

// The cases run in order against one manager, so the counts at the end are sums: of six calls,
// list 2 and list -1 are refused and four succeed, two in each list. All use the same colour and
// name, which shows that duplicates are accepted and that the id alone tells swatches apart.
TEST_F(SwatchManagerTest, AddsToTheTwoListsOnlyWithIdsUniqueAcrossBoth) {
  const struct {
    int list;
    int expected;
  } cases[] = {{Manager::kListGlobal, 0}, {Manager::kListLocal, 0}, {2, kResultBadParameter},
               {-1, kResultBadParameter}, {Manager::kListGlobal, 0}, {Manager::kListLocal, 0}};
  std::set<int> ids;
  for (const auto& c : cases) {
    SCOPED_TRACE(c.list);
    // Starts at a value that no call is expected to give, so that a refused call which wrote to it
    // would show.
    int id = -7;
    EXPECT_EQ(swatches->AddSwatch(c.list, 0xFF102030u, u"Sky", 0, &id), c.expected);
    if (c.expected == 0) {
      // The set outlives the loop, so an id given in one list and again in the other fails here as
      // well.
      EXPECT_TRUE(ids.insert(id).second) << "id " << id << " given twice";
      ASSERT_NE(swatches->GetSwatch(id), nullptr);
      EXPECT_EQ(swatches->GetSwatch(id)->list, c.list);
    } else {
      EXPECT_EQ(id, -7) << "a refused swatch gives no id";
    }
  }
  EXPECT_EQ(swatches->GetSwatchCount(Manager::kListGlobal), 2);
  EXPECT_EQ(swatches->GetSwatchCount(Manager::kListLocal), 2);
  EXPECT_EQ(swatches->GetSwatchCount(Manager::kListBoth), 4);
  // A number that is no list counts as 0 instead of reporting an error, while kListBoth gives the
  // sum, 2 + 2 = 4.
  EXPECT_EQ(swatches->GetSwatchCount(3), 0);
  // The fourth argument of AddSwatch was 0 throughout. It silences the painting's message too: the
  // backbone stays empty although two of the swatches went into the local list.
  EXPECT_TRUE(backdrop.messages.empty()) << "nothing was asked to notify";
  EXPECT_TRUE(backbone.messages.empty());
}

TEST_F(SwatchManagerTest, AnAddedSwatchIsAnnouncedAndALocalOneChangesThePainting) {
  int global = -1;
  int local = -1;
  ASSERT_EQ(swatches->AddSwatch(Manager::kListGlobal, 0xFF000000u, u"%%", 1, &global), 0);
  // Checked between the two adds, because after the local one the backbone holds a message and
  // could no longer show which add sent it.
  EXPECT_TRUE(backbone.messages.empty()) << "the global list is not the painting's";
  ASSERT_EQ(swatches->AddSwatch(Manager::kListLocal, 0xFFFFFFFFu, u"%%", 1, &local), 0);
  ASSERT_EQ(backdrop.messages.size(), 2u);
  EXPECT_EQ(backdrop.messages[0].code, Manager::kMessageSwatchAdded);
  EXPECT_EQ(backdrop.messages[0].payload, global);
  EXPECT_EQ(backdrop.messages[1].payload, local);
  // Comparing the whole sequence also fails on a second painting message, which a look at the
  // first entry would miss.
  EXPECT_EQ(backbone.Codes(), std::vector<uint32_t>{Manager::kMessagePaintingChanged});
}

TEST_F(SwatchManagerTest, UpdateKeepsWhatIsNotGivenAndRefusesAMissingId) {
  // Add asks for no notice, so whatever the receivers hold below comes from UpdateSwatch.
  const int id = Add(Manager::kListLocal, 0xFF112233u, u"Moss");
  const uint32_t red = 0xFFFF0000u;
  EXPECT_EQ(swatches->UpdateSwatch(id + 1000, &red, u"Rust"), kResultBadParameter);
  EXPECT_TRUE(backbone.messages.empty());

  // A null colour means "keep the colour", just as an empty name means "keep the name". A caller
  // therefore cannot blank a name through this call.
  ASSERT_EQ(swatches->UpdateSwatch(id, nullptr, u"Lichen"), 0);
  EXPECT_EQ(swatches->GetSwatch(id)->colour, 0xFF112233u);
  EXPECT_EQ(swatches->GetSwatch(id)->name, u"Lichen");
  ASSERT_EQ(swatches->UpdateSwatch(id, &red, tCString()), 0);
  EXPECT_EQ(swatches->GetSwatch(id)->colour, red);
  EXPECT_EQ(swatches->GetSwatch(id)->name, u"Lichen") << "an empty name keeps the name";
  // The two are the new name and the new colour; the refused edit of the missing id adds none.
  EXPECT_EQ(backbone.messages.size(), 2u) << "each edit of a local swatch changes the painting";
  EXPECT_TRUE(backdrop.messages.empty()) << "edits are not broadcast";
}

TEST_F(SwatchManagerTest, DeletesOneSwatchOrAWholeListAndSaysWhatWent) {
  const int first = Add(Manager::kListGlobal, 1);
  Add(Manager::kListGlobal, 2);
  const int local = Add(Manager::kListLocal, 3);
  Add(Manager::kListLocal, 4);

  // Unlike UpdateSwatch, a missing id is no error here: the result is 0, and only the silent
  // backdrop shows that nothing happened.
  EXPECT_EQ(swatches->DeleteSwatch(local + 1000, Manager::kOneSwatch, 1), 0);
  EXPECT_TRUE(backdrop.messages.empty()) << "a missing id deletes and announces nothing";

  ASSERT_EQ(swatches->DeleteSwatch(first, Manager::kOneSwatch, 1), 0);
  EXPECT_EQ(Colours(Manager::kListGlobal), std::vector<uint32_t>{2});
  ASSERT_EQ(swatches->DeleteSwatch(local, Manager::kOneSwatch, 0), 0);
  EXPECT_EQ(Colours(Manager::kListLocal), std::vector<uint32_t>{4});
  // With a list in the second argument the whole list goes and the id is passed as -1; with
  // kOneSwatch the id picks the swatch.
  ASSERT_EQ(swatches->DeleteSwatch(-1, Manager::kListLocal, 0), 0);
  EXPECT_EQ(swatches->GetSwatchCount(Manager::kListLocal), 0);
  ASSERT_EQ(swatches->DeleteSwatch(-1, Manager::kListGlobal, 1), 0);
  EXPECT_EQ(swatches->GetSwatchCount(Manager::kListGlobal), 0);
  EXPECT_EQ(swatches->GetSwatch(first), nullptr);

  // Four deletions took effect, but only the first and the last passed 1 to notify. In the pair
  // they carry, the half that does not apply is -1: (first, -1) for one swatch, (-1, kListGlobal)
  // for a whole list.
  ASSERT_EQ(backdrop.messages.size(), 2u) << "only the deletions asked to notify";
  EXPECT_EQ(backdrop.messages[0].code, Manager::kMessageSwatchesDeleted);
  EXPECT_EQ(backdrop.messages[0].deleted.id, first);
  EXPECT_EQ(backdrop.messages[0].deleted.list, -1);
  EXPECT_EQ(backdrop.messages[1].deleted.id, -1);
  EXPECT_EQ(backdrop.messages[1].deleted.list, Manager::kListGlobal);
}

TEST_F(SwatchManagerTest, SortsByEachKey) {
  // Colours chosen so that each key gives another order.
  const uint32_t a = 0xFF10E070u;  // green
  const uint32_t b = 0xFFF02040u;  // red, most saturated
  const uint32_t c = 0xFF4060F0u;  // blue, lightest
  const uint32_t d = 0xFF808080u;  // grey: no hue, no saturation
  // The saturation order depends on the HSL formula: c gives 176/206 = 0.854, a 208/240 = 0.867
  // and b 208/238 = 0.874. Dividing the spread by the largest component instead would put a above
  // b. By hue the grey counts as lowest, followed by a at about 148 degrees, c at 229 and b at
  // 351.
  const struct {
    int key;
    std::vector<uint32_t> ascending;
  } cases[] = {
      {Manager::kSortByRed, {a, c, d, b}},       {Manager::kSortByGreen, {b, c, d, a}},
      {Manager::kSortByBlue, {b, a, d, c}},      {Manager::kSortByHue, {d, a, c, b}},
      {Manager::kSortByLightness, {a, d, b, c}}, {Manager::kSortBySaturation, {d, c, a, b}},
      {Manager::kSortByName, {b, c, a, d}},      {0, {b, c, a, d}} /* clamped to the name */,
      {99, {d, c, a, b}} /* clamped to the saturation */,
  };
  Add(Manager::kListGlobal, a, u"delta");
  Add(Manager::kListGlobal, b, u"Alpha");
  Add(Manager::kListGlobal, c, u"beta");
  Add(Manager::kListGlobal, d, u"gamma");
  for (const auto& k : cases) {
    SCOPED_TRACE(k.key);
    // Another key first, so that this sort is not taken as a repeat.
    ASSERT_EQ(swatches->SortSwatches(k.key == Manager::kSortByRed ? Manager::kSortByBlue
                                                                  : Manager::kSortByRed,
                                     1, Manager::kListGlobal, 0),
              0);
    // The list still stands in the order of the sort before, so each case also shows that the
    // result does not depend on the order the swatches were added in.
    ASSERT_EQ(swatches->SortSwatches(k.key, 1, Manager::kListGlobal, 0), 0);
    EXPECT_EQ(Colours(Manager::kListGlobal), k.ascending);
  }
}

TEST_F(SwatchManagerTest, NamesSortIgnoringCaseWithAnEmptyNameFirst) {
  // Ignoring case, "Alpha" is a prefix of "ALPHAS" and comes first; compared unit by unit, the
  // capital L would put "ALPHAS" ahead. The percent sign sorts before the letters but after the
  // empty name.
  for (const char16_t* name : {u"beta", u"%%", u"Alpha", u"", u"ALPHAS", u"gamma"})
    Add(Manager::kListLocal, 0, name);
  ASSERT_EQ(swatches->SortSwatches(Manager::kSortByName, 1, Manager::kListLocal, 1), 0);
  EXPECT_EQ(Names(Manager::kListLocal),
            (std::vector<std::u16string>{u"", u"%%", u"Alpha", u"ALPHAS", u"beta", u"gamma"}));
  EXPECT_EQ(backdrop.Codes(), std::vector<uint32_t>{Manager::kMessageSwatchesReordered});
}

TEST_F(SwatchManagerTest, SortingAgainByTheSameKeyReversesAndAnotherKeyStartsAnew) {
  // The shift binds tighter than the or, so 0x40 becomes 0xFF400000: opaque, with only the red
  // component set.
  for (uint32_t red : {0x40u, 0x10u, 0x30u}) Add(Manager::kListGlobal, 0xFF000000u | red << 16);
  Add(Manager::kListLocal, 0xFF200000u);
  Add(Manager::kListLocal, 0xFF100000u);
  const std::vector<uint32_t> up = {0xFF100000u, 0xFF300000u, 0xFF400000u};
  const std::vector<uint32_t> down(up.rbegin(), up.rend());

  ASSERT_EQ(swatches->SortSwatches(Manager::kSortByRed, 1, Manager::kListGlobal, 0), 0);
  EXPECT_EQ(Colours(Manager::kListGlobal), up);
  ASSERT_EQ(swatches->SortSwatches(Manager::kSortByRed, 1, Manager::kListGlobal, 0), 0);
  EXPECT_EQ(Colours(Manager::kListGlobal), down) << "the same key twice reverses";
  EXPECT_EQ(Colours(Manager::kListLocal), (std::vector<uint32_t>{0xFF200000u, 0xFF100000u}))
      << "sorting the global list leaves the local one";
  // Every swatch here bears the same default name, so this sort has nothing to compare. It matters
  // because it replaces the remembered key, without which the next sort by red would count as a
  // repeat.
  ASSERT_EQ(swatches->SortSwatches(Manager::kSortByName, 1, Manager::kListGlobal, 0), 0);
  ASSERT_EQ(swatches->SortSwatches(Manager::kSortByRed, 1, Manager::kListGlobal, 0), 0);
  EXPECT_EQ(Colours(Manager::kListGlobal), up) << "another key in between starts ascending";

  // Both lists at once: each keeps its own last key.
  ASSERT_EQ(swatches->SortSwatches(Manager::kSortByRed, 1, Manager::kSortBoth, 0), 0);
  // The global list was last sorted by red, so the joint sort reverses it; the local list had not
  // been sorted yet and starts ascending, 0x10 before 0x20.
  EXPECT_EQ(Colours(Manager::kListGlobal), down);
  EXPECT_EQ(Colours(Manager::kListLocal), (std::vector<uint32_t>{0xFF100000u, 0xFF200000u}));
  const tCArray<SwatchSortCriterion>* criteria = swatches->GetSortCriteria(Manager::kListLocal);
  ASSERT_NE(criteria, nullptr);
  ASSERT_EQ(criteria->GetCount(), 1) << "only the last sort's criterion is kept";
  EXPECT_EQ((*criteria)[0].key, Manager::kSortByRed);
  // The 2 names neither list by itself: AddSwatch refuses it as a list number in the first test.
  EXPECT_EQ(swatches->GetListBeingSorted(), 2);
}

TEST_F(SwatchManagerTest, TheSwatchQueryFindsASwatchOfEitherList) {
  const int id = Add(Manager::kListLocal, 0xFF445566u);
  Manager::SSwatchQuery query;
  query.id = id;
  EXPECT_EQ(swatches->OnMessage(Manager::kQuerySwatch, nullptr, PayloadOf(&query), 0), 0);
  ASSERT_NE(query.swatch, nullptr);
  EXPECT_EQ(query.swatch->colour, 0xFF445566u);
  // The same query is used again while its swatch still points at the one found, so the null below
  // proves that a miss clears the field instead of leaving the old pointer.
  query.id = id + 1000;
  swatches->OnMessage(Manager::kQuerySwatch, nullptr, PayloadOf(&query), 0);
  EXPECT_EQ(query.swatch, nullptr);
}

}  // namespace
