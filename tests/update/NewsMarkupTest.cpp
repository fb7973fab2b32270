/*
 * Checks the markup of the news text and the opening of the addresses it carries. The parser
 * splits the text into items at underscores, reads an optional block of attributes in braces and
 * gives each item its text, address, command and colours. Colour values are also tested by
 * themselves. The last test replaces the desktop's opener with a recording function, to see which
 * addresses get through.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "update/NewsMarkup.h"
#include "update/WebAddress.h"

namespace {

tCString Wide(const std::string& text) {
  tCString wide;
  wide.AssignNarrow(text.c_str());
  return wide;
}

// The colours default to those of an item without colour attributes, so a table row names them
// just where they differ.
struct SExpectedItem {
  std::string text;
  std::string address;
  std::string command;
  uint32_t textColour = kNewsTextColour;
  uint32_t backColour = kNewsBackColour;
};

// Items left without text are dropped. Attribute names match in any case, and a later value
// replaces an earlier one, even with nothing, as "URL=" shows. Each colour part keeps its low
// eight bits: in "RGB-256,-1,0" 256 becomes 0 and -1 becomes 255, giving 0xFF00FF00. A part left
// blank counts as 0, so "RGB-1,,2" gives 0xFF010002.
TEST(NewsMarkupTest, ItemsTheirAttributesAndTheirColours) {
  const struct {
    const char* news;
    std::vector<SExpectedItem> items;
  } cases[] = {
      {"{URL=https://a}Title_{COMMAND=show about box}x_",
       {{"Title", "https://a", ""}, {"x", "", "show about box"}}},
      // No "}": the whole item is attributes, and it has no text.
      {"{URL=https://a Title_Kept", {{"Kept", "", ""}}},
      // Without "{" a "}" is plain text.
      {"  a } b  ", {{"a } b", "", ""}}},
      // Everything before the first "}" is the block.
      {"Text{URL=x}", {}},
      {"{URL=x}   ", {}},
      {"", {}},
      {" _ _\r\n_", {}},
      {"{url=u1;Url=u2; command = Show About Box }  News\n", {{"News", "u2", "Show About Box"}}},
      {"{URL=https://a/?b=c=d}T", {{"T", "https://a/?b=c=d", ""}}},
      // A value ends at ";"; the rest is read as another attribute.
      {"{URL=https://a;b=c}T", {{"T", "https://a", ""}}},
      // An underscore in an address splits the item.
      {"{URL=https://a_b}T", {{"b}T", "", ""}}},
      {"{URL=https://a;URL=}T", {{"T", "", ""}}},
      {"{TEXTCOL=RGB-255,0,0;BACKCOL=gray-128}T", {{"T", "", "", 0xFFFF0000u, 0xFF808080u}}},
      {"{textcol=rgb - 0x10 , 0x20 , 0x30}T", {{"T", "", "", 0xFF102030u}}},
      {"{BACKCOL=RGB-256,-1,0}T", {{"T", "", "", kNewsTextColour, 0xFF00FF00u}}},
      {"{BACKCOL=RGB-1,,2}T", {{"T", "", "", kNewsTextColour, 0xFF010002u}}},
      // Colours that do not read leave the item's defaults.
      {"{TEXTCOL=RGB-1,2;BACKCOL=PINK-3}T", {{"T", "", ""}}},
      {"{BACKCOL=GREY-1;BACKCOL=}T", {{"T", "", ""}}},
      {"{=x;;NOPE=y}T", {{"T", "", ""}}},
  };
  for (const auto& one : cases) {
    SCOPED_TRACE(one.news);
    const std::vector<SNewsItem> items = ParseNewsMarkup(Wide(one.news));
    // The loop indexes the expected items by the parsed ones, so a different count has to end the
    // test here.
    ASSERT_EQ(items.size(), one.items.size());
    for (size_t i = 0; i < items.size(); ++i) {
      EXPECT_EQ(items[i].text.ToNarrow(), one.items[i].text);
      EXPECT_EQ(items[i].address.ToNarrow(), one.items[i].address);
      EXPECT_EQ(items[i].command.ToNarrow(), one.items[i].command);
      EXPECT_EQ(items[i].textColour, one.items[i].textColour);
      EXPECT_EQ(items[i].backColour, one.items[i].backColour);
    }
  }
}

TEST(NewsMarkupTest, AReplyOfEndlessItemsGivesTheFirstTwoHundred) {
  std::string news;
  // The text begins with an underscore, and the empty piece before it does not count towards the
  // limit. Item 0 is thus the first of the two hundred and item 199 the last.
  for (int i = 0; i < 1000; ++i) news += "_item " + std::to_string(i);
  const std::vector<SNewsItem> items = ParseNewsMarkup(Wide(news));
  ASSERT_EQ(items.size(), kMostNewsItems);
  EXPECT_EQ(items.back().text.ToNarrow(), "item 199");
}

// The starting colour has an alpha of 0x80 to tell the two forms apart: RGB replaces the lower
// three bytes and keeps it, while GREY sets all four and makes it 0xFF. RGB needs exactly three
// parts, and a refused value changes nothing.
TEST(NewsMarkupTest, AColourThatDoesNotReadLeavesTheColourAsItWas) {
  const struct {
    const char* value;
    int result;
    uint32_t colour;
  } cases[] = {
      {"RGB-255,0,0", 0, 0x80FF0000u},  // the alpha stays
      {"GREY-128", 0, 0xFF808080u},
      {"GRAY-128", 0, 0xFF808080u},
      {"RGB-1,2", 6, 0x80123456u},
      {"RGB-1,2,3,4", 6, 0x80123456u},
      {"", 6, 0x80123456u},
      {"BLUE", 6, 0x80123456u},
  };
  for (const auto& one : cases) {
    uint32_t colour = 0x80123456u;
    EXPECT_EQ(ParseNewsColour(Wide(one.value), colour), one.result) << one.value;
    EXPECT_EQ(colour, one.colour) << one.value;
  }
}

// Records what would reach the desktop's opener.
std::vector<std::string> gOpened;
// Stands in for the opener, so no browser is started during the test. It returns 0, the result the
// table expects for accepted addresses.
int RecordOpen(const tCString& address) {
  gOpened.push_back(address.ToNarrow());
  return 0;
}

TEST(NewsMarkupTest, OnlyWebAddressesAreHandedToTheDesktop) {
  // Kept so that it can be put back at the end, as the opener is shared by the whole program.
  const WebAddressOpener previous = SetWebAddressOpener(RecordOpen);
  gOpened.clear();
  const struct {
    const char* address;
    int result;
  } cases[] = {
      {"https://a.example/news?x=1", 0},
      {"http://a.example/", 0},
      {"HTTPS://A.example/", 0},
      {"file:///etc", 6},
      {"/etc/passwd", 6},
      {"../x", 6},
      {"javascript:alert(1)", 6},
      {"https:", 6},
      {"", 6},
      {" https://a.example/", 6},
      {"https://a.example/\n--help", 6},
  };
  // Collects the accepted addresses in table order. Comparing it with the recorded list shows both
  // that these were passed on unchanged and that no refused one reached the opener.
  std::vector<std::string> expected;
  for (const auto& one : cases) {
    EXPECT_EQ(OpenWebAddress(Wide(one.address)), one.result) << one.address;
    if (one.result == 0) expected.push_back(one.address);
  }
  EXPECT_EQ(gOpened, expected);
  // Stored as the server wrote it, refused when opened.
  const std::vector<SNewsItem> items = ParseNewsMarkup(u"{URL=file:///etc}Local");
  ASSERT_EQ(items.size(), 1u);
  EXPECT_EQ(items[0].address.ToNarrow(), "file:///etc");
  EXPECT_EQ(OpenWebAddress(items[0].address), 6);
  // Still the list from the table: the address from the news item was not passed on.
  EXPECT_EQ(gOpened, expected);
  SetWebAddressOpener(previous);
}

}  // namespace
