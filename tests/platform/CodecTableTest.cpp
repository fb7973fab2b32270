/*
 * Checks the table of image codecs: its order, flags, class ids, file patterns and MIME types. The
 * tests only read the table, and they tell codecs apart by their format description.
 */
#include "platform/CodecTable.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <set>
#include <string_view>
#include <vector>

namespace {

using platform::ImageCodecs;

std::vector<std::u16string_view> Descriptions() {
  std::vector<std::u16string_view> names;
  for (const auto& codec : ImageCodecs()) names.push_back(codec.formatDescription);
  return names;
}

TEST(CodecTable, ListsTheCodecsInTheirFixedOrder) {
  const std::vector<std::u16string_view> expected = {u"BMP", u"JPEG", u"GIF", u"TIFF",
                                                     u"PNG", u"JPEG2000", u"ICO"};
  EXPECT_EQ(Descriptions(), expected);
}

TEST(CodecTable, OnlyIcoIsDecodeOnly) {
  for (const auto& codec : ImageCodecs()) {
    const std::u16string_view name = codec.formatDescription;
    EXPECT_TRUE(codec.flags & platform::kCodecDecodes);
    EXPECT_TRUE(codec.flags & platform::kCodecSupportsBitmap);
    // Compares two truths, so it fails both when ICO can encode and when another codec cannot.
    EXPECT_EQ((codec.flags & platform::kCodecEncodes) == 0, name == u"ICO");
  }
}

TEST(CodecTable, ClassIdsAreDistinctAndNotZero) {
  std::set<std::array<uint8_t, 16>> ids;
  for (const auto& codec : ImageCodecs()) {
    using Id = std::array<uint8_t, 16>;
    Id id;
    std::copy(std::begin(codec.classId.bytes), std::end(codec.classId.bytes), id.begin());
    // Id{} is sixteen zero bytes.
    EXPECT_NE(id, Id{});
    ids.insert(id);
  }
  // The set drops duplicates, so equal sizes mean that no two codecs share an id.
  EXPECT_EQ(ids.size(), ImageCodecs().size());
}

// The file-type list drops everything through the first "." of each pattern
// and lists the rest: a pattern must be a star, a dot and an extension.
TEST(CodecTable, ExtensionPatternsAreStarDotExtension) {
  for (const auto& codec : ImageCodecs()) {
    std::u16string_view patterns = codec.filenameExtension;
    // Without this an empty list would skip the loop and pass.
    ASSERT_FALSE(patterns.empty());
    while (!patterns.empty()) {
      // The last pattern has no semicolon after it; the minimum turns npos into the remaining
      // length.
      const size_t end = std::min(patterns.find(u';'), patterns.size());
      const std::u16string_view pattern = patterns.substr(0, end);
      EXPECT_GT(pattern.size(), 2u);
      EXPECT_EQ(pattern.substr(0, 2), u"*.");
      EXPECT_EQ(pattern.substr(2).find_first_of(u".*;, "), std::u16string_view::npos);
      // Also drops the semicolon, if there is one. "*.jpg;*.jpe" loses 6 characters, then the
      // remaining 5, where end + 1 would be 6.
      patterns.remove_prefix(std::min(end + 1, patterns.size()));
    }
  }
}

TEST(CodecTable, MimeTypesAreImageTypes) {
  for (const auto& codec : ImageCodecs())
    EXPECT_EQ(std::u16string_view(codec.mimeType).substr(0, 6), u"image/");
}

}  // namespace
