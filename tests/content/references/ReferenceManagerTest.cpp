/*
 * Exercises the manager of reference windows through its messages and its direct calls, on the
 * fixture's container. Pictures go in through AddPicture, and the tests then read the manager's
 * list, the container's child widgets and the results returned. The list and the widgets are
 * checked separately because a removed window leaves the list at once, while its widget may stay
 * until a fade and the deferred deletions are over. Settle therefore comes before the child counts
 * that follow a removal.
 */
#include "tests/content/references/ReferenceTesting.h"

using ReferenceManagerTest = ReferenceTest;

TEST_F(ReferenceManagerTest, CountAndIndexQueries) {
  // Starts at a value no count can have, so the 0 expected below must have been written by the
  // message. The call with a null payload still answers 0.
  int32_t count = -5;
  EXPECT_EQ(references->OnMessage(CTN3ReferenceManager::kMessageCount, nullptr, 0, 0), 0);
  EXPECT_EQ(references->OnMessage(CTN3ReferenceManager::kMessageCount, nullptr, PayloadOf(&count), 0), 0);
  EXPECT_EQ(count, 0);
  CTN2Reference* first = AddPicture(100, 80);
  ASSERT_NE(first, nullptr);
  ASSERT_NE(AddPicture(90, 60), nullptr);
  references->OnMessage(CTN3ReferenceManager::kMessageCount, nullptr, PayloadOf(&count), 0);
  EXPECT_EQ(count, 2);
  // With two windows listed, 0 and 1 are the valid indexes; -1 and 2 lie just outside on either
  // side.
  struct Case {
    int index;
    bool found;
  } const cases[] = {{-1, false}, {0, true}, {1, true}, {2, false}};
  // A marker that is neither null nor a real window, and is only compared, never followed. It
  // separates a query left alone from one set to null: for -1 and 2 the marker must still be
  // there.
  auto* const untouched = reinterpret_cast<CTN2Reference*>(0x10);
  for (const Case& c : cases) {
    ReferenceImageQuery query;
    query.index = c.index;
    query.window = untouched;
    references->OnMessage(CTN3ReferenceManager::kMessageAtIndex, nullptr, PayloadOf(&query), 0);
    EXPECT_EQ(query.window, c.found ? references->GetReference(c.index) : untouched) << c.index;
  }
  EXPECT_EQ(references->GetReference(0), first);
  EXPECT_EQ(references->OnMessage(CTN3ReferenceManager::kMessageAtIndex, nullptr, 0, 0), 0);
}

TEST_F(ReferenceManagerTest, StreamLoadTakesPicturesAndRefusesGarbage) {
  int result = -1;
  ASSERT_NE(AddPicture(64, 48, &result), nullptr);
  EXPECT_EQ(result, 0);
  EXPECT_EQ(container->GetChildCount(), 1);

  tCMemFile garbage;
  // The size written includes the closing zero of the string. The load must fail on content, as
  // the stream itself is readable and rewound.
  const char bytes[] = "this is no picture at all, only words";
  ASSERT_EQ(garbage.Write(bytes, sizeof bytes), 0);
  ASSERT_EQ(garbage.SeekToStart(), 0);
  ReferenceImageQuery query;
  query.stream = &garbage;
  EXPECT_EQ(references->OnMessage(CTN3ReferenceManager::kMessageFromStream, nullptr,
                                  PayloadOf(&query), 1),
            kResultBadParameter);
  EXPECT_EQ(references->GetCount(), 1);
  EXPECT_EQ(container->GetChildCount(), 1) << "no half-built window stays";
}

TEST_F(ReferenceManagerTest, RemovingMovesLaterIndexesDown) {
  CTN2Reference* windows[3] = {AddPicture(50, 50), AddPicture(60, 50), AddPicture(70, 50)};
  for (CTN2Reference* window : windows) ASSERT_NE(window, nullptr);
  EXPECT_EQ(references->OnMessage(CTN3ReferenceManager::kMessageRemove, nullptr,
                                  PayloadOf(windows[0]), 1),
            0);
  // Runs the deferred deletions, so that the child count below no longer includes the removed
  // widget.
  Settle();
  ASSERT_EQ(references->GetCount(), 2);
  // What was at index 1 is now at 0, and 2 is now at 1, so an index kept from before a removal
  // names another window.
  EXPECT_EQ(references->GetReference(0), windows[1]);
  EXPECT_EQ(references->GetReference(1), windows[2]);
  EXPECT_EQ(container->GetChildCount(), 2);
  // A window not in the list removes nothing.
  CTN2Reference stranger;
  EXPECT_EQ(references->Remove(&stranger, 0), 0);
  EXPECT_EQ(references->GetCount(), 2);
}

// One window fades out while all are removed: the list holds nothing that
// is about to go, and every window and widget goes once the fade ends.
TEST_F(ReferenceManagerTest, RemoveAllWhileOneFadesLeavesNothingBehind) {
  CTN2Reference* fading = AddPicture(50, 50);
  ASSERT_NE(fading, nullptr);
  ASSERT_NE(AddPicture(60, 50), nullptr);
  // SetUp switches transitions off; without this line there would be no fade to overlap with the
  // second removal.
  manager.SetTransitionsOn(1);
  ASSERT_EQ(references->Remove(fading, 1), 0);
  // The window is out of the list but still alive while it fades, so the pointer may be used here,
  // before Settle, and not after it.
  EXPECT_NE(fading->GetTransition(), nullptr) << "the fade runs";
  EXPECT_EQ(references->GetCount(), 1);
  // A null window means all of them. One is still listed and the other is in the middle of its
  // fade.
  ASSERT_EQ(references->Remove(nullptr, 1), 0);
  EXPECT_EQ(references->GetCount(), 0);
  EXPECT_EQ(references->GetReference(0), nullptr);
  Settle();
  EXPECT_EQ(container->GetChildCount(), 0);
  EXPECT_EQ(backdrop->GetChildCount(), 1) << "only the container; no transition left";
  EXPECT_FALSE(HasDeferredDeletions());
}

TEST_F(ReferenceManagerTest, ShowHideAndRemoveAreRecorded) {
  LoggingRecorder recorder;
  SetReferenceRecorder(&recorder);
  CTN2Reference* first = AddPicture(50, 50);
  ASSERT_NE(AddPicture(60, 50), nullptr);
  // The first argument is the visibility and the second the index: this hides window 1 and is
  // logged as "show 1 0".
  ASSERT_EQ(references->SetReferenceVisibility(0, 1, 1), 0);
  EXPECT_TRUE(first->IsVisible());
  EXPECT_FALSE(references->GetReference(1)->IsVisible());
  // Index 7 has no window, yet the call answers 0 and is still recorded.
  ASSERT_EQ(references->SetReferenceVisibility(0, 7, 0), 0);
  ASSERT_EQ(references->Remove(first, 0), 0);
  ASSERT_EQ(references->Remove(nullptr, 0), 0);
  // The whole list is compared, so an extra event or a changed order fails too. Removing all is
  // one event with index -1, not one for each window.
  EXPECT_EQ(recorder.events, (std::vector<std::string>{"load 0", "load 1", "show 1 0", "show 7 0",
                                                       "delete 0", "delete -1"}));
}

// A record while there is no container is skipped quietly.
TEST_F(ReferenceManagerTest, RecordWithoutContainerIsSkipped) {
  CTN3ReferenceManager alone;
  tCMemFile stream;
  // Filler rather than a written record, so the 0 below does not depend on a readable picture.
  ASSERT_EQ(stream.Write("xxxxxxxxxxxxxxxx", 16), 0);
  ASSERT_EQ(stream.SeekToStart(), 0);
  ReferenceRecordSpan span{&stream, 16};
  EXPECT_EQ(alone.OnMessage(CTN3ReferenceManager::kMessageFromRecord, nullptr, PayloadOf(&span), 1),
            0);
  EXPECT_EQ(alone.GetCount(), 0);
}

// A chosen file that holds no picture, or cannot be opened, adds nothing
// and answers the text the dispatcher shows.
TEST_F(ReferenceManagerTest, UserLoadRefusesFilesThatHoldNoPicture) {
  // The name ends in .png but the content is text, so the refusal has to come from the content.
  // This file opens, which gives kNotAnImage; the second is never written and gives kCannotLoad.
  const std::string words = scratch.WriteFile("words.png", "no picture in here");
  tCString widePath;
  widePath.AssignNarrow(words.c_str());
  const tCFRef wordsFile(widePath);
  EXPECT_EQ(references->UserLoadReferenceImage(&wordsFile), CTN3ReferenceManager::kNotAnImage);
  widePath.AssignNarrow(scratch.Path("missing.png").c_str());
  const tCFRef missing(widePath);
  EXPECT_EQ(references->UserLoadReferenceImage(&missing), CTN3ReferenceManager::kCannotLoad);
  EXPECT_EQ(references->GetCount(), 0);
  EXPECT_EQ(container->GetChildCount(), 0);
}
