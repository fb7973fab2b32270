/*
 * Checks what the layer stack works out about itself: the current layer, the group state of each
 * layer, what may be deleted, how many layers a group holds, and a mask made from paint. Stacks
 * are listed from the bottom up, a group being an end marker, its members and then its header.
 * RefreshLayerStates drops empty entries and derives depth, header index, opacity and visibility,
 * so the group tests call it before they ask. Requests and announcements are read from the
 * fixture's message logs.
 */
#include <gtest/gtest.h>

#include <vector>

#include "tests/paint/layers/LayerStackFixture.h"

namespace {

using Message = MessageLog::Message;

// The derived part of a layer's group state, flattened so that a test can write it as one braced
// list; the order of the fields matters there.
struct SExpectedState {
  int depth;
  int group;
  float opacity;
  int shown;
  int visible;
};

SExpectedState StateOf(const CLayerBase* layer) {
  SLayerGroupState state;
  layer->GetGroupState(state);
  return {state.depth, state.headerIndex, state.effectiveOpacity, state.listed,
          state.effectivelyVisible};
}

void ExpectState(const CLayerBase* layer, SExpectedState expected, int index) {
  const SExpectedState got = StateOf(layer);
  EXPECT_EQ(got.depth, expected.depth) << "layer " << index;
  EXPECT_EQ(got.group, expected.group) << "layer " << index;
  EXPECT_FLOAT_EQ(got.opacity, expected.opacity) << "layer " << index;
  EXPECT_EQ(got.shown, expected.shown) << "layer " << index;
  EXPECT_EQ(got.visible, expected.visible) << "layer " << index;
}

TEST_F(LayerStackTest, AnEmptyStackAnswersSafelyAndRefreshesSilently) {
  manager.SetCurrentIndex(4);
  EXPECT_EQ(manager.GetCurrentLayer(), nullptr);
  // Without layers there is no range to clamp into, so the index stays as it was set.
  EXPECT_EQ(manager.ClampCurrentIndex(), 4);
  EXPECT_EQ(manager.GetLayer(0), nullptr);
  EXPECT_EQ(manager.EnsureContentLayerCurrent(0, 1), nullptr);
  EXPECT_EQ(manager.CanDeleteLayer(0), 0);
  manager.RefreshLayerStates();
  EXPECT_TRUE(backbone.messages.empty());
  EXPECT_TRUE(backdrop.messages.empty());
}

TEST_F(LayerStackTest, TheCurrentIndexClampsIntoTheStack) {
  Build({kPaint, kPaint, kPaint});
  for (auto [index, clamped] : std::vector<std::pair<int, int>>{{-5, 0}, {7, 2}, {1, 1}}) {
    manager.SetCurrentIndex(index);
    EXPECT_EQ(manager.ClampCurrentIndex(), clamped) << index;
    // Clamping also stores the result, so later reads see the corrected index.
    EXPECT_EQ(manager.GetCurrentIndex(), clamped);
    EXPECT_EQ(manager.GetCurrentLayer(), At(clamped));
  }
  EXPECT_EQ(manager.GetLayer(-1), nullptr);
  EXPECT_EQ(manager.GetLayer(3), nullptr);
  EXPECT_EQ(manager.IndexOfLayer(At(2)), 2);
  EXPECT_EQ(manager.IndexOfLayer(nullptr), -1);
}

TEST_F(LayerStackTest, LayersDeriveDepthGroupOpacityAndVisibilityFromTheirGroups) {
  Build({kPaint, kEnd, kPaint, kClosed, kPaint});
  At(3)->SetOpacity(0.5f);
  At(3)->SetVisible(0);
  manager.RefreshLayerStates();
  // The header's own opacity and visibility act on its members. Its own derived state stays that
  // of a top-level layer, although it is hidden and half transparent here.
  const SExpectedState top{0, -1, 1.0f, 1, 1};
  ExpectState(At(0), top, 0);
  // The end marker of a closed group remains listed, while the paint layer inside is not.
  ExpectState(At(1), {1, 3, 0.5f, 1, 0}, 1);
  ExpectState(At(2), {1, 3, 0.5f, 0, 0}, 2);
  ExpectState(At(3), top, 3);
  ExpectState(At(4), top, 4);
}

TEST_F(LayerStackTest, NestedGroupsMultiplyOpacityAndPassClosingOnToTheirMembers) {
  // outer open head 5 (0.5), inner closed head 3 (0.5, hidden inside).
  Build({kEnd, kEnd, kPaint, kClosed, kPaint, kOpen});
  At(5)->SetOpacity(0.5f);
  At(3)->SetOpacity(0.5f);
  manager.RefreshLayerStates();
  ExpectState(At(4), {1, 5, 0.5f, 1, 1}, 4);
  // The two headers multiply: 0.5 * 0.5 = 0.25. The closed inner header takes the layer off the
  // list, but nothing makes it invisible.
  ExpectState(At(2), {2, 3, 0.25f, 0, 1}, 2);
  ExpectState(At(1), {2, 3, 0.25f, 1, 1}, 1);
  // The lowest end marker belongs to the outer group, so it has the outer depth and header again.
  ExpectState(At(0), {1, 5, 0.5f, 1, 1}, 0);
}

TEST_F(LayerStackTest, EmptyEntriesGoOnceAnnouncedBeforeGroupIndicesAreComputed) {
  Build({kPaint, kEnd, kPaint});
  // The empty entry gets index 3, between the group's member and its header.
  manager.GetLayers().Add(nullptr);
  Build({kOpen, kPaint});
  manager.SetCurrentIndex(0);
  manager.RefreshLayerStates();
  ASSERT_EQ(manager.GetLayerCount(), 5);
  // The announcement carries 3, the index at which the empty entry stood.
  EXPECT_EQ(backdrop.messages, (std::vector<Message>{{0xFF001011u, 3}}));
  EXPECT_EQ(At(3)->GetKind(), kOpen);
  // The group indices name the header where it stands after the removal.
  ExpectState(At(2), {1, 3, 1.0f, 1, 1}, 2);
  ExpectState(At(1), {1, 3, 1.0f, 1, 1}, 1);
  manager.RefreshLayerStates();
  EXPECT_EQ(backdrop.messages.size(), 1u);
}

TEST_F(LayerStackTest, AnEndMarkerWithoutHeaderLeavesTheLayersBelowAtTheTopLevel) {
  Build({kPaint, kEnd, kPaint});
  manager.RefreshLayerStates();
  // The stray marker opens no group, so depth stays 0 and the header index -1.
  ExpectState(At(0), {0, -1, 1.0f, 1, 1}, 0);
  ExpectState(At(2), {0, -1, 1.0f, 1, 1}, 2);
}

TEST_F(LayerStackTest, ACurrentGroupEntryHandsCurrencyToTheNearestContentLayer) {
  struct SCase {
    std::vector<int> kinds;
    int current;
    int allowTextAndSticker;
    int made;  // -1: nothing sent
  };
  // The search goes down first: from header 3 it finds 2. With only an end marker below header 1
  // it turns upward and finds 2. A text layer keeps its place when allowed and otherwise yields to
  // 0; a stack of group entries alone sends nothing.
  const SCase cases[] = {
      {{kPaint, kEnd, kPaint, kOpen}, 3, 1, 2},
      {{kEnd, kOpen, kPaint}, 1, 1, 2},
      {{kPaint, kText}, 1, 1, -1},
      {{kPaint, kText}, 1, 0, 0},
      {{kEnd, kOpen}, 1, 1, -1},
  };
  for (const SCase& c : cases) {
    CLayerManager stack;
    for (int kind : c.kinds) stack.GetLayers().Add(CreateLayerObject(kind));
    // The local stacks report to the same backbone, so its log is emptied for each case.
    backbone.messages.clear();
    CLayerBase* got = stack.EnsureContentLayerCurrent(c.current, c.allowTextAndSticker);
    if (c.made < 0) {
      EXPECT_TRUE(backbone.messages.empty());
    } else {
      EXPECT_EQ(got, stack.GetLayer(c.made));
      EXPECT_EQ(backbone.messages, (std::vector<Message>{{0xFF001004u, c.made}}));
    }
  }
}

TEST_F(LayerStackTest, RefreshingWithAGroupHeaderCurrentMovesCurrencyBelowIt) {
  Build({kPaint, kEnd, kPaint, kOpen, kPaint});
  manager.SetCurrentIndex(3);
  manager.RefreshLayerStates();
  // The header at 3 cannot stay current, and the member right below it is asked for.
  EXPECT_EQ(backbone.messages, (std::vector<Message>{{0xFF001004u, 2}}));
}

TEST_F(LayerStackTest, ALayerOrGroupMayGoOnlyWhileContentRemainsElsewhere) {
  struct SCase {
    std::vector<int> kinds;
    int index;
    int expected;
  };
  // Indices outside the stack are accepted when another layer remains. A text layer left over is
  // enough for deleting a single paint layer, but not for deleting a group, which needs paint
  // elsewhere. An end marker cannot be deleted by itself.
  const SCase cases[] = {
      {{kPaint}, 0, 0},
      {{kPaint, kPaint}, 1, 1},
      {{kPaint, kText}, 0, 1},
      {{kPaint, kPaint}, 7, 1},
      {{kPaint, kPaint}, -5, 1},
      {{kEnd, kPaint, kOpen}, 2, 0},
      {{kEnd, kPaint, kOpen, kText}, 2, 0},
      {{kEnd, kPaint, kOpen, kPaint}, 2, 1},
      {{kPaint, kEnd, kPaint, kClosed}, 3, 1},
      {{kPaint, kEnd, kPaint, kClosed}, 1, 0},
  };
  for (const SCase& c : cases) {
    CLayerManager stack;
    for (int kind : c.kinds) stack.GetLayers().Add(CreateLayerObject(kind));
    stack.RefreshLayerStates();
    EXPECT_EQ(stack.CanDeleteLayer(c.index), c.expected)
        << "index " << c.index << " of " << c.kinds.size();
  }
}

TEST_F(LayerStackTest, CountingWalksAGroupOrTheWholeStack) {
  //            0       1     2     3       4      5      6      7
  Build({kPaint, kEnd, kEnd, kPaint, kOpen, kText, kOpen, kPaint});
  manager.RefreshLayerStates();
  struct SCase {
    int group, contentOnly, directOnly;
    int count;
  };
  // For the whole stack, four of the eight entries hold content and three are at the top level: 0,
  // 6 and 7. Group 6 counts 2 to 5 but not its own end marker 1; its direct members are 4 and 5.
  const SCase cases[] = {
      {-1, 0, 0, 8}, {-1, 1, 0, 4}, {-1, 0, 1, 3}, {6, 0, 0, 4},
      {6, 1, 0, 2},  {6, 0, 1, 2},  {4, 0, 0, 1},
  };
  for (const SCase& c : cases) {
    // The count starts at 99 so that a query which writes nothing would be noticed.
    SLayerCountQuery query{c.group, c.contentOnly, c.directOnly, 99};
    manager.CountLayers(&query);
    EXPECT_EQ(query.count, c.count) << c.group << " " << c.contentOnly << " " << c.directOnly;
  }
  SLayerCountQuery paint{3, 0, 0, 99};
  // The call returns the kind of the entry asked about; for an entry that is no group the count is
  // set to 0.
  EXPECT_EQ(manager.CountLayers(&paint), kPaint);
  EXPECT_EQ(paint.count, 0);
  SLayerCountQuery text{5, 0, 0, 99};
  EXPECT_EQ(manager.CountLayers(&text), kText);
}

TEST_F(LayerStackTest, AStrayEndMarkerDoesNotEndTheCountOfTheWholeStack) {
  Build({kPaint, kEnd, kPaint});
  manager.RefreshLayerStates();
  SLayerCountQuery all{-1, 0, 0, 0};
  manager.CountLayers(&all);
  // The marker counts as an entry, and the paint layer below it is still reached.
  EXPECT_EQ(all.count, 3);
  SLayerCountQuery content{-1, 1, 1, 0};
  manager.CountLayers(&content);
  EXPECT_EQ(content.count, 2);
}

TEST_F(LayerStackTest, AMaskImageIsMadeOnlyOfAContentLayer) {
  Build({kPaint, kEnd, kOpen});
  PaintCell(0, 5, 6);
  tCPoint origin{-9, -9};
  CImage8* mask = manager.MakeLayerMaskImage(0, 2, &origin);
  ASSERT_NE(mask, nullptr);
  // A margin of 2 round cell (5, 6) puts the origin at (3, 4) and makes the mask 2 + 1 + 2 = 5
  // wide.
  EXPECT_EQ(origin, tCPoint(3, 4));
  EXPECT_EQ(mask->GetWidth(), 5);
  // The mask belongs to the caller.
  delete mask;
  EXPECT_EQ(manager.MakeLayerMaskImage(2, 2, &origin), nullptr);
  EXPECT_EQ(manager.MakeLayerMaskImage(3, 2, &origin), nullptr);
  EXPECT_EQ(manager.MakeLayerMaskImage(-1, 2, &origin), nullptr);
}

}  // namespace
