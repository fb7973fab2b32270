/*
 * Builds a resource file holding list records beside two named pictures and checks how image lists
 * are read from it. A list record names its images, so a load first reads the flag and count, then
 * looks each name up in the same file. The flag decides ownership: lists with flag 0 take their
 * images from pool 1, while lists with flag 1 load copies of their own. Lists fetched through
 * GetImageListResource are themselves kept in pool 0. Failures are checked both by result and by
 * the message boxes the fixture collects.
 */
#include <gtest/gtest.h>

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "framework/base/MemFile.h"
#include "framework/base/RecordString.h"
#include "framework/base/Result.h"
#include "framework/imaging/Image.h"
#include "framework/imaging/ImageList.h"
#include "tests/framework/imaging/PixelRows.h"
#include "tests/framework/imaging/ResourceFileFixture.h"

namespace {

// The data of a list record: the flag, the count and the names, each ended
// by a zero unit.
std::string ListRecordData(int exclusive, int count, const std::vector<std::u16string>& names) {
  // The count is written as given and not taken from the names, so that a test can build a record
  // whose count disagrees with its contents.
  tCMemFile data;
  data.WriteInt32(exclusive);
  data.WriteInt32(count);
  for (const std::u16string& name : names) WriteRecordString(&data, tCString(name.c_str()));
  return std::string(reinterpret_cast<const char*>(data.GetData()),
                     static_cast<size_t>(data.GetDataSize()));
}

enum ListId {
  kShared = 20,
  kSharedToo = 21,
  kExclusive = 22,
  kEmpty = 23,
  kMissingImage = 24,
  kCut = 25,
  kUnended = 26,
  kGrey = 30
};

// GoogleTest makes a new fixture for each test, so every test starts with a freshly written file.
// The records must be added before FinishFile, and the base SetUp has to run before either.
class ImageListTest : public ResourceFileTest {
 protected:
  void SetUp() override {
    ResourceFileTest::SetUp();
    AddImageRecord(1, u"A", EncodePng(SmallPicture(3, 2, 1)));
    AddImageRecord(2, u"B", EncodePng(SmallPicture(3, 2, 2)));
    AddRecord(kResourceTypeImageList, kShared, u"list", ListRecordData(0, 2, {u"A", u"B"}));
    AddRecord(kResourceTypeImageList, kSharedToo, u"list", ListRecordData(0, 1, {u"A"}));
    AddRecord(kResourceTypeImageList, kExclusive, u"list", ListRecordData(1, 2, {u"A", u"B"}));
    AddRecord(kResourceTypeImageList, kEmpty, u"list", ListRecordData(0, 0, {}));
    AddRecord(kResourceTypeImageList, kMissingImage, u"list",
              ListRecordData(1, 2, {u"A", u"Nowhere"}));
    // Each name needs at least the two bytes of its zero unit, so 5000 names would take 10000
    // bytes or more, while a single short name follows the count here.
    AddRecord(kResourceTypeImageList, kCut, u"list", ListRecordData(0, 5000, {u"A"}));
    // A name that runs into the record's end.
    AddRecord(kResourceTypeImageList, kUnended, u"list",
              ListRecordData(1, 1, {}) + std::string("A\0", 2));
    // This list names the same record B as the 32-bit lists do, but its record type makes the load
    // produce 8-bit images.
    AddRecord(kResourceTypeImageList8, kGrey, u"list", ListRecordData(0, 1, {u"B"}));
    FinishFile();
  }
};

TEST_F(ImageListTest, SharedListsShareTheirImagesThroughThePool) {
  std::unique_ptr<tCImageList> both(CreateImageListFromResourceId(kShared, &file, &directory));
  std::unique_ptr<tCImageList> one(CreateImageListFromResourceId(kSharedToo, &file, &directory));
  ASSERT_TRUE(both && one);
  ASSERT_EQ(both->GetCount(), 2);
  EXPECT_FALSE(both->IsExclusive());
  // Comparing pointers, not pixels, proves the sharing: both lists hold the very same object for
  // A.
  EXPECT_EQ(one->GetEntries()[0], both->GetEntries()[0]);
  // Three names were resolved, A and B for the first list and A for the second, yet the pool holds
  // two images.
  EXPECT_EQ(resources.GetPool(1)->GetCount(), 2);
  EXPECT_EQ(ReadRows<uint32_t>(*both->GetEntries()[1]), SmallPicture(3, 2, 2));
  // The pointer is kept across the deletion of the first list to show that a shared list does not
  // delete its images.
  CImage* shared = one->GetEntries()[0];
  both.reset();
  EXPECT_EQ(ReadRows<uint32_t>(*shared), SmallPicture(3, 2, 1)) << "still alive in the pool";
  EXPECT_TRUE(shared->IsPooled());
}

TEST_F(ImageListTest, ExclusiveListsLoadTheirOwnCopies) {
  std::unique_ptr<tCImageList> shared(CreateImageListFromResourceId(kShared, &file, &directory));
  std::unique_ptr<tCImageList> own(CreateImageListFromResourceId(kExclusive, &file, &directory));
  ASSERT_TRUE(shared && own);
  EXPECT_TRUE(own->IsExclusive());
  ASSERT_EQ(own->GetCount(), 2);
  EXPECT_NE(own->GetEntries()[0], shared->GetEntries()[0]);
  // IsPooled does not tell whether an image sits in the pool: this copy is absent from pool 1 and
  // still carries the mark, because its list owns it.
  EXPECT_EQ(resources.GetPool(1)->IndexOf(own->GetEntries()[0]), -1);
  EXPECT_TRUE(own->GetEntries()[0]->IsPooled()) << "so that no user deletes it";
  // Deleting the list deletes its copies (the leak checker would tell).
}

TEST_F(ImageListTest, EmptyAndEightBitLists) {
  std::unique_ptr<tCImageList> empty(CreateImageListFromResourceId(kEmpty, &file, &directory));
  ASSERT_TRUE(empty);
  EXPECT_EQ(empty->GetCount(), 0);
  // The current index is 0 even without entries, so the count must be checked before the index is
  // used to reach an entry.
  EXPECT_EQ(empty->GetCurrentIndex(), 0);
  // Unlike the lists made by the Create functions, this one is not the caller's to delete, hence
  // the plain pointer.
  tCImageList8* grey = GetSharedImageList8(kGrey, &file, &directory);
  ASSERT_TRUE(grey);
  ASSERT_EQ(grey->GetCount(), 1);
  EXPECT_EQ(grey->GetEntries()[0]->GetBitsPerElement(), 8);
  EXPECT_EQ(grey->GetType(), kResourceTypeImageList8);
}

TEST_F(ImageListTest, PooledListsAreFoundAgain) {
  tCImageList* list = GetImageListResource(kShared, &file, &directory);
  ASSERT_TRUE(list);
  EXPECT_EQ(GetImageListResource(kShared, &file, &directory), list);
  // The second request found the first list and added no entry.
  EXPECT_EQ(resources.GetPool(0)->GetCount(), 1);
  EXPECT_TRUE(boxes.boxes.empty());
}

// A is found and Nowhere is not. The pooled way gives null and leaves nothing in pool 0, whereas
// loading into an existing list keeps what was read before the failure, so after an error the list
// may be partly filled.
TEST_F(ImageListTest, AMissingImageMakesTheWholeListFail) {
  EXPECT_EQ(GetImageListResource(kMissingImage, &file, &directory), nullptr);
  EXPECT_EQ(resources.GetPool(0)->GetCount(), 0);
  ASSERT_EQ(boxes.boxes.size(), 1u);
  EXPECT_NE(boxes.boxes[0].text.find(u"Nowhere"), std::u16string::npos);
  tCImageList list;
  EXPECT_EQ(list.LoadFromResourceId(kMissingImage, &file, &directory), kResultResourceReadFailed);
  EXPECT_EQ(list.GetCount(), 1) << "the images before it stay";
}

TEST_F(ImageListTest, MissingAndDamagedRecords) {
  tCImageList list;
  // No record has id 99. A record that is not there is answered quietly, so the single box counted
  // further down comes from the damaged record alone.
  EXPECT_EQ(list.LoadFromResourceId(99, &file, &directory), kResultResourceNotFound);
  EXPECT_TRUE(boxes.boxes.empty());
  // A count far beyond what the record holds is refused before any name.
  EXPECT_EQ(CreateImageListFromResourceId(kCut, &file, &directory), nullptr);
  ASSERT_EQ(boxes.boxes.size(), 1u);
  EXPECT_NE(boxes.boxes[0].text.find(u"Error reading number of entries"), std::u16string::npos);
}

// The count of 1 is plausible for the two bytes that follow, so the failure comes while reading
// the name, and no entry is added.
TEST_F(ImageListTest, ANameWithoutItsZeroUnitFailsAtTheRecordsEnd) {
  tCImageList cut;
  EXPECT_EQ(cut.LoadFromResourceId(kUnended, &file, &directory), kResultReadWriteFailed);
  EXPECT_EQ(cut.GetCount(), 0);
}

TEST_F(ImageListTest, AddingToASharedListPoolsTheImage) {
  tCImageList list;
  // Loading the empty record, whose flag is 0, sets up a shared list without putting any image in
  // the pool. That is why the added image is found at index 0.
  EXPECT_EQ(list.LoadFromResourceId(kEmpty, &file, &directory), 0);
  auto* image = new CImage(2, 2);
  EXPECT_EQ(list.AddImage(image), 0);
  // The image was made with new and is not deleted here: adding it to a shared list hands it to
  // the pool.
  EXPECT_EQ(resources.GetPool(1)->IndexOf(image), 0);
  EXPECT_TRUE(image->IsPooled());
}

}  // namespace
