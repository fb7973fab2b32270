/*
 * Checks how the program's arguments become UTF-16 text, either as one quoted command line or as
 * an array, and how the program ends when no application object exists. In both forms the
 * program's own name is left out. Bytes that are not valid UTF-8 must survive the conversion, so
 * that a file name can be turned back and still open the same file.
 */
#include "framework/app/ProgramEntry.h"

#include <gtest/gtest.h>

#include <vector>

#include "framework/app/AppBase.h"
#include "tests/framework/base/WideStringPrinter.h"

namespace {

TEST(ProgramEntry, RebuildsTheCommandLineWithEveryArgumentInQuotes) {
  // White space is trimmed from both ends of an argument but kept inside it; one made only of
  // white space still leaves an empty pair of quotes.
  const struct {
    std::vector<const char*> argv;
    const char16_t* line;
  } cases[] = {
      {{"/opt/tintora/tintora"}, u""},
      {{"tintora", "picture.ptg", "My Paintings/b.ptg"}, u"\"picture.ptg\" \"My Paintings/b.ptg\""},
      {{"tintora", " \t\r\n"}, u"\"\""},
      {{"tintora", "  padded.ptg\n"}, u"\"padded.ptg\""},
      {{"tintora", "-rm"}, u"\"-rm\""},
      {{"tintora", "Mal\xc3\xa9.ptg"}, u"\"Mal\u00e9.ptg\""},
      // A Latin-1 file name keeps the form that leads back to its bytes.
      {{"tintora", "caf\xe9.ptg"}, u"\"caf\xDCE9.ptg\""},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(BuildCommandLine(static_cast<int>(c.argv.size()), c.argv.data()), c.line)
        << c.argv.size();
  }
}

TEST(ProgramEntry, CollectsEveryArgumentInTheFormThatLeadsBackToItsBytes) {
  const char* argv[] = {"tintora", "-rm", "Mal\xc3\xa9.ptg", "caf\xe9.ptg"};
  tCArray<tCString> arguments;
  ASSERT_EQ(CollectArguments(4, argv, arguments), 0);
  ASSERT_EQ(arguments.GetCount(), 3);
  // The array form has no quotes. The stray byte 0xE9 further down becomes 0xDC00 + 0xE9 = 0xDCE9.
  EXPECT_EQ(arguments[0], u"-rm");
  EXPECT_EQ(arguments[1], u"Mal\u00e9.ptg");
  EXPECT_EQ(arguments[2], u"caf\xDCE9.ptg");
}

TEST(ProgramEntry, WithoutAnApplicationObjectTheProgramEndsWithMinusOne) {
  // No test here may leave a CApp alive, or this precondition fails.
  ASSERT_EQ(GetApp(), nullptr);
  const char* argv[] = {"tintora"};
  EXPECT_EQ(RunProgram(1, argv), -1);
}

}  // namespace
