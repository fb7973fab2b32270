#pragma once

// Drops the mouse messages queued while a long operation ran (at most 100),
// so that its clicks do not act on what it left; the button releases go
// back into the queue, so that a widget pressed before still hears its
// release and does not stay pressed.
void DropQueuedClicks();
