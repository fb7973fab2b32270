/*
 * Checks that scripted file dialogs replay their answers in the order given, complete a bare name
 * with the request's default extension and record what they were asked. The second test drives the
 * extension rule directly, without a dialog.
 */
#include "platform/headless/HeadlessFileDialog.h"

#include <gtest/gtest.h>

namespace {

using platform::FileDialogError;
using platform::FileDialogKind;
using platform::FileDialogRequest;
using platform::headless::HeadlessFileDialog;

FileDialogRequest SaveRequest(int filterIndex) {
  FileDialogRequest request;
  request.kind = FileDialogKind::kSave;
  request.filterIndex = filterIndex;
  request.defaultExtension = u"png";
  return request;
}

TEST(HeadlessFileDialog, AnswersInScriptOrderThenCancels) {
  HeadlessFileDialog dialogs;
  dialogs.ScriptPath(u"/work/a", 2);
  dialogs.ScriptPath(u"/work/b.jpg");
  dialogs.ScriptFailure(FileDialogError::kMemoryLock);

  platform::FileDialogAnswer answer = dialogs.Run(SaveRequest(1));
  EXPECT_TRUE(answer.chosen);
  EXPECT_EQ(answer.path, u"/work/a.png");  // a bare name gets the default extension
  EXPECT_EQ(answer.filterIndex, 2);
  answer = dialogs.Run(SaveRequest(3));
  EXPECT_EQ(answer.path, u"/work/b.jpg");
  EXPECT_EQ(answer.filterIndex, 3);  // kept from the request
  answer = dialogs.Run(SaveRequest(1));
  EXPECT_FALSE(answer.chosen);
  EXPECT_EQ(answer.error, FileDialogError::kMemoryLock);
  // The script holds three answers, so this fourth call finds it used up. The result is a plain
  // cancel: nothing chosen and kNone as the error, unlike the scripted failure before it.
  answer = dialogs.Run(SaveRequest(1));
  EXPECT_FALSE(answer.chosen);
  EXPECT_EQ(answer.error, FileDialogError::kNone);

  const std::vector<HeadlessFileDialog::Asked> asked = dialogs.GetAsked();
  ASSERT_EQ(asked.size(), 4u);
  EXPECT_EQ(asked[1].request.filterIndex, 3);
}

TEST(FileDialogNames, DefaultExtensionOnlyForANameWithoutFullStop) {
  struct Case {
    const char16_t* typed;
    const char16_t* completed;
  };
  // Only the part after the last slash counts: the full stop in the folder a.b does not keep name
  // from becoming name.png. A trailing full stop or an empty name leaves the text as typed.
  const Case cases[] = {
      {u"/a.b/name", u"/a.b/name.png"},
      {u"/a/name.", u"/a/name."},
      {u"/a/name.tif", u"/a/name.tif"},
      {u"/a/", u"/a/"},
  };
  for (const Case& c : cases)
    EXPECT_EQ(platform::ApplyDefaultExtension(c.typed, u"png"), c.completed);
  EXPECT_EQ(platform::ApplyDefaultExtension(u"/a/name", u""), u"/a/name");
}

}  // namespace
