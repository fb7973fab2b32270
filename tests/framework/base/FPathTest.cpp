/*
 * Checks the path text operations: SplitPath and MakePath on plain strings, then the setters and
 * getters that file and folder references share. A setter's answer is 0 for success, 8 for a
 * reference without a path and 6 for an argument or path it refuses; after a refusal the stored
 * path must be unchanged. The length limits are tested right at their edges, so a change to a
 * limit or to the counting shows here first.
 */
#include "framework/base/FPath.h"

#include <gtest/gtest.h>

#include <string>

#include "framework/base/FileRef.h"
#include "framework/base/FolderRef.h"
#include "tests/framework/base/PathTesting.h"

namespace {

// Packs four characters into one number with the first in the highest byte, so "TEXT" gives
// 0x54455854. The array size of 5 counts the terminator and makes a literal of another length fail
// to compile. The cast to uint8_t keeps a negative char from spreading its sign into the higher
// bytes.
constexpr uint32_t Code(const char (&c)[5]) {
  return uint32_t(uint8_t(c[0])) << 24 | uint32_t(uint8_t(c[1])) << 16 |
         uint32_t(uint8_t(c[2])) << 8 | uint32_t(uint8_t(c[3]));
}

tCString Repeat(tChar c, int count) { return tCString(std::u16string(count, c).c_str()); }

TEST(SplitPath, DividesFolderNameAndExtension) {
  const struct {
    const tChar* path;
    const tChar* folder;
    const tChar* name;
    const tChar* extension;
  } cases[] = {
      {u"/home/ann/pic.ptg", u"/home/ann/", u"pic", u".ptg"},
      {u"pic.ptg", u"", u"pic", u".ptg"},
      {u"/home/ann/", u"/home/ann/", u"", u""},
      {u"/archive.tar.gz", u"/", u"archive.tar", u".gz"},
      // A full stop in a folder name is no extension.
      {u"/home/a.b/notes", u"/home/a.b/", u"notes", u""},
      // A name that begins with its only full stop is all extension.
      {u"/home/ann/.profile", u"/home/ann/", u"", u".profile"},
      // Backslashes and colons are ordinary characters of a name here.
      {u"C:\\x\\y.txt", u"", u"C:\\x\\y", u".txt"},
  };
  // The folder runs up to and including the last slash; the extension starts at the last full stop
  // after it. So "/archive.tar.gz" gives the name "archive.tar" and the extension ".gz".
  for (const auto& c : cases) {
    // The outputs start with text in them, so a part that is missing from the path must be
    // emptied, not just skipped. The drive comes back empty in each case.
    tCString drive = u"stale", folder = u"stale", name = u"stale", extension = u"stale";
    EXPECT_EQ(SplitPath(c.path, &drive, &folder, &name, &extension), 0)
        << tCString(c.path).ToNarrow();
    EXPECT_EQ(drive, u"") << tCString(c.path).ToNarrow();
    EXPECT_EQ(folder, c.folder) << tCString(c.path).ToNarrow();
    EXPECT_EQ(name, c.name) << tCString(c.path).ToNarrow();
    EXPECT_EQ(extension, c.extension) << tCString(c.path).ToNarrow();
  }
  // Callers may pass null for the parts they do not want.
  tCString name;
  EXPECT_EQ(SplitPath(u"/a/b.c", nullptr, nullptr, &name, nullptr), 0);
  EXPECT_EQ(name, u"b");
}

TEST(SplitPath, RefusesAnEmptyPathAndPartsThatDoNotFit) {
  tCString folder = u"kept";
  // An empty path is refused before the outputs are touched, whereas the parts that are too long,
  // further down, leave all of them empty.
  EXPECT_EQ(SplitPath(u"", nullptr, &folder, nullptr, nullptr), 6);
  EXPECT_EQ(folder, u"kept");

  // The trailing slash counts towards the folder's length: this one has exactly kMaxPathPartLength
  // characters and is still accepted.
  const tCString longestFolder = Repeat(u'a', kMaxPathPartLength - 1) + u"/";
  EXPECT_EQ(SplitPath(longestFolder + u"x.txt", nullptr, &folder, nullptr, nullptr), 0);
  EXPECT_EQ(folder, longestFolder);

  // In each path a single part is one character over the limit: the folder, then the name, then
  // the extension, whose full stop counts too. One bad part empties all three outputs, including
  // those that would have fitted.
  for (const tCString& path :
       {u"a" + longestFolder + u"x.txt", u"/" + Repeat(u'n', kMaxPathPartLength + 1) + u".txt",
        u"/x." + Repeat(u'e', kMaxPathPartLength)}) {
    tCString name = u"stale", extension = u"stale";
    folder = u"stale";
    EXPECT_EQ(SplitPath(path, nullptr, &folder, &name, &extension), 6);
    EXPECT_EQ(folder, u"");
    EXPECT_EQ(name, u"");
    EXPECT_EQ(extension, u"");
  }
}

TEST(MakePath, AddsTheMissingSeparatorAndFullStop) {
  const struct {
    const tChar* drive;
    const tChar* folder;
    const tChar* name;
    const tChar* extension;
    const tChar* path;
  } cases[] = {
      {u"", u"/home/ann", u"pic", u"ptg", u"/home/ann/pic.ptg"},
      {u"", u"/home/ann/", u"pic", u".ptg", u"/home/ann/pic.ptg"},
      {u"", u"", u"pic", u"", u"pic"},
      {u"", u"/", u"", u".profile", u"/.profile"},
      {u"C", u"/x/", u"a", u"", u"/x/a"},  // there are no drives
  };
  // A separator or full stop is added only where it is missing, and an empty folder or extension
  // gets none: "pic" alone stays "pic". A drive is accepted and ignored.
  for (const auto& c : cases) {
    EXPECT_EQ(MakePath(c.drive, c.folder, c.name, c.extension), c.path)
        << tCString(c.path).ToNarrow();
  }
}

TEST(MakePath, GivesNothingForPartsTooLongForAPath) {
  const tCString folder = Repeat(u'f', kMaxPathPartLength - 1) + u"/";  // 255
  EXPECT_EQ(MakePath(u"", folder, u"name", u"").GetLength(), 259);
  EXPECT_EQ(MakePath(u"", folder, u"names", u""), u"");  // the parts add up to 260
  // 259 characters of parts, but the separator and full stop make 261.
  EXPECT_EQ(MakePath(u"", Repeat(u'f', 250), u"12345678", u"x"), u"");
  // The parts are 249 + 8 + 1 = 258 characters, and the two added marks make 260, which is
  // accepted. So there are two limits: the parts may add up to 259 at most, and the finished path
  // may have 260.
  EXPECT_EQ(MakePath(u"", Repeat(u'f', 249), u"12345678", u"x").GetLength(), 260);
}

TEST(FPathSetters, AnswerEightForAPathThatIsNotSet) {
  tCFRef ref;
  EXPECT_EQ(ref.SetName(u"a"), 8);
  EXPECT_EQ(ref.SetFolder(u"/a/"), 8);
  EXPECT_EQ(ref.SetDrive(u"C"), 8);
  EXPECT_EQ(ref.SetExtension(u"txt", 1, kUnknownTypeCode), 8);
  EXPECT_EQ(ref.SetFileType(15, 1, u"", 0), 8);
  EXPECT_EQ(ref.GetPath(), u"");
}

TEST(FPathSetters, AnswerSixForAnEmptyArgumentAndKeepThePath) {
  tCFRef ref(u"/home/ann/pic.ptg");
  EXPECT_EQ(ref.SetName(u""), 6);
  EXPECT_EQ(ref.SetFolder(u""), 6);
  EXPECT_EQ(ref.SetDrive(u""), 6);
  EXPECT_EQ(ref.SetExtension(u"", 1, kUnknownTypeCode), 6);
  EXPECT_EQ(ref.SetDrive(u"D"), 6) << "no drives here";
  EXPECT_EQ(ref.GetPath(), u"/home/ann/pic.ptg");
}

// The changes build up on one reference: the new name must survive both folder changes, and the
// extension must survive all of them.
TEST(FPathSetters, ReplaceOnePartAndKeepTheOthers) {
  tCFRef ref(u"/home/ann/pic.ptg");
  EXPECT_EQ(ref.SetName(u"sketch"), 0);
  EXPECT_EQ(ref.GetPath(), u"/home/ann/sketch.ptg");
  EXPECT_EQ(ref.SetFolder(u"/srv/art/"), 0);
  EXPECT_EQ(ref.GetPath(), u"/srv/art/sketch.ptg");
  // The folder text is split like any path: its last component is a name.
  EXPECT_EQ(ref.SetFolder(u"/tmp/drafts"), 0);
  EXPECT_EQ(ref.GetPath(), u"/tmp/sketch.ptg");
}

// The second argument decides whether a path without an extension gains one. With 0 the path stays
// as it is, yet the type code is still looked up from the given extension, so README becomes 8BPS
// without a change of name.
TEST(FPathSetters, ExtensionFollowsAddIfMissingAndSetsTheType) {
  tCFRef bare(u"/home/ann/README");
  EXPECT_EQ(bare.SetExtension(u"psd", 0, kUnknownTypeCode), 0);
  EXPECT_EQ(bare.GetPath(), u"/home/ann/README");
  EXPECT_EQ(bare.GetFileTypeCode(), Code("8BPS"));
  EXPECT_EQ(bare.SetExtension(u"TXT", 1, kUnknownTypeCode), 0);
  EXPECT_EQ(bare.GetPath(), u"/home/ann/README.TXT");
  EXPECT_EQ(bare.GetFileTypeCode(), Code("TEXT")) << "extensions compare without case";

  tCFRef ref(u"/a/b.txt");
  // The path already has an extension, so it is replaced even with 0 as the second argument. A
  // type code from the caller wins over the lookup.
  EXPECT_EQ(ref.SetExtension(u".dat", 0, Code("DATA")), 0);
  EXPECT_EQ(ref.GetPath(), u"/a/b.dat");
  EXPECT_EQ(ref.GetFileTypeCode(), Code("DATA"));
  // An extension that is not in the table must reset the code; otherwise DATA from the call before
  // would stay behind.
  EXPECT_EQ(ref.SetExtension(u"zzz", 0, kUnknownTypeCode), 0);
  EXPECT_EQ(ref.GetFileTypeCode(), kUnknownTypeCode);
}

TEST(FPathSetters, FileTypeTakesTheDefaultsOfItsRow) {
  const struct {
    const tChar* path;
    int id;
    int addIfMissing;
    const tChar* extension;
    uint32_t typeCode;
    const tChar* expectedPath;
    uint32_t expectedType;
  } cases[] = {
      {u"/a/b.txt", 12, 0, u"", 0, u"/a/b.ptg", Code("TNTG")},
      {u"/a/b.txt", 9, 0, u"psb", 0, u"/a/b.psb", Code("8BPS")},
      {u"/a/b.txt", 15, 0, u"", Code("XXXX"), u"/a/b.txt", Code("XXXX")},
      {u"/a/b", 12, 0, u"", 0, u"/a/b", Code("TNTG")},
      {u"/a/b", 12, 1, u"", 0, u"/a/b.ptg", Code("TNTG")},
      // Rows without an extension take it away; out-of-range ids count as 0.
      {u"/a/b.txt", 8, 0, u"", 0, u"/a/b", 0},
      {u"/a/b.txt", 26, 0, u"", 0, u"/a/b", kUnknownTypeCode},
      {u"/a/b.txt", -1, 0, u"", 0, u"/a/b", kUnknownTypeCode},
      {u"/a/b.txt", 25, 0, u"", 0, u"/a/b", kUnknownTypeCode},
  };
  // An empty extension or a zero type code asks for the row's own default. Row 12 thus turns
  // "/a/b.txt" into "/a/b.ptg" with TNTG, while "psb" given with row 9 replaces only the extension
  // and keeps the row's 8BPS. A path without an extension gets one only when addIfMissing is 1,
  // but its type is set either way.
  for (const auto& c : cases) {
    tCFRef ref(c.path);
    EXPECT_EQ(ref.SetFileType(c.id, c.addIfMissing, c.extension, c.typeCode), 0) << c.id;
    EXPECT_EQ(ref.GetPath(), c.expectedPath) << c.id;
    EXPECT_EQ(ref.GetFileTypeCode(), c.expectedType) << c.id;
  }
}

// A path whose folder part does not fit the limits is refused whole: the
// setter must not store the one part it replaces.
TEST(FPathSetters, RefuseAPathWhosePartsDoNotFit) {
  // With both slashes the folder part is two characters over the limit. Even a short new name is
  // refused, because the path around it cannot be split.
  const tCString overlong = u"/" + Repeat(u'f', kMaxPathPartLength) + u"/pic.ptg";
  tCFRef ref(overlong);
  EXPECT_EQ(ref.SetName(u"other"), 6);
  EXPECT_EQ(ref.SetExtension(u"txt", 1, kUnknownTypeCode), 6);
  EXPECT_EQ(ref.SetFolder(u"/tmp/"), 6);
  EXPECT_EQ(ref.GetPath(), overlong);
  // A getter has no error code to give, so a path that cannot be split yields an empty part.
  EXPECT_EQ(ref.GetName(), u"");

  // Now the stored path is fine and the new part is too long; the old path must survive both
  // refusals.
  tCFRef shortPath(u"/a/pic.ptg");
  EXPECT_EQ(shortPath.SetFolder(u"/" + Repeat(u'f', kMaxPathPartLength) + u"/"), 6);
  EXPECT_EQ(shortPath.SetName(Repeat(u'n', kMaxPathLength)), 6);
  EXPECT_EQ(shortPath.GetPath(), u"/a/pic.ptg");
}

// Whichever allocation fails, the whole new path is stored or the old one kept.
TEST(FPathSetters, NeverStoreHalfAPathWhenMemoryRunsOut) {
  // The name is built before the helper runs, so the callback does nothing but call the setter.
  const tCString name = u"sketch";
  ExpectWholePathOrNone<tCFRef>(
      u"/home/ann/pic.ptg", [&](tCFRef& ref) { return ref.SetName(name); }, u"/home/ann/sketch.ptg",
      24);
}

// GetExtension includes the full stop and GetName leaves it out, so name and extension joined give
// GetFileName.
TEST(FPathGetters, AnswerThePartsOrNothingWhenUnset) {
  tCFRef ref(u"/home/ann/pic.ptg");
  EXPECT_EQ(ref.GetFolder(), u"/home/ann/");
  EXPECT_EQ(ref.GetDrive(), u"");
  EXPECT_EQ(ref.GetName(), u"pic");
  EXPECT_EQ(ref.GetExtension(), u".ptg");
  EXPECT_EQ(ref.GetFileName(), u"pic.ptg");
  EXPECT_EQ(ref.GetPathCopy(), u"/home/ann/pic.ptg");

  tCFRef unset;
  for (const tCString& part : {unset.GetFolder(), unset.GetName(), unset.GetExtension(),
                               unset.GetFileName(), unset.GetPathCopy()}) {
    EXPECT_EQ(part, u"");
  }
}

// The test compares text from the start of the path, which is why an empty folder contains any
// path that is set. The path must also be longer than the folder, so a path is not inside itself.
TEST(FPath, IsInsideWantsALongerPathThatBeginsWithTheFolder) {
  const tCFRef file(u"/home/ann/pic.ptg");
  EXPECT_EQ(file.IsInside(tCFolderRef(u"/home/ann/")), 1);
  EXPECT_EQ(file.IsInside(tCFolderRef(u"/home/")), 1);
  EXPECT_EQ(file.IsInside(tCFolderRef(u"")), 1);
  EXPECT_EQ(file.IsInside(tCFRef(u"/home/ann/pic.ptg")), 0) << "the same path is not inside";
  EXPECT_EQ(file.IsInside(tCFolderRef(u"/home/bob/")), 0);
  // The file system is case-sensitive: another case is another folder.
  EXPECT_EQ(file.IsInside(tCFolderRef(u"/HOME/ann/")), 0);
}

TEST(FPath, RelativePartIsTheTailPastTheBase) {
  const tCFRef file(u"/home/ann/pic.ptg");
  EXPECT_EQ(file.GetRelativePart(tCFolderRef(u"/home/")), u"ann/pic.ptg");
  // Only the length of the base matters: "/tmp/x" has six characters like "/home/", so the same
  // tail comes back. A caller that needs a true prefix has to ask IsInside first.
  EXPECT_EQ(file.GetRelativePart(tCFolderRef(u"/tmp/x")), u"ann/pic.ptg") << "no prefix check";
  EXPECT_EQ(file.GetRelativePart(tCFRef(u"/home/ann/pic.ptg")), u"");
}

TEST(FPath, ClearForgetsPathTypeAndCreator) {
  tCFRef ref(u"/a/b.txt");
  // Gives the reference a known type code first, so that the reset by Clear can be seen.
  ref.SetExtension(u"psd", 0, kUnknownTypeCode);
  ref.Clear();
  EXPECT_EQ(ref.IsSet(), 0);
  EXPECT_EQ(ref.GetFileTypeCode(), kUnknownTypeCode);
  EXPECT_EQ(ref.GetCreatorCode(), kUnknownTypeCode);
}

// Neither setter translates colons or trims the final slash.
TEST(FPath, FullAndNativePathStoreTheTextAsGiven) {
  tCFRef ref;
  EXPECT_EQ(ref.SetFullPath(u"a:b"), 0);
  EXPECT_EQ(ref.GetPath(), u"a:b");
  EXPECT_EQ(ref.SetNativePath(u"/x/"), 0);
  EXPECT_EQ(ref.GetPath(), u"/x/");
}

}  // namespace
