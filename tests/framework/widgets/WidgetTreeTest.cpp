/*
 * Builds small widget trees and checks order, search, ownership and repaints when children are
 * added, moved, detached or deleted. The child list runs from front to back, with a new child at
 * index 0, and searches follow that order. Detaching hands a widget back to the caller, who adds
 * it elsewhere or deletes it. CRecordingRoot collects the invalidated rectangles and presents, and
 * Forget clears what building the tree caused.
 */
#include <gtest/gtest.h>

#include "framework/base/Result.h"
#include "framework/widgets/Widget.h"
#include "tests/framework/widgets/WidgetTesting.h"

namespace {

using Rects = std::vector<tCRect>;

CWidget* Named(CWidget* widget, int id, const tChar* name) {
  widget->SetId(id);
  widget->SetName(name);
  return widget;
}

// Counts its own destruction.
class Tracked : public tCBaseObject {
 public:
  explicit Tracked(int* deaths) : m_deaths(deaths) {}
  ~Tracked() override { ++*m_deaths; }

 private:
  // Belongs to the test and must outlive the object, whose destructor writes to it.
  int* m_deaths;
};

}  // namespace

TEST(WidgetTree, ANewChildComesInFrontAndIndexesAreClamped) {
  CRecordingRoot root;
  EXPECT_EQ(root.GetChildAt(0), nullptr);
  CWidget* a = AddShown(&root, {0, 0, 10, 10});
  CWidget* b = AddShown(&root, {0, 0, 10, 10});
  CWidget* c = AddShown(&root, {0, 0, 10, 10});
  EXPECT_EQ(root.GetChildCount(), 3);
  EXPECT_EQ(root.GetChildAt(0), c);
  EXPECT_EQ(root.GetChildAt(2), a);
  // Indexes outside the list go to the nearest end: -5 gives the first child and 99 the last. An
  // empty list, as above, gives null.
  EXPECT_EQ(root.GetChildAt(-5), c);
  EXPECT_EQ(root.GetChildAt(99), a);
  EXPECT_EQ(root.IndexOfChild(b), 1);
  EXPECT_EQ(root.IndexOfChild(&root), -1);
  EXPECT_EQ(b->GetParent(), &root);
  EXPECT_EQ(root.CountWidgets(), 4);
}

TEST(WidgetTree, SearchIsDepthFirstInListOrderAndNamesCompareExactly) {
  CRecordingRoot root;
  CWidget* back = Named(AddShown(&root, {0, 0, 10, 10}), 7, u"target");
  CWidget* front = Named(AddShown(&root, {0, 0, 10, 10}), 1, u"front");
  CWidget* deep = Named(AddShown(front, {0, 0, 5, 5}), 7, u"target");
  Named(AddShown(deep, {0, 0, 5, 5}), 9, u"");

  struct Case {
    int id;
    CWidget* expected;
  };
  // The walk visits root, front, deep, the unnamed leaf and then back, so id 7 finds deep before
  // back. Id 0 finds the root because that is the default id of a widget.
  for (const Case& c : {Case{7, deep}, Case{1, front}, Case{0, &root}, Case{42, nullptr}})
    EXPECT_EQ(root.FindChildById(c.id), c.expected) << c.id;
  EXPECT_EQ(back->FindChildById(7), back);  // the widget itself first
  EXPECT_EQ(root.FindChildByName(u"target"), deep);
  EXPECT_EQ(root.FindChildByName(u"Target"), nullptr);
  // The root has no name either and is tested first.
  EXPECT_EQ(root.FindChildByName(u""), &root);
  EXPECT_EQ(front->FindChildByName(u""), deep->GetChildAt(0));
  EXPECT_EQ(root.CountWidgets(), 5);
}

TEST(WidgetTree, DeletingByIdPresentsOnlyWhenNothingWasDeleted) {
  CRecordingRoot root;
  Named(AddShown<CPanel>(&root, {10, 10, 30, 20}), 5, u"five");
  Named(AddShown<CPanel>(&root, {40, 10, 60, 20}), 6, u"six");
  root.Forget();

  // An unknown id counts as success and the requested present is still made. The deletion by id
  // below drops it: the area is invalidated, but the caller has to present.
  EXPECT_EQ(root.DeleteChildById(99, 1), kResultSuccess);
  EXPECT_EQ(root.presents, 1);
  EXPECT_EQ(root.GetChildCount(), 2);

  root.Forget();
  EXPECT_EQ(root.DeleteChildById(5, 1), kResultSuccess);
  EXPECT_EQ(root.presents, 0);
  EXPECT_EQ(root.invalidated, Rects({{10, 10, 30, 20}}));
  EXPECT_EQ(root.GetChildCount(), 1);

  // By name the caller's present is kept.
  root.Forget();
  EXPECT_EQ(root.DeleteChildByName(u"six", 1), kResultSuccess);
  EXPECT_EQ(root.presents, 1);
  EXPECT_EQ(root.GetChildCount(), 0);
}

TEST(WidgetTree, IndexesOutsideTheListChangeNothing) {
  CRecordingRoot root;
  CWidget* only = AddShown<CPanel>(&root, {0, 0, 10, 10});
  root.Forget();
  // With one child, 1 is the first index past the end. Deleting and detaching don't clamp as
  // GetChildAt does, and the requested present is not made in any of these cases.
  for (const int index : {-1, 1, 99}) {
    EXPECT_EQ(root.DeleteChildAt(index, 1), kResultBadParameter) << index;
    EXPECT_EQ(root.DetachChildAt(index, 1), kResultBadParameter) << index;
    EXPECT_EQ(root.BringChildToFront(index, 1), kResultSuccess) << index;
  }
  EXPECT_EQ(root.GetChildCount(), 1);
  EXPECT_EQ(root.GetChildAt(0), only);
  EXPECT_TRUE(root.invalidated.empty());
  EXPECT_EQ(root.presents, 0);
}

TEST(WidgetTree, BringingToFrontMovesTheChildAndRepaintsIt) {
  CRecordingRoot root;
  CWidget* back = AddShown<CPanel>(&root, {0, 0, 10, 10});
  CWidget* front = AddShown<CPanel>(&root, {20, 0, 30, 10});
  root.Forget();

  // front is already at index 0 and is still repainted.
  EXPECT_EQ(front->BringToFront(0), kResultSuccess);
  EXPECT_EQ(root.GetChildAt(0), front);
  EXPECT_EQ(root.invalidated, Rects({{20, 0, 30, 10}}));

  root.Forget();
  // Index 1 is back; moving it to 0 pushes front to 1.
  EXPECT_EQ(root.BringChildToFront(1, 1), kResultSuccess);
  EXPECT_EQ(root.GetChildAt(0), back);
  EXPECT_EQ(root.GetChildAt(1), front);
  EXPECT_EQ(root.invalidated, Rects({{0, 0, 10, 10}}));
  EXPECT_EQ(root.presents, 1);
}

TEST(WidgetTree, AddingRepaintsByTheChildsKind) {
  CRecordingRoot root;
  // A plain leaf shows nothing; a hidden child is not repainted at all.
  AddShown(&root, {0, 0, 50, 50});
  CPanel* hidden = new CPanel();
  hidden->SetSize(5, 5, 0);
  EXPECT_EQ(root.AddChild(hidden, 0), kResultSuccess);
  EXPECT_TRUE(root.invalidated.empty());

  // A plain container repaints what its children show.
  CWidget* container = new CWidget();
  container->SetPosition(100, 100, 0);
  container->SetSize(50, 50, 0);
  container->SetVisible(1, 0);
  // Filled before it joins the root, so that the repaint comes from AddChild alone. The expected
  // rectangle is the panel's, 100 + 10 to 100 + 20, and not the container's 100 to 150.
  AddShown<CPanel>(container, {10, 10, 20, 20});
  EXPECT_EQ(root.AddChild(container, 1), kResultSuccess);
  EXPECT_EQ(root.invalidated, Rects({{110, 110, 120, 120}}));
  EXPECT_EQ(root.presents, 1);
}

TEST(WidgetTree, ChildrenThatWouldBreakTheTreeAreRefused) {
  CRecordingRoot root;
  CRecordingRoot other;
  CWidget* parent = AddShown(&root, {0, 0, 100, 100});
  CWidget* child = AddShown(parent, {0, 0, 10, 10});
  CWidget* elsewhere = AddShown(&other, {0, 0, 10, 10});

  EXPECT_EQ(parent->AddChild(nullptr, 0), kResultBadParameter);
  EXPECT_EQ(parent->AddChild(parent, 0), kResultBadParameter);
  // Would close a loop, the root being an ancestor of child.
  EXPECT_EQ(child->AddChild(&root, 0), kResultBadParameter);
  EXPECT_EQ(parent->AddChild(child, 0), kResultBadParameter);
  // A widget that has a parent must be detached first or moved with SetParent; adding it directly
  // would leave it in two lists.
  EXPECT_EQ(parent->AddChild(elsewhere, 0), kResultBadParameter);
  EXPECT_EQ(parent->SetParent(child, 0), kResultBadParameter);
  EXPECT_EQ(parent->SetParent(nullptr, 0), kResultBadParameter);

  EXPECT_EQ(parent->GetParent(), &root);
  EXPECT_EQ(parent->GetChildCount(), 1);
  EXPECT_EQ(elsewhere->GetParent(), &other);
  EXPECT_EQ(root.CountWidgets(), 3);
}

TEST(WidgetTree, DetachedWidgetsLiveOnWithoutTheirOldParent) {
  CRecordingRoot root;
  CRecordingRoot other;
  CWidget* a = AddShown<CPanel>(&root, {5, 5, 15, 15});
  CWidget* b = AddShown(&root, {0, 0, 10, 10});
  root.Forget();

  // Detaching doesn't delete: a stays valid and can join another tree, though the area it covered
  // is repainted.
  EXPECT_EQ(root.DetachChild(a, 1), kResultSuccess);
  EXPECT_EQ(root.GetChildCount(), 1);
  EXPECT_EQ(a->GetParent(), nullptr);
  EXPECT_EQ(root.invalidated, Rects({{5, 5, 15, 15}}));
  EXPECT_EQ(root.presents, 1);
  EXPECT_EQ(other.AddChild(a, 0), kResultSuccess);

  // Moves b in one step, out of root's list and to the front of the other's.
  EXPECT_EQ(b->SetParent(&other, 0), kResultSuccess);
  EXPECT_EQ(root.GetChildCount(), 0);
  EXPECT_EQ(other.GetChildAt(0), b);
  EXPECT_EQ(b->DetachFromParent(0), kResultSuccess);
  EXPECT_EQ(b->GetParent(), nullptr);
  // With no parent left this is a success too, so callers need not check first.
  EXPECT_EQ(b->DetachFromParent(0), kResultSuccess);
  delete b;
  EXPECT_EQ(other.GetChildCount(), 1);
}

TEST(WidgetTree, DeletingAllChildrenPresentsOnce) {
  CRecordingRoot root;
  for (int i = 0; i < 3; ++i) AddShown<CPanel>(&root, {i * 10, 0, i * 10 + 5, 5});
  root.Forget();
  // Each panel invalidates its own frame, while the present is made once for the whole call rather
  // than per child.
  EXPECT_EQ(root.DeleteAllChildren(1), kResultSuccess);
  EXPECT_EQ(root.GetChildCount(), 0);
  EXPECT_EQ(root.invalidated.size(), 3u);
  EXPECT_EQ(root.presents, 1);
}

TEST(WidgetTree, AncestryStartsAtTheParent) {
  CRecordingRoot root;
  Named(&root, 1, u"root");
  CWidget* middle = Named(AddShown(&root, {0, 0, 50, 50}), 2, u"");
  CWidget* leaf = Named(AddShown(middle, {0, 0, 5, 5}), 3, u"leaf");

  EXPECT_TRUE(leaf->IsDescendantOf(&root));
  EXPECT_FALSE(leaf->IsDescendantOf(leaf));
  EXPECT_FALSE(root.IsDescendantOf(leaf));
  EXPECT_EQ(leaf->FindAncestorById(1), &root);
  // Id 3 is the leaf's own, and a search for ancestors doesn't count the widget itself.
  EXPECT_EQ(leaf->FindAncestorById(3), nullptr);
  EXPECT_TRUE(leaf->HasAncestorWithId(2));
  EXPECT_EQ(leaf->FindAncestorByName(u"root"), &root);
  EXPECT_EQ(leaf->FindAncestorByName(u""), middle);  // two empty names match
  EXPECT_FALSE(leaf->HasAncestorWithName(u"leaf"));
  EXPECT_EQ(leaf->GetBackdrop(), nullptr);  // a plain root is no backdrop

  CRecordingRoot backdrop(100, 100, kWidgetTypeBackdrop);
  CWidget* child = AddShown(&backdrop, {0, 0, 5, 5});
  EXPECT_EQ(child->GetBackdrop(), &backdrop);
}

TEST(WidgetTree, UserSlotsStopAtSevenAndObjectsDieWithTheWidget) {
  int deaths = 0;
  {
    CWidget widget;
    EXPECT_EQ(widget.SetUserValue(7, 70), 1);
    EXPECT_EQ(widget.SetUserValue(8, 80), 0);
    EXPECT_EQ(widget.GetUserValue(7), 70);
    EXPECT_EQ(widget.GetUserValue(8), 0);

    // An empty slot and a slot out of range give different results; slots run from 0 to 7.
    EXPECT_EQ(widget.DeleteUserObject(3), kResultHandled);
    EXPECT_EQ(widget.DeleteUserObject(8), kResultBadParameter);
    Tracked* outOfRange = new Tracked(&deaths);
    EXPECT_EQ(widget.SetUserObject(8, outOfRange), 0);
    // A refused object still belongs to the caller. Deleting it raises the counter, which
    // therefore goes back to 0.
    delete outOfRange;
    deaths = 0;

    Tracked* first = new Tracked(&deaths);
    EXPECT_EQ(widget.SetUserObject(2, first), 1);
    EXPECT_EQ(widget.GetUserObject(2), first);
    EXPECT_EQ(widget.GetUserObject(8), nullptr);
    EXPECT_EQ(widget.DeleteUserObject(2), kResultSuccess);
    EXPECT_EQ(deaths, 1);
    EXPECT_EQ(widget.GetUserObject(2), nullptr);

    widget.SetUserObject(0, new Tracked(&deaths));
    widget.SetUserObject(7, new Tracked(&deaths));
  }
  // One died in DeleteUserObject and two, from slots 0 and 7, with the widget at the end of the
  // inner block.
  EXPECT_EQ(deaths, 3);
}
