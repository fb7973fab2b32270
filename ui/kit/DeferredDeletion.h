#pragma once
#include <functional>

// Work that must not run inside the handler asking for it: an object that
// a tick handler of its own widget wants deleted goes once the tick has
// returned. The main backdrop runs the queue after each tick.
void DeferDeletion(std::function<void()> deletion);
// Runs what was queued, in order; what those queue meanwhile runs too.
void RunDeferredDeletions();
int HasDeferredDeletions();
