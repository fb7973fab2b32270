/*
 * Checks file references: their unset state, copying, the test for existence and the file types
 * derived from an extension. The type lookups depend on codec tables that are built before the
 * first question and freed after the last one.
 */
#include "framework/base/FileRef.h"

#include <gtest/gtest.h>

#include <string>

#include "framework/base/FileTypeList.h"
#include "framework/base/FolderRef.h"
#include "tests/framework/base/PathTesting.h"
#include "tests/platform/ScratchFolder.h"

namespace {

// An unset reference can still be asked anything: the answers are zero, empty or the unknown code.
TEST(FileRef, StartsUnsetWithUnknownCodes) {
  const tCFRef ref;
  EXPECT_EQ(ref.IsSet(), 0);
  EXPECT_EQ(ref.GetKind(), kPathKindFileRef);
  EXPECT_EQ(ref.GetFileTypeCode(), kUnknownTypeCode);
  EXPECT_EQ(ref.GetCreatorCode(), kUnknownTypeCode);
  EXPECT_EQ(ref.Exists(), 0);
  EXPECT_EQ(ref.GetExtensionText(), u"");
  EXPECT_EQ(ref.GetFileType(), 0);
  EXPECT_EQ(ref.GetImportFileType(), 0);
}

TEST(FileRef, CopiesCarryPathAndCodes) {
  tCFRef ref(u"/a/b.txt");
  ref.SetExtension(u"psd", 0, kUnknownTypeCode);
  const tCFRef copy(ref);
  EXPECT_EQ(copy.GetPath(), u"/a/b.psd");
  EXPECT_EQ(copy.GetFileTypeCode(), ref.GetFileTypeCode());
  // The target starts with another path, so assignment has to replace a value and not merely fill
  // an empty reference.
  tCFRef assigned(u"/other");
  assigned = ref;
  EXPECT_EQ(assigned.GetPath(), u"/a/b.psd");
  EXPECT_EQ(assigned.GetFileTypeCode(), ref.GetFileTypeCode());
  EXPECT_EQ(assigned.GetKind(), kPathKindFileRef);
}

// The colon form is kept as text here; no separator is converted.
TEST(FileRef, StoresItsTextAsGiven) {
  tCFRef ref;
  EXPECT_EQ(ref.SetPath(u"Resources:x.txt"), 0);
  EXPECT_EQ(ref.GetPath(), u"Resources:x.txt");
}

TEST(FileRef, ExistsForAnythingOnDisk) {
  ScratchFolder scratch;
  ASSERT_TRUE(scratch.IsReady());
  EXPECT_EQ(tCFRef(Text(scratch.WriteFile("a.txt"))).Exists(), 1);
  EXPECT_EQ(tCFRef(Text(scratch.Path("home"))).Exists(), 1) << "a folder counts";
  EXPECT_EQ(tCFRef(Text(scratch.Path("missing.txt"))).Exists(), 0);
}

// Codec kinds come first; the built-in kinds answer what no codec lists.
TEST(FileRef, FileTypesComeFromTheCodecsAndTheBuiltInKinds) {
  // The tables must exist before a type is asked for, since the codec types come from them.
  ASSERT_EQ(BuildCodecTables(), 0);
  // Codec types lie in bands: readable ones start at kFileTypeReadableCodec, writable ones at
  // kFileTypeWritableCodec, which end where kFileTypeReadWriteCodec begins. GetFileType answers
  // from the writable band and GetImportFileType from the readable one, so the same extension
  // gives two different numbers.
  EXPECT_GE(tCFRef(u"/a/b.png").GetFileType(), kFileTypeWritableCodec);
  EXPECT_LT(tCFRef(u"/a/b.png").GetFileType(), kFileTypeReadWriteCodec);
  EXPECT_GE(tCFRef(u"/a/b.PNG").GetImportFileType(), kFileTypeReadableCodec);
  EXPECT_LT(tCFRef(u"/a/b.PNG").GetImportFileType(), kFileTypeWritableCodec);
  // Icons are read, never written.
  EXPECT_GE(tCFRef(u"/a/b.ico").GetImportFileType(), kFileTypeReadableCodec);
  EXPECT_EQ(tCFRef(u"/a/b.ico").GetFileType(), 0);
  EXPECT_EQ(tCFRef(u"/a/b.ptg").GetFileType(), kFileTypePainting);
  EXPECT_EQ(tCFRef(u"/a/b.txt").GetImportFileType(), kFileTypeText);
  EXPECT_EQ(tCFRef(u"/a/b.xyz").GetFileType(), 0);
  FreeCodecTables();
}

}  // namespace
