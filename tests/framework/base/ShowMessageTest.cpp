/*
 * Checks the call that shows a message box against recorders of the application and of the box.
 * Neither is handed to the call: both take effect just by being alive in the test's scope.
 */
#include "framework/base/ShowMessage.h"

#include <gtest/gtest.h>

#include "tests/framework/base/RecordingAppServices.h"
#include "tests/framework/base/RecordingMessageBox.h"

TEST(ShowMessage, ShowsAnOkBoxOwnedByTheMainWindowAndReturnsItsAnswer) {
  for (uint64_t mainWindow : {uint64_t{0}, uint64_t{0x1234}}) {
    RecordingAppServices app;
    app.mainWindow = mainWindow;
    RecordingMessageBox box;
    // Cancel is no button of an OK box, so getting it back shows that the answer is passed
    // through.
    box.answer = platform::kMessageBoxAnswerCancel;
    EXPECT_EQ(ShowMessage(u"Saved.", u"Note"), platform::kMessageBoxAnswerCancel);
    ASSERT_EQ(box.boxes.size(), 1u);
    EXPECT_EQ(box.boxes[0].text, u"Saved.");
    EXPECT_EQ(box.boxes[0].caption, u"Note");
    EXPECT_EQ(box.boxes[0].owner, mainWindow);
    EXPECT_EQ(box.boxes[0].style, platform::kMessageBoxOk);
  }
}

TEST(ShowMessage, HasNoOwnerWithoutAnApplication) {
  RecordingMessageBox box;
  ShowMessage(u"text", u"caption");
  ASSERT_EQ(box.boxes.size(), 1u);
  EXPECT_EQ(box.boxes[0].owner, 0u);
}
