/*
 * Writes small ELF modules with chosen filter descriptions into scratch folders, has the plug-in
 * manager scan them, and checks which filters, modules and categories result. The helpers build
 * upwards from properties to a resource, a section, a module and a file, and the fixture reads the
 * outcome back through the manager's menu messages. The content folders have to be set before a
 * scan, and a rescan works on the same manager. Further tests feed the incompatibility list reader
 * and the property search directly, and one scans modules made by the build.
 */
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <filesystem>
#include <fstream>

#include "framework/base/CmdTarget.h"
#include "framework/base/FolderRef.h"
#include "plugins/IncompatibleFilterList.h"
#include "plugins/PSFilterPluginManager.h"
#include "plugins/PiPLResource.h"
#include "plugins/PluginMenuRecords.h"
#include "tests/platform/ScratchFolder.h"
#include "tests/plugins/PiPLBytes.h"

namespace {

namespace fs = std::filesystem;
using namespace pipl_bytes;

// The parent folders are made first because ofstream does not create them. The stream is a
// temporary, so the file is flushed and closed by the end of the statement, before a scan can read
// it.
void WriteBytes(const std::string& path, const Bytes& bytes) {
  fs::create_directories(fs::path(path).parent_path());
  std::ofstream(path, std::ios::binary)
      .write(reinterpret_cast<const char*>(bytes.data()),
             static_cast<std::streamsize>(bytes.size()));
}

// Each inner list becomes one resource and all of them share one section, so a single module can
// offer several filters.
Bytes Module(const std::vector<std::vector<Property>>& filters) {
  std::vector<Bytes> resources;
  for (const auto& properties : filters) resources.push_back(Resource(properties));
  return ElfWithSection(Section(resources));
}

// Takes the list by value, so the caller's description stays intact for the next case. Every
// property with the key goes, not just the first.
std::vector<Property> Without(std::vector<Property> properties, uint32_t key) {
  std::erase_if(properties, [key](const Property& p) { return p.key == key; });
  return properties;
}

// Replaces rather than adds: the old property is erased before the new one is appended, since the
// erase would otherwise remove both. The replacement ends up last in the list, whatever place the
// old one had.
std::vector<Property> With(std::vector<Property> properties, Property extra) {
  std::erase_if(properties, [&](const Property& p) { return p.key == extra.key; });
  properties.push_back(std::move(extra));
  return properties;
}

// A manager over the scratch folder's "builtin" and "user" folders.
class FilterDiscoveryTest : public ScratchFolderTest {
 protected:
  void SetUp() override {
    ScratchFolderTest::SetUp();
    fs::create_directories(scratch.Path("builtin"));
    fs::create_directories(scratch.Path("user"));
    manager.SetContentFolders(tCFolderRef(Text(scratch.Path("builtin"))),
                              tCFolderRef(Text(scratch.Path("user"))));
  }
  static tCString Text(const std::string& narrow) {
    tCString text;
    text.AssignNarrow(narrow.c_str());
    return text;
  }
  // "category/name" of every filter listed, in menu order.
  std::vector<std::string> Listed() {
    // Goes the way a menu would: the number of categories, then each category's entry with its
    // filter count, then each filter by its two indices. The caller puts the indices into the
    // entry and the manager fills in the rest.
    std::vector<std::string> listed;
    // Starts at 0, so a count message that goes unanswered gives an empty list.
    int count = 0;
    manager.OnMessage(CPSFilterPluginManager::kMessageCategoryCount, nullptr, PayloadOf(&count), 0);
    for (int c = 0; c < count; ++c) {
      SFilterCategoryEntry category;
      category.category = c;
      manager.OnMessage(CPSFilterPluginManager::kMessageCategoryInfo, nullptr, PayloadOf(&category),
                        0);
      for (int f = 0; f < category.filterCount; ++f) {
        SFilterEntry filter;
        filter.category = c;
        filter.filter = f;
        manager.OnMessage(CPSFilterPluginManager::kMessageFilterInfo, nullptr, PayloadOf(&filter),
                          0);
        listed.push_back(category.name.ToNarrow() + "/" + filter.name.ToNarrow() +
                         (filter.incompatible ? " (incompatible)" : ""));
      }
    }
    return listed;
  }
  CPSFilterPluginManager manager;
};

// Each case changes one property of a description that is otherwise accepted and scans it alone.
TEST_F(FilterDiscoveryTest, DescriptionsDecideWhichFiltersAreListed) {
  struct Case {
    const char* what;
    std::vector<Property> properties;
    bool listed;
  };
  const std::vector<Property> good = Filter("Blur", "Soft");
  // Some missing or damaged properties are tolerated and others are not: absent or two-byte case
  // infos still list the filter, while a missing version, mode, name, category or entry point
  // drops it. The last case has a length byte of 9 with two characters behind it, so the name
  // would run past its property.
  const Case cases[] = {
      {"accepted", good, true},
      {"another kind", With(good, {Code("kind"), Value32(Code("8BIF"))}), false},
      {"no version", Without(good, Code("vers")), false},
      {"rgb only (0x10)", With(good, {Code("mode"), Value32(0x10)}), true},
      {"grayscale (0x40)", With(good, {Code("mode"), Value32(0x40)}), true},
      {"cmyk only (0x08)", With(good, {Code("mode"), Value32(0x08)}), false},
      {"no modes", Without(good, Code("mode")), false},
      {"no case infos", Without(good, Code("fici")), true},
      {"short case infos keep the rest", With(good, {Code("fici"), Bytes{0, 0}}), true},
      {"case infos without input", With(good, {Code("fici"), Bytes{0, 1, 0, 0, 0, 1, 0, 0, 1, 1,
                                                                   0, 0, 0, 1, 0, 0, 0, 1, 0, 0}}),
       false},
      {"case infos without output", With(good, {Code("fici"), Bytes{1, 0, 0, 0, 1, 0, 0, 0, 1, 1,
                                                                    0, 0, 1, 0, 0, 0, 1, 0, 0, 0}}),
       false},
      {"no name", Without(good, Code("name")), false},
      {"no category", Without(good, Code("catg")), false},
      {"no entry point", Without(good, Code("wx86")), false},
      {"name longer than its property", With(good, {Code("name"), Bytes{9, 'a', 'b'}}), false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // A new manager and a folder of its own for each case keep earlier modules out of the counts
    // below.
    CPSFilterPluginManager fresh;
    // The loop variable refers into the array, so the pointer difference is the case's index; a
    // copy would break this.
    const std::string folder = scratch.Path(std::string("case-") + std::to_string(&c - cases));
    WriteBytes(folder + "/f.8bf", Module({c.properties}));
    fresh.SetContentFolders(tCFolderRef(Text(folder)), tCFolderRef());
    ASSERT_EQ(fresh.ScanPluginFolders(), 0);
    // No listed filter answers to the id -1, even when the case was accepted.
    EXPECT_EQ(fresh.FindFilter(-1), nullptr);
    EXPECT_EQ(fresh.GetCategories().size(), c.listed ? 1u : 0u);
    // A module with no accepted filter leaves no trace.
    EXPECT_EQ(fresh.GetModules().size(), c.listed ? 1u : 0u);
  }
}

TEST_F(FilterDiscoveryTest, AngleBracketsBecomeSquareAndCategoriesGroup) {
  WriteBytes(scratch.Path("builtin/a.8bf"),
             Module({Filter("<Sharpen>", "Edges"), Filter("Blur", "Soft")}));
  WriteBytes(scratch.Path("user/b.8bf"), Module({Filter("<Sharpen>", "More")}));
  ASSERT_EQ(manager.ScanPluginFolders(), 0);
  // The order is that of discovery, not of the alphabet: the builtin folder comes before the user
  // folder, and a category keeps the place of its first filter. Sorted by name, Blur would precede
  // the bracketed category. The two modules share one category, so More joins Edges.
  EXPECT_EQ(Listed(), (std::vector<std::string>{"[Sharpen]/Edges", "[Sharpen]/More", "Blur/Soft"}));
}

// The extension is compared without regard to case and has to end the name. The last file has the
// right extension but is not an ELF file, so it adds no module either.
TEST_F(FilterDiscoveryTest, OnlyModuleFilesAreScanned) {
  const Bytes module = Module({Filter("Blur", "Soft")});
  WriteBytes(scratch.Path("builtin/CAPS.8BF"), module);
  WriteBytes(scratch.Path("builtin/x.8bf.txt"), module);
  WriteBytes(scratch.Path("builtin/plain.so"), module);
  WriteBytes(scratch.Path("builtin/text.8bf"), Bytes{'n', 'o', 't', ' ', 'e', 'l', 'f'});
  ASSERT_EQ(manager.ScanPluginFolders(), 0);
  ASSERT_EQ(manager.GetModules().size(), 1u);
  EXPECT_TRUE(manager.GetModules()[0]->file.GetPath().ToNarrow().ends_with("CAPS.8BF"));
}

TEST_F(FilterDiscoveryTest, NineFolderLevelsAreWalkedAndTenAreNot) {
  // The path grows to builtin/1/2/3/4/5/6/7/8/9, so nine.8bf lies nine folders below the content
  // folder and ten.8bf one deeper.
  std::string nine = "builtin";
  for (int i = 1; i <= 9; ++i) nine += "/" + std::to_string(i);
  WriteBytes(scratch.Path(nine + "/nine.8bf"), Module({Filter("Deep", "Nine")}));
  WriteBytes(scratch.Path(nine + "/10/ten.8bf"), Module({Filter("Deep", "Ten")}));
  ASSERT_EQ(manager.ScanPluginFolders(), 0);
  EXPECT_EQ(Listed(), (std::vector<std::string>{"Deep/Nine"}));
}

TEST_F(FilterDiscoveryTest, AFolderGivenTwiceAndARescanAddEachModuleOnce) {
  WriteBytes(scratch.Path("user/a.8bf"), Module({Filter("Blur", "Soft")}));
  // The trailing slash makes this a different spelling of the user folder already set, which must
  // still count as the same folder.
  tCFolderRef user(Text(scratch.Path("user/")));
  manager.OnMessage(CPSFilterPluginManager::kMessageAddFolder, nullptr, PayloadOf(&user), 1);
  ASSERT_EQ(manager.ScanPluginFolders(), 0);
  EXPECT_EQ(Listed(), (std::vector<std::string>{"Blur/Soft"}));
  // The id is noted before the rescan, because it must still name the same filter afterwards.
  const int firstId = manager.GetCategories()[0]->GetFilter(0)->id;

  // This file appears after the first scan, so the rescan has to add it while leaving the module
  // already known in place.
  WriteBytes(scratch.Path("user/b.8bf"), Module({Filter("Blur", "Hard")}));
  ASSERT_EQ(manager.OnMessage(CPSFilterPluginManager::kMessageRescan, nullptr, 0, 1), 0);
  EXPECT_EQ(Listed(), (std::vector<std::string>{"Blur/Soft", "Blur/Hard"}));
  EXPECT_EQ(manager.GetCategories()[0]->GetFilter(0)->id, firstId);
}

TEST_F(FilterDiscoveryTest, ModulesOthersCanChangeAreMarkedToAsk) {
  WriteBytes(scratch.Path("builtin/own.8bf"), Module({Filter("Blur", "Own")}));
  WriteBytes(scratch.Path("builtin/shared/open.8bf"), Module({Filter("Blur", "Open")}));
  // The mode is set explicitly because the umask would affect a newly created folder. 0775 lets
  // the group write to the folder, and that is enough to mark the module inside it with 0.
  chmod(scratch.Path("builtin/shared").c_str(), 0775);
  WriteBytes(scratch.Path("elsewhere/linked.8bf"), Module({Filter("Blur", "Linked")}));
  // The linked module is missing from the expected list altogether: folders reached through a
  // symbolic link are not walked.
  fs::create_directory_symlink(scratch.Path("elsewhere"), scratch.Path("builtin/link"));
  ASSERT_EQ(manager.ScanPluginFolders(), 0);
  std::vector<std::pair<std::string, int>> trust;
  for (const auto& module : manager.GetModules())
    trust.emplace_back(fs::path(module->file.GetPath().ToNarrow()).filename(), module->trusted);
  // Directory listings come in no fixed order, so the pairs are sorted before the comparison.
  std::sort(trust.begin(), trust.end());
  EXPECT_EQ(trust, (std::vector<std::pair<std::string, int>>{{"open.8bf", 0}, {"own.8bf", 1}}));
}

TEST_F(FilterDiscoveryTest, TheIncompatibleListMarksFiltersOfThisPlatform) {
  WriteBytes(scratch.Path("builtin/a.8bf"),
             Module({Filter("Blur", "Gaussian Blur"), Filter("Blur", "Motion"),
                     Filter("Noise", "Add"), Filter("Noise", "Remove")}));
  ASSERT_EQ(manager.ScanPluginFolders(), 0);
  // Just the first entry takes effect, in spite of its spaces, mixed case and carriage return. The
  // Motion line has a fourth field, the Add line names another platform and the Remove line has no
  // category, so those three filters stay unmarked.
  const std::string list =
      "// filters that misbehave here\n"
      "\n"
      "  linux |  blur | gaussian BLUR  \r\n"
      "Linux|Blur|Motion|extra\n"
      "WINDOWS|Noise|Add\n"
      "LINUX||Remove\n";
  // The marks are applied to filters that are already listed, so this has to follow the scan.
  manager.MarkIncompatible(
      ReadIncompatibleKeys({reinterpret_cast<const uint8_t*>(list.data()), list.size()}));
  EXPECT_EQ(Listed(), (std::vector<std::string>{"Blur/Gaussian Blur (incompatible)", "Blur/Motion",
                                                "Noise/Add", "Noise/Remove"}));
}

TEST(IncompatibleFilterList, ReadsUtf16InEitherOrder) {
  const std::u16string line = u"LINUX|Blur|Soft\n";
  // The byte order mark tells the reader which order follows. The letter L, 0x004C, is then stored
  // as 4C 00 here and as 00 4C in the other buffer.
  Bytes little{0xFF, 0xFE};
  Bytes big{0xFE, 0xFF};
  for (const char16_t c : line) {
    little.insert(little.end(), {uint8_t(c), uint8_t(c >> 8)});
    big.insert(big.end(), {uint8_t(c >> 8), uint8_t(c)});
  }
  // A key is the category and name in capitals, without the platform, which has already done its
  // work as a filter on the lines.
  EXPECT_EQ(ReadIncompatibleKeys(little), std::vector<std::u16string>{u"BLUR|SOFT"});
  EXPECT_EQ(ReadIncompatibleKeys(big), std::vector<std::u16string>{u"BLUR|SOFT"});
}

// The name states a length of 4000 in a far smaller resource. The version before it is still
// found, but neither the name nor the category after it, since no next position can be relied on.
TEST(PiPLWalk, APropertyRunningPastItsResourceEndsTheWalk) {
  Bytes resource = Resource({{Code("vers"), Value32(3)},
                             {Code("name"), Pascal("x"), Code("8BIM"), 4000},
                             {Code("catg"), Pascal("y")}});
  const std::span<const uint8_t> all(resource);
  EXPECT_EQ(pipl::ReadUint32(pipl::FindProperty(all, pipl::kVendor, pipl::kVersion, 4)), 3u);
  EXPECT_EQ(pipl::FindProperty(all, pipl::kVendor, pipl::kName, 1).data(), nullptr);
  EXPECT_EQ(pipl::FindProperty(all, pipl::kVendor, pipl::kCategory, 1).data(), nullptr);
  // A match shorter than its minimum stops the search too.
  Bytes shortVersion = Resource({{Code("vers"), Bytes{1, 0}}, {Code("vers"), Value32(2)}});
  // The first version has two bytes where four are required. The search gives up there and does
  // not go on to the second one, which would be long enough.
  EXPECT_EQ(pipl::FindProperty(shortVersion, pipl::kVendor, pipl::kVersion, 4).data(), nullptr);
}

}  // namespace

namespace {

// The modules this project builds, with the section added by the build.
TEST(BuiltFilterModules, AreListedFromTheirOwnSection) {
  CPSFilterPluginManager manager;
  tCString folder;
  // The folder is a macro supplied by the build, so this test needs the filter modules to have
  // been built.
  folder.AssignNarrow(TINTORA_TEST_MODULE_DIR);
  manager.SetContentFolders(tCFolderRef(folder), tCFolderRef());
  ASSERT_EQ(manager.ScanPluginFolders(), 0);
  std::vector<std::string> listed;
  for (const auto& category : manager.GetCategories())
    for (const auto& filter : category->filters)
      listed.push_back(category->name.ToNarrow() + "/" + filter->name.ToNarrow() + "/" +
                       filter->entryPoint.ToNarrow());
  // Sorting is by byte value, which matters when a module is added to the list below: a space
  // comes before a slash, so "Test Blur/" precedes "Test/", and "[" comes after the capital
  // letters.
  std::sort(listed.begin(), listed.end());
  EXPECT_EQ(listed, (std::vector<std::string>{"Test Blur/Soft Focus/PluginMain",
                                              "Test/Brighten/BrightenMain",
                                              "Test/Colour Fill/ColourFillMain",
                                              "Test/Dialog Cancel/DialogCancelMain",
                                              "Test/Error/ErrorMain",
                                              "Test/Invert/InvertMain",
                                              "Test/Pass Through/PassMain",
                                              "Test/Stop/StopMain",
                                              "Test/Suites/SuitesMain",
                                              "Test/Throw/ThrowMain",
                                              "Test/Tiles/TilesMain",
                                              "[Sharpen]/Edge Sharpen/PluginMain",
                                              "[Sharpen]/Unsharp/PluginMain"}));
}

}  // namespace

namespace {

TEST_F(FilterDiscoveryTest, TheIncompatibleListIsReadFromTheResourceFolder) {
  WriteBytes(scratch.Path("builtin/a.8bf"), Module({Filter("Blur", "Soft"), Filter("Blur", "Hard")}));
  // The scan picks this list up by itself; nothing here calls MarkIncompatible. A marked filter
  // stays in the menu list and differs in its flag alone.
  scratch.WriteFile("program/Resources/IncompatibleFilterList.txt", "LINUX|Blur|Hard\n");
  ASSERT_EQ(manager.ScanPluginFolders(), 0);
  EXPECT_EQ(Listed(), (std::vector<std::string>{"Blur/Soft", "Blur/Hard (incompatible)"}));
}

}  // namespace
