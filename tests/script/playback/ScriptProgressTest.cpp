#include "framework/base/File.h"
#include "tests/script/recorder/ScriptManagerTesting.h"

namespace {

using ScriptProgressTest = ScriptManagerTest;

// The share played is measured from the body's start: a body of no bytes,
// or a start beyond the file, gives no share rather than a division by
// nothing, and no position gives more than all of it.
TEST_F(ScriptProgressTest, TheShareIsZeroWithoutABodyAndNeverAboveOne) {
  struct SCase {
    int64_t bodyStart;
    int64_t position;
    float progress;
  };
  const std::string path = scratch.Path("body.tnscript");
  WriteScriptFile(path, {std::u16string(99, u'x')});
  // 2 + 99 * 2 + 4 bytes: the byte order mark, the text and its CR LF.
  const int64_t length = 204;
  const SCase cases[] = {
      {length, length, 0.0f},
      {length + 50, length, 0.0f},
      {0, 0, 0.0f},
      {0, length - 4, 200.0f / 204.0f},
      {0, length, 1.0f},
      {4, 104, 0.5f},
      {length - 4, length, 1.0f},
      {100, 50, 0.0f},
  };
  for (const SCase& c : cases) {
    manager->GetContext().Close();
    manager->GetContext().reference = new tCFRef(Wide(path));
    manager->GetContext().file = new tCFile();
    ASSERT_EQ(manager->GetContext().file->Open(manager->GetContext().reference, kFileRead), 0);
    ASSERT_EQ(manager->GetContext().file->GetLength(), length);
    manager->GetContext().bodyStart = c.bodyStart;
    ASSERT_EQ(manager->GetContext().file->SetPosition(c.position), 0);
    EXPECT_FLOAT_EQ(manager->GetProgress(), c.progress) << c.bodyStart << " " << c.position;
  }
  manager->GetContext().Close();
}

}  // namespace
