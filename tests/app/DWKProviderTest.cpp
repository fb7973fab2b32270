/*
 * Checks how a provider's own texts are laid over the shipped string table, and how a logo's size
 * is fitted into its box. The fixture writes small string files for the program, and Start then
 * loads them in steps: fixed strings, language, shipped strings, provider strings. That order
 * matters, because a provider text replaces a string that is already in the table. One test goes
 * through InitResources instead, and the logo test needs no fixture.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <utility>
#include <vector>

#include "app/DWKApp.h"
#include "framework/base/StringTable.h"
#include "tests/app/ProgramRunTesting.h"
#include "tests/framework/base/WideStringPrinter.h"

namespace {

// These ids have their top bit set, so they are written as unsigned and cast; as int they are
// negative.
constexpr int kWebLink = static_cast<int>(0xB2D05E03u);
constexpr int kSupportSite = static_cast<int>(0xB2D05E04u);
constexpr int kDownload = static_cast<int>(0xB2D05E0Bu);
constexpr int kTag = static_cast<int>(0xB2D05FB8u);
constexpr int kUpdateServer = static_cast<int>(0xB2D05E06u);

using ProviderTest = ProgramRunTest<platform::headless::HeadlessPlatform::kSystemClock>;

class DWKProvider : public ProviderTest {
 protected:
  void SetUp() override {
    ProviderTest::SetUp();
    WriteStrings("Languages/ImmutableStrings.tsf", {{200, u"Tintora 3"}, {203, u"Strings.tsf"}});
    WriteStrings("Languages/EN/Strings.tsf", {});
    WriteStrings("shipped.tsf", {{kWebLink, u"maker link"},
                                 {kSupportSite, u"maker support"},
                                 {kDownload, u"maker download"},
                                 {kTag, u"%%unset"},
                                 {kUpdateServer, u"maker server"}});
  }
  // A provider file of keyed entries below the resource folder.
  void WriteProvider(const std::string& below,
                     const std::vector<std::pair<const char16_t*, const char16_t*>>& entries) {
    const std::string path = scratch.WriteFile("program/Resources/" + below);
    tCString widePath;
    widePath.AssignNarrow(path.c_str());
    const tCFRef reference(widePath);
    tCFile file;
    ASSERT_EQ(file.Open(&reference, kFileReadWrite), 0);
    tCStringFileWriter writer(&file);
    // Entry ids just count up from 1; it is the key, such as OEM_WebLink, that ties a text to the
    // string it replaces. A failed ASSERT leaves this helper alone, and the calling test goes on.
    int id = 1;
    for (const auto& [key, text] : entries) ASSERT_EQ(writer.WriteEntry(id++, key, text), 0);
    ASSERT_EQ(file.Close(), 0);
  }
  void Start(CDWKApp& app) {
    tCStringTable& strings = app.GetResources().GetStringTable();
    ASSERT_EQ(strings.LoadFromFile(u"Resources:Languages:ImmutableStrings.tsf", 1), 0);
    ASSERT_EQ(app.InitLanguage(), 0);
    // The shipped strings must be in before the provider's, or loading them would put the maker's
    // texts back.
    ASSERT_EQ(strings.LoadFromFile(u"Resources:shipped.tsf", 1), 0);
    EXPECT_EQ(app.LoadProviderStrings(), 0);
  }
  static std::u16string Text(CDWKApp& app, int id) {
    tCString text;
    app.GetString(text, id);
    return std::u16string(text.View());
  }
};

TEST_F(DWKProvider, TheFourKeysReplaceTheirStringsWhenGivenAndSet) {
  WriteProvider("Languages/provider.tsf", {{u"OEM_WebLink", u""},
                                           {u"OEM_GeneralSupportSite", u"provider support"},
                                           {u"TN3_DownloadUpdate", u"%%not given"},
                                           {u"OEM_OEMTag", u"provider tag"},
                                           {u"OEM_StartupFailure", u"Call us."}});
  CDWKApp app;
  Start(app);
  // An empty text reads as no text at all.
  EXPECT_EQ(Text(app, kWebLink), kStringTableError);
  EXPECT_EQ(Text(app, kSupportSite), u"provider support");
  // A provider text that starts with %% counts as not given, so the shipped one stays.
  EXPECT_EQ(Text(app, kDownload), u"maker download");
  EXPECT_EQ(Text(app, kTag), u"%%unset") << "an unset string stays unset";
  EXPECT_EQ(app.GetStartupFailureText(), u"Call us.");
}

TEST_F(DWKProvider, TheLanguagesFileWinsAndTheUpdateServerIsNeverChanged) {
  WriteProvider("Languages/provider.tsf", {{u"OEM_OEMTag", u"everyone"}});
  WriteProvider("Languages/EN/provider.tsf", {{u"OEM_WebLink", u"english link"}});
  CDWKApp app;
  Start(app);
  EXPECT_EQ(Text(app, kWebLink), u"english link");
  // The call reports success although the update server keeps its text.
  EXPECT_EQ(app.OverrideString(kUpdateServer, tCString(), u"provider server"), 0);
  EXPECT_EQ(Text(app, kUpdateServer), u"maker server");
  // With a non-empty second argument just that part is exchanged: "maker support" becomes "our
  // support".
  EXPECT_EQ(app.OverrideString(kSupportSite, u"maker", u"our"), 0);
  EXPECT_EQ(Text(app, kSupportSite), u"our support");
}

TEST_F(DWKProvider, WithoutAProviderFileNothingChanges) {
  CDWKApp app;
  Start(app);
  EXPECT_EQ(Text(app, kWebLink), u"maker link");
  EXPECT_TRUE(app.GetStartupFailureText().IsEmpty());
  EXPECT_EQ(app.ShowSplash(), 0) << "no splash layout, no splash";
  EXPECT_EQ(app.ShowStartupStatus(5), 0);
  EXPECT_EQ(app.CloseSplash(), 0);
}

TEST_F(DWKProvider, ALanguagePackageLeavesTheUpdateServerAsShipped) {
  // Takes the place of the table from SetUp, so that the update server now arrives with the fixed
  // strings.
  WriteStrings("Languages/ImmutableStrings.tsf",
               {{203, u"Strings.tsf"}, {kUpdateServer, u"maker.example|/query?|LINUX64"}});
  WriteStrings("Languages/EN/Strings.tsf",
               {{kUpdateServer, u"package.example|/q?|X"}, {kWebLink, u"package link"}});
  WriteStrings("version.tsf", {{5, u"3.0"}});
  CDWKApp app;
  ASSERT_EQ(app.InitResources(), 0);
  tCString server;
  // The last argument picks a piece between the bars, counted from 0: piece 0 is "maker.example"
  // and piece 2 is "LINUX64".
  app.GetString(server, kUpdateServer, 0);
  EXPECT_EQ(server, u"maker.example");
  app.GetString(server, kUpdateServer, 2);
  EXPECT_EQ(server, u"LINUX64");
  // Proves that the package's table was loaded, so the server above was kept in spite of the
  // package's entry.
  EXPECT_EQ(Text(app, kWebLink), u"package link");
}

TEST(DWKProviderLogo, FitsTheLogoInto200By60AndSkipsOneWithoutPixels) {
  // The smaller of 200/width and 60/height scales both sides, upwards too: 50 x 100 gives min(4,
  // 0.6), so 30 x 60, while 100 x 30 doubles to 200 x 60. A zero side gives 0 x 0.
  const struct {
    int width, height;
    tCPoint fitted;
  } cases[] = {
      {400, 60, {200, 30}}, {100, 30, {200, 60}}, {50, 100, {30, 60}},
      {200, 60, {200, 60}}, {0, 60, {0, 0}},      {60, 0, {0, 0}},
  };
  for (const auto& c : cases)
    EXPECT_EQ(FittedLogoSize(c.width, c.height), c.fitted) << c.width << " x " << c.height;
}

}  // namespace
