// A small window that offers files for dragging, as a file manager does,
// for the checks of files dropped on the program.
//
//   gtk_drag_source <file> <x> <y> [<more files>...]
//
// The window, titled "Drag source", is 160 by 120 pixels at the screen
// point; a drag started anywhere in it with the first button carries the
// files, in the order given, as a "text/uri-list". It writes "ready" once shown and "dropped"
// when a drop of the file was accepted, and ends when its window is closed.
#include <gtk/gtk.h>

#include <cstdio>
#include <cstdlib>
#include <vector>

namespace {

void Say(const char* text) {
  std::puts(text);
  std::fflush(stdout);
}

void OnDragDataGet(GtkWidget*, GdkDragContext*, GtkSelectionData* data, guint, guint,
                   gpointer uris) {
  gtk_selection_data_set_uris(data, static_cast<gchar**>(uris));
}

void OnDragEnd(GtkWidget*, GdkDragContext* context, gpointer) {
  if (gdk_drag_context_get_selected_action(context) != 0) Say("dropped");
}

gboolean OnShown(GtkWidget*, GdkEvent*, gpointer) {
  Say("ready");
  return FALSE;
}

}  // namespace

int main(int argc, char** argv) {
  gtk_init(&argc, &argv);
  if (argc < 4) {
    std::fprintf(stderr, "usage: %s <file> <x> <y> [<more files>...]\n", argv[0]);
    return 2;
  }
  std::vector<const char*> files = {argv[1]};
  files.insert(files.end(), argv + 4, argv + argc);
  // Null-ended, as the selection takes them.
  std::vector<gchar*> uris;
  for (const char* file : files) {
    gchar* uri = g_filename_to_uri(file, nullptr, nullptr);
    if (!uri) return 2;
    uris.push_back(uri);
  }
  uris.push_back(nullptr);
  GtkWidget* window = gtk_window_new(GTK_WINDOW_TOPLEVEL);
  gtk_window_set_title(GTK_WINDOW(window), "Drag source");
  gtk_window_set_default_size(GTK_WINDOW(window), 160, 120);
  gtk_window_move(GTK_WINDOW(window), std::atoi(argv[2]), std::atoi(argv[3]));
  GtkWidget* area = gtk_event_box_new();
  gtk_container_add(GTK_CONTAINER(area), gtk_label_new("painting"));
  gtk_container_add(GTK_CONTAINER(window), area);
  static GtkTargetEntry kUriList = {const_cast<gchar*>("text/uri-list"), 0, 0};
  gtk_drag_source_set(area, GDK_BUTTON1_MASK, &kUriList, 1, GDK_ACTION_COPY);
  g_signal_connect(area, "drag-data-get", G_CALLBACK(OnDragDataGet), uris.data());
  g_signal_connect(area, "drag-end", G_CALLBACK(OnDragEnd), nullptr);
  g_signal_connect(window, "map-event", G_CALLBACK(OnShown), nullptr);
  g_signal_connect(window, "destroy", G_CALLBACK(gtk_main_quit), nullptr);
  gtk_widget_show_all(window);
  gtk_main();
  for (gchar* uri : uris) g_free(uri);
  return 0;
}
