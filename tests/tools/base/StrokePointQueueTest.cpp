#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "framework/base/Array.h"
#include "tools/base/StrokePointQueue.h"

namespace {

// One operation on a queue of stroke points: 'a' adds a point, 'f' takes
// points off the front, 's' sets the size, 'w' writes through an index,
// 'r' removes all.
struct SQueueOp {
  char kind;
  int value;
};

SStrokePoint PointNumbered(int n) {
  SStrokePoint p;
  p.x = static_cast<float>(n);
  p.y = static_cast<float>(n) * 0.5f;
  p.pressure = static_cast<float>(n % 7) / 7.0f;
  p.jumpMark = n % 3 == 0;
  return p;
}

bool SameBytes(const SStrokePoint& a, const SStrokePoint& b) {
  return std::memcmp(&a, &b, sizeof(SStrokePoint)) == 0;
}

// The queue against the array it stands in for, whose front points left
// by RemoveAt: the same count and the same points at every index after
// every operation, reading past either end included.
void ExpectQueueActsAsArray(const std::string& name, const std::vector<SQueueOp>& ops) {
  tCArray<SStrokePoint> array;
  CStrokePointQueue queue;
  int next = 1;
  for (size_t step = 0; step < ops.size(); ++step) {
    const SQueueOp& op = ops[step];
    switch (op.kind) {
      case 'a':
        for (int i = 0; i < op.value; ++i, ++next) {
          ASSERT_EQ(array.Add(PointNumbered(next)), queue.Add(PointNumbered(next)));
        }
        break;
      case 'f':
        array.RemoveAt(0, op.value);
        queue.RemoveFront(op.value);
        break;
      case 's':
        ASSERT_EQ(array.SetSize(op.value), queue.SetSize(op.value));
        break;
      case 'w':
        array[op.value] = PointNumbered(-op.value);
        queue[op.value] = PointNumbered(-op.value);
        break;
      case 'r':
        array.RemoveAll();
        queue.RemoveAll();
        break;
    }
    const std::string where = name + " after operation " + std::to_string(step);
    ASSERT_EQ(queue.GetCount(), array.GetCount()) << where;
    if (array.GetCount() == 0) continue;
    for (int i = -2; i < array.GetCount() + 2; ++i) {
      EXPECT_TRUE(SameBytes(queue[i], array[i])) << where << ", index " << i;
    }
  }
}

TEST(StrokePointQueueTest, HoldsTheSamePointsAsAnArrayTakenFromTheFront) {
  const struct {
    const char* name;
    std::vector<SQueueOp> ops;
  } cases[] = {
      {"one at a time, past the half", {{'a', 9}, {'f', 1}, {'f', 1}, {'f', 1}, {'f', 1}, {'f', 1}}},
      {"many at once", {{'a', 600}, {'f', 250}, {'f', 49}, {'f', 2}, {'f', 296}}},
      {"all and more", {{'a', 5}, {'f', 2}, {'f', 7}, {'a', 3}, {'f', 0}, {'f', -4}}},
      {"adds between steps", {{'a', 4}, {'f', 3}, {'a', 2}, {'f', 1}, {'a', 6}, {'f', 2}, {'f', 2}}},
      {"size set behind a front",
       {{'a', 8}, {'f', 3}, {'s', 3}, {'w', 0}, {'w', 2}, {'s', 6}, {'f', 1}, {'s', 0}, {'a', 2}}},
      {"writes past either end", {{'a', 6}, {'f', 2}, {'w', -3}, {'w', 9}, {'f', 1}}},
      {"emptied and begun again", {{'a', 7}, {'f', 2}, {'r', 0}, {'a', 3}, {'f', 1}, {'a', 1}}},
  };
  for (const auto& c : cases) ExpectQueueActsAsArray(c.name, c.ops);
}

}  // namespace
