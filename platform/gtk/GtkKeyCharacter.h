#pragma once
#include <gdk/gdk.h>

namespace platform::gtk {

// The character of the virtual key in the keymap's first group, unshifted
// and upper-cased: 0 for a key without one, -1 when the keymap has no key
// for it.
int KeyCharacterOfVirtualKey(GdkKeymap* keymap, int virtualKey);

}  // namespace platform::gtk
