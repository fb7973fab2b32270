/*
 * Finds the character a virtual key types under a given keymap, by way of the first of its key
 * values that the keymap has on a hardware key.
 */
#include "platform/gtk/GtkKeyCharacter.h"

#include "platform/gtk/GtkKeyTable.h"

namespace platform::gtk {

int KeyCharacterOfVirtualKey(GdkKeymap* keymap, int virtualKey) {
  for (const uint32_t keyValue : KeyValuesOfVirtualKey(virtualKey)) {
    GdkKeymapKey* keys = nullptr;
    gint count = 0;
    if (!gdk_keymap_get_entries_for_keyval(keymap, keyValue, &keys, &count)) continue;
    const guint keycode = count > 0 ? keys[0].keycode : 0;
    g_free(keys);
    if (!keycode) continue;
    // Group 0, level 0 is read whichever key value led to this keycode, so the result can differ
    // from that key value.
    const GdkKeymapKey first = {keycode, 0, 0};
    const guint mapped = gdk_keymap_lookup_key(keymap, &first);
    if (!mapped) return 0;
    return static_cast<int>(gdk_keyval_to_unicode(gdk_keyval_to_upper(mapped)));
  }
  return -1;
}

}  // namespace platform::gtk
