#include "platform/gtk/GtkMenus.h"

#include <algorithm>
#include <string>

#include "platform/TextCodec.h"

namespace platform::gtk {

namespace {

// Longer item texts are cut in the middle; every text the program's own
// menus hold is shorter.
constexpr int kMaxLabelCharacters = 60;

// What an item's activation or a menu's closing posts.
struct SMenuPost {
  WindowHandle owner;
  MenuHandle menu;
  int position;
};

void FreePost(gpointer post, GClosure*) { delete static_cast<SMenuPost*>(post); }

void OnActivate(GtkMenuItem*, gpointer data) {
  const auto* post = static_cast<const SMenuPost*>(data);
  PostMenuCommand(post->owner, post->menu, post->position);
}

gboolean DestroyLater(gpointer widget) {
  gtk_widget_destroy(GTK_WIDGET(widget));
  return G_SOURCE_REMOVE;
}

// The shell deactivates before the chosen item activates: the menu goes
// once both are done.
void OnDeactivate(GtkMenuShell* shell, gpointer data) {
  const auto* post = static_cast<const SMenuPost*>(data);
  PostMenuClosed(post->owner, post->menu);
  g_idle_add(DestroyLater, shell);
}

// The text, and the shortcut text after the tab at the right.
GtkWidget* LabelOf(const std::u16string& label) {
  // The shortcut follows the last tab; a text may hold tabs of its own.
  const size_t tab = label.rfind(u'\t');
  GtkWidget* box = gtk_box_new(GTK_ORIENTATION_HORIZONTAL, 24);
  GtkWidget* text = gtk_label_new(Utf16ToNarrow(label.substr(0, tab)).c_str());
  gtk_label_set_xalign(GTK_LABEL(text), 0.0f);
  // A recent painting's name may be 255 bytes long: its middle gives way,
  // so the menu stays on the screen and the name's end shows.
  gtk_label_set_ellipsize(GTK_LABEL(text), PANGO_ELLIPSIZE_MIDDLE);
  gtk_label_set_max_width_chars(GTK_LABEL(text), kMaxLabelCharacters);
  gtk_box_pack_start(GTK_BOX(box), text, TRUE, TRUE, 0);
  if (tab != std::u16string::npos) {
    GtkWidget* shortcut = gtk_label_new(Utf16ToNarrow(label.substr(tab + 1)).c_str());
    gtk_label_set_xalign(GTK_LABEL(shortcut), 1.0f);
    gtk_style_context_add_class(gtk_widget_get_style_context(shortcut), "accelerator");
    gtk_box_pack_end(GTK_BOX(box), shortcut, FALSE, FALSE, 0);
  }
  return box;
}

GtkWidget* BuildGtkMenu(MenuHandle menu, WindowHandle owner) {
  GtkWidget* gtkMenu = gtk_menu_new();
  const int count = GetMenuItemCount(menu);
  for (int position = 0; position < count; ++position) {
    MenuItem item;
    if (!GetMenuItem(menu, position, item)) continue;
    GtkWidget* widget = nullptr;
    if (item.separator) {
      widget = gtk_separator_menu_item_new();
    } else if (item.submenu) {
      widget = gtk_menu_item_new();
      gtk_menu_item_set_submenu(GTK_MENU_ITEM(widget), BuildGtkMenu(item.submenu, owner));
    } else {
      // The menu keeps room for the marks, so that every label lines up.
      widget = item.checked || item.radio ? gtk_check_menu_item_new() : gtk_menu_item_new();
      if (GTK_IS_CHECK_MENU_ITEM(widget)) {
        gtk_check_menu_item_set_draw_as_radio(GTK_CHECK_MENU_ITEM(widget), item.radio);
        gtk_check_menu_item_set_active(GTK_CHECK_MENU_ITEM(widget), item.checked);
      }
      g_signal_connect_data(widget, "activate", G_CALLBACK(OnActivate),
                            new SMenuPost{owner, menu, position}, FreePost, GConnectFlags(0));
    }
    if (!item.separator) gtk_container_add(GTK_CONTAINER(widget), LabelOf(item.label));
    gtk_widget_set_sensitive(widget, !item.disabled);
    gtk_menu_shell_append(GTK_MENU_SHELL(gtkMenu), widget);
  }
  gtk_widget_show_all(gtkMenu);
  return gtkMenu;
}

GdkGravity MenuCorner(uint32_t flags) {
  const bool right = flags & kMenuAlignRight;
  if (flags & kMenuAlignBottom) return right ? GDK_GRAVITY_SOUTH_EAST : GDK_GRAVITY_SOUTH_WEST;
  return right ? GDK_GRAVITY_NORTH_EAST : GDK_GRAVITY_NORTH_WEST;
}

// The menu's popup window raised, then those of its open submenus over it.
void RaiseShownMenu(GtkWidget* menu) {
  if (!gtk_widget_get_mapped(menu)) return;
  if (GdkWindow* popup = gtk_widget_get_window(gtk_widget_get_toplevel(menu)))
    gdk_window_raise(popup);
  GList* items = gtk_container_get_children(GTK_CONTAINER(menu));
  for (GList* item = items; item; item = item->next)
    if (GtkWidget* submenu = gtk_menu_item_get_submenu(GTK_MENU_ITEM(item->data)))
      RaiseShownMenu(submenu);
  g_list_free(items);
}

}  // namespace

void GtkMenus::RaiseOpenMenus() const {
  for (GtkWidget* menu : m_open) RaiseShownMenu(menu);
}

void GtkMenus::ForgetMenu(GtkMenuShell* menu, gpointer self) {
  auto& open = static_cast<GtkMenus*>(self)->m_open;
  open.erase(std::remove(open.begin(), open.end(), GTK_WIDGET(menu)), open.end());
}

bool GtkMenus::Track(MenuHandle menu, uint32_t flags, int x, int y, WindowHandle owner) {
  GtkWindow* window = m_findOwner(owner);
  GdkWindow* gdkWindow = window ? gtk_widget_get_window(GTK_WIDGET(window)) : nullptr;
  if (!gdkWindow) return false;
  GtkWidget* gtkMenu = BuildGtkMenu(menu, owner);
  gtk_menu_attach_to_widget(GTK_MENU(gtkMenu), GTK_WIDGET(window), nullptr);
  g_signal_connect_data(gtkMenu, "deactivate", G_CALLBACK(OnDeactivate),
                        new SMenuPost{owner, menu, 0}, FreePost, GConnectFlags(0));
  g_signal_connect(gtkMenu, "deactivate", G_CALLBACK(ForgetMenu), this);
  int originX = 0;
  int originY = 0;
  gdk_window_get_origin(gdkWindow, &originX, &originY);
  const GdkRectangle point{x - originX, y - originY, 1, 1};
  gtk_menu_popup_at_rect(GTK_MENU(gtkMenu), gdkWindow, &point, GDK_GRAVITY_NORTH_WEST,
                         MenuCorner(flags), m_lastInput);
  if (gtk_widget_get_mapped(gtkMenu)) m_open.push_back(gtkMenu);
  return true;
}

}  // namespace platform::gtk
