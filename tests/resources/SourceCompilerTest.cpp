#include "resources/compiler/SourceCompiler.h"

#include <gtest/gtest.h>

#include <string>

#include "framework/base/MemFile.h"
#include "framework/base/ResourceDirectory.h"
#include "framework/base/Result.h"
#include "framework/base/StringTable.h"
#include "tests/framework/base/WideStringPrinter.h"
#include "tests/platform/CommandOutput.h"
#include "tests/platform/FileContent.h"
#include "tests/platform/ScratchFolder.h"

namespace {

TEST(SourceCompiler, TellsTheOutputKindByItsExtension) {
  tEResourceOutput kind;
  ASSERT_TRUE(ResourceOutputFromName("Resources/Languages/EN/Strings.tsf", kind));
  EXPECT_EQ(kind, tEResourceOutput::kStringFile);
  ASSERT_TRUE(ResourceOutputFromName("system.trf", kind));
  EXPECT_EQ(kind, tEResourceOutput::kResourceFile);
  EXPECT_FALSE(ResourceOutputFromName("system.txt", kind));
}

TEST(SourceCompiler, AStringFileLoadsBackWithItsIdsKeysAndTexts) {
  tCMemFile file;
  std::string error;
  ASSERT_EQ(CompileSource("100\tVersion\t3|3.0.0\n0xB2D06012\tName\tUntitled\n",
                          tEResourceOutput::kStringFile, file, error),
            kResultSuccess)
      << error;
  tCStringTable table;
  table.SetKeepKeys(1);
  ASSERT_EQ(table.Load(&file, 1), kResultSuccess);
  EXPECT_EQ(table.GetCount(), 2);
  tCString text;
  table.GetString(text, 100, 1);
  EXPECT_EQ(text, u"3.0.0");
  table.GetString(text, static_cast<int>(0xB2D06012u), 0);
  EXPECT_EQ(text, u"Untitled");
  table.GetStringByKey(text, u"Version");
  EXPECT_EQ(text, u"3|3.0.0");
}

TEST(SourceCompiler, AResourceFileCarriesItsVersion) {
  tCMemFile file;
  std::string error;
  ASSERT_EQ(CompileSource("# system\nversion 7\n", tEResourceOutput::kResourceFile, file, error),
            kResultSuccess)
      << error;
  tCResourceDirectory directory;
  ASSERT_EQ(directory.Read(&file), kResultSuccess);
  EXPECT_EQ(directory.GetVersion(), 7);
  EXPECT_EQ(directory.GetCount(), 0);
}

TEST(SourceCompiler, RefusesAResourceSourceWithoutExactlyOneVersion) {
  const struct {
    const char* source;
    const char* error;
  } cases[] = {
      {"", "the source gives no version"},
      {"version 1\nversion 2\n", "line 2: the version is given twice"},
      {"version one\n", "line 1: the version is no number"},
      {"version\n", "line 1: the version is no number"},
      {"image logo.png\n", "line 1: unknown directive \"image\""},
  };
  for (const auto& c : cases) {
    tCMemFile file;
    std::string error;
    EXPECT_EQ(CompileSource(c.source, tEResourceOutput::kResourceFile, file, error),
              kResultTextResourceParseFailed)
        << c.source;
    EXPECT_EQ(error, c.error);
  }
}

// Runs the host program; the exit status, or -1.
int RunCompiler(const std::string& source, const std::string& output, std::string& messages) {
  return RunCommand("'" TINTORA_RC "' '" + source + "' '" + output + "'", messages);
}

// The host program as the build runs it, on sources in a scratch folder.
class ResourceCompilerProgram : public ScratchFolderTest {};

TEST_F(ResourceCompilerProgram, ARefusedSourceFailsTheBuildStepAndLeavesTheEarlierOutput) {
  const std::string source = scratch.WriteFile("src/Strings.txt", "1\tA\tx\n");
  const std::string output = scratch.Path("Strings.tsf");
  std::string messages;
  ASSERT_EQ(RunCompiler(source, output, messages), 0) << messages;
  const std::string good = FileContent(output);
  ASSERT_FALSE(good.empty());

  scratch.WriteFile("src/Strings.txt", "1\tA\tx\n1\tB\ty\n");
  EXPECT_EQ(RunCompiler(source, output, messages), 1);
  EXPECT_NE(messages.find("Strings.txt: line 2: the id is already given on line 1"),
            std::string::npos)
      << messages;
  EXPECT_EQ(FileContent(output), good);

  messages.clear();
  EXPECT_EQ(RunCompiler(source, scratch.Path("Strings.txt"), messages), 1);
  EXPECT_NE(messages.find("neither a .tsf nor a .trf"), std::string::npos) << messages;
  EXPECT_EQ(RunCompiler(scratch.Path("missing.txt"), output, messages), 1);
  EXPECT_NE(messages.find("cannot be opened"), std::string::npos) << messages;
}

}  // namespace
