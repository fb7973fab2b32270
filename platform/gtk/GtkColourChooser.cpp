/*
 * Runs GTK's colour dialog modally and converts between packed 0xRRGGBB integers and GDK's
 * channels from 0 to 1. Choose fills the dialog from the caller's colour and sixteen custom
 * colours, waits in RunModalDialog, and writes to both only when the user accepts.
 */
#include "platform/gtk/GtkColourChooser.h"

#include <algorithm>
#include <cmath>

#include "platform/gtk/GtkModalRun.h"

namespace platform::gtk {

namespace {

GdkRGBA ToGdk(uint32_t rgb) {
  return {static_cast<double>(rgb >> 16 & 0xFF) / 255.0, static_cast<double>(rgb >> 8 & 0xFF) / 255.0,
          static_cast<double>(rgb & 0xFF) / 255.0, 1.0};
}

// Rounding, where a plain cast would cut off, brings a byte back unchanged after ToGdk: 128
// becomes about 0.502 and then 128 again.
uint32_t FromGdk(const GdkRGBA& colour) {
  const auto channel = [](double v) {
    return static_cast<uint32_t>(std::lround(std::clamp(v, 0.0, 1.0) * 255.0));
  };
  return channel(colour.red) << 16 | channel(colour.green) << 8 | channel(colour.blue);
}

class GtkColourChooser final : public ColourChooserBackend {
 public:
  explicit GtkColourChooser(GtkOwnerLookup findOwner) : m_findOwner(std::move(findOwner)) {}

  bool Choose(uint64_t ownerWindow, uint32_t& rgb, uint32_t custom[16]) override {
    GtkWindow* owner = ownerWindow && m_findOwner ? m_findOwner(ownerWindow) : nullptr;
    GtkWidget* dialog = gtk_color_chooser_dialog_new("Colour", owner);
    GtkColorChooser* chooser = GTK_COLOR_CHOOSER(dialog);
    gtk_color_chooser_set_use_alpha(chooser, FALSE);
    GdkRGBA palette[16];
    for (int i = 0; i < 16; ++i) palette[i] = ToGdk(custom[i]);
    gtk_color_chooser_add_palette(chooser, GTK_ORIENTATION_HORIZONTAL, 8, 16, palette);
    const GdkRGBA initial = ToGdk(rgb);
    gtk_color_chooser_set_rgba(chooser, &initial);
    gtk_window_set_modal(GTK_WINDOW(dialog), TRUE);
    const bool chosen = RunModalDialog(GTK_DIALOG(dialog)) == GTK_RESPONSE_OK;
    if (chosen) {
      GdkRGBA picked;
      gtk_color_chooser_get_rgba(chooser, &picked);
      rgb = FromGdk(picked);
      // The choice joins the custom colours, newest first.
      uint32_t* end = custom + 16;
      // A colour already at index 3 moves to the front and entries 0 to 2 shift to 1 to 3. For a
      // new colour the last entry is rotated to the front and then overwritten, so the oldest
      // drops out.
      uint32_t* found = std::find(custom, end, rgb);
      std::rotate(custom, found == end ? end - 1 : found, (found == end ? end - 1 : found) + 1);
      custom[0] = rgb;
    }
    gtk_widget_destroy(dialog);
    return chosen;
  }

 private:
  GtkOwnerLookup m_findOwner;
};

}  // namespace

std::unique_ptr<ColourChooserBackend> MakeGtkColourChooser(GtkOwnerLookup findOwner) {
  return std::make_unique<GtkColourChooser>(std::move(findOwner));
}

}  // namespace platform::gtk
