/*
 * Loads single images out of a resource file by id and by name, and checks what the caller gets
 * and what is reported to the user. A record starts with a byte count, followed by the encoded
 * picture, so a load can fail at the count, at the bytes or at the decoding. An absent record is
 * answered without a message, a damaged one with a message box. The Create functions give the
 * caller an image to own, while the Get functions share one through pool 1.
 */
#include <gtest/gtest.h>

#include <cstdint>
#include <memory>
#include <string>

#include "framework/base/Result.h"
#include "framework/imaging/Image.h"
#include "framework/imaging/ImageResourceLoad.h"
#include "tests/framework/imaging/PaintingFiles.h"
#include "tests/framework/imaging/PixelRows.h"
#include "tests/framework/imaging/ResourceFileFixture.h"

namespace {

class ImageResourceLoadTest : public ResourceFileTest {
 protected:
  void SetUp() override {
    ResourceFileTest::SetUp();
    // The picture member is ready here because members are built with the fixture, before
    // GoogleTest calls SetUp.
    AddImageRecord(7, u"Dot", EncodePng(picture));
    // A painting file without a preview: the import reads it without a picture.
    AddImageRecord(10, u"Painting", PaintingFile("Tintora 2").bytes);
    // A count that promises more than the record holds, and a cut count.
    std::string overlong(4, '\0');
    // Little-endian, these four bytes give a count of 127, but just four bytes follow. The record
    // after it ends within the count itself, with two bytes out of four.
    overlong[0] = 0x7F;
    AddRecord(kResourceTypeImage, 8, u"Long", overlong + "\x89PNG");
    AddRecord(kResourceTypeImage, 9, u"Cut", "\x01\x02");
    FinishFile();
  }

  const PixelRows<uint32_t> picture = SmallPicture(5, 4, 3);
};

TEST_F(ImageResourceLoadTest, ByIdOrNameWithOrWithoutADirectory) {
  std::unique_ptr<CImage> byId(CreateImageFromResourceId(7, &file, nullptr));
  ASSERT_TRUE(byId);
  EXPECT_EQ(ReadRows<uint32_t>(*byId), picture);
  std::unique_ptr<CImage> byName(CreateImageFromResourceName(u"Dot", &file, &directory));
  ASSERT_TRUE(byName);
  EXPECT_EQ(ReadRows<uint32_t>(*byName), picture);
  // The id comes from the record that was found, even when the lookup went by name.
  EXPECT_EQ(byName->GetId(), 7);
  // An 8-bit image takes grey values and replaces its first buffer.
  std::unique_ptr<CImage8> grey(CreateImage8FromResourceId(7, &file, &directory));
  ASSERT_TRUE(grey);
  EXPECT_EQ(grey->GetWidth(), 5);
  EXPECT_TRUE(boxes.boxes.empty());
}

// Nothing is shown for an absent record, whether it is sought by id or by name, so the caller has
// to check the result or the null pointer.
TEST_F(ImageResourceLoadTest, MissingRecordsAnswer22WithoutAReport) {
  CImage image;
  EXPECT_EQ(image.LoadFromResourceId(70, &file, &directory), kResultResourceNotFound);
  EXPECT_EQ(CreateImage8FromResourceName(u"Nothing", &file, nullptr), nullptr);
  EXPECT_TRUE(boxes.boxes.empty());
}

// The three records fail at different steps: 8 has a readable count but too few bytes, 9 fails at
// the count, and 10 has its bytes but yields no picture, which gives another result code.
TEST_F(ImageResourceLoadTest, DamagedRecordsAreReportedAndYieldNothing) {
  struct Case {
    int id;
    int answer;
    const char16_t* detail;
  } cases[] = {
      {8, kResultReadWriteFailed, u"Image failed to load from resources."},
      {9, kResultReadWriteFailed, u"Image load size failed."},
      {10, kResultBadParameter, u"Image failed to load from resources."},
  };
  for (const Case& c : cases) {
    // Boxes pile up over the passes, and the Create call at the end of a pass loads the bad record
    // again. Clearing here makes the size check count one load.
    boxes.boxes.clear();
    CImage image;
    EXPECT_EQ(image.LoadFromResourceId(c.id, &file, &directory), c.answer) << c.id;
    ASSERT_EQ(boxes.boxes.size(), 1u) << c.id;
    EXPECT_NE(boxes.boxes[0].text.find(c.detail), std::u16string::npos) << c.id;
    EXPECT_EQ(CreateImageFromResourceId(c.id, &file, &directory), nullptr);
  }
  boxes.boxes.clear();
  CImage8 grey;
  EXPECT_NE(grey.LoadFromResourceId(8, &file, &directory), 0);
  ASSERT_EQ(boxes.boxes.size(), 1u);
  EXPECT_NE(boxes.boxes[0].text.find(u"Image8 failed to load from resources."),
            std::u16string::npos);
}

TEST_F(ImageResourceLoadTest, SharedImagesLiveInTheImagePool) {
  CImage* first = GetImageResource(7, &file, &directory);
  ASSERT_TRUE(first);
  EXPECT_EQ(GetImageResource(7, &file, &directory), first);
  EXPECT_EQ(resources.GetPool(1)->GetCount(), 1);
  EXPECT_TRUE(first->IsPooled());
  // A failed load must not leave an entry behind, so the pool count is still 1 afterwards.
  EXPECT_EQ(GetImageResource(8, &file, &directory), nullptr);
  EXPECT_EQ(resources.GetPool(1)->GetCount(), 1);
  // Record 7 is sound, so the null below comes from the missing pools and not from the data.
  SetAppResources(nullptr);
  EXPECT_EQ(GetImage8Resource(7, &file, &directory), nullptr) << "no pools, no sharing";
}

TEST_F(ImageResourceLoadTest, DeeperImagesAreNeverResources) {
  CImage16 deep;
  // The answer is 0 although nothing is loaded. The message box and the width of 0 are what show
  // it.
  EXPECT_EQ(deep.LoadFromResourceId(7, &file, &directory), 0);
  ASSERT_EQ(boxes.boxes.size(), 1u);
  EXPECT_NE(boxes.boxes[0].text.find(u"CImage16::GetFromRes"), std::u16string::npos);
  EXPECT_EQ(deep.GetWidth(), 0);
}

}  // namespace
