/*
 * Keeps one first-in, first-out queue of callbacks that wait until the queue is run.
 */
#include "ui/kit/DeferredDeletion.h"

#include <deque>
#include <utility>

namespace {

std::deque<std::function<void()>>& Queue() {
  static std::deque<std::function<void()>> queue;
  return queue;
}

}  // namespace

void DeferDeletion(std::function<void()> deletion) {
  if (deletion) Queue().push_back(std::move(deletion));
}

void RunDeferredDeletions() {
  auto& queue = Queue();
  while (!queue.empty()) {
    // Taken off the queue before it runs, so the callback can queue more or run the queue itself.
    std::function<void()> next = std::move(queue.front());
    queue.pop_front();
    next();
  }
}

int HasDeferredDeletions() { return Queue().empty() ? 0 : 1; }
