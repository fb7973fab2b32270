#include "platform/gtk/GtkFileDialog.h"

#include <gtk/gtk.h>

#include <algorithm>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "platform/DiskPath.h"
#include "platform/TextCodec.h"
#include "platform/gtk/GtkModalRun.h"
#include "platform/gtk/GtkSaveName.h"

namespace platform::gtk {

namespace {

// Windows' "*.*" names every file, GTK's only names with a full stop.
std::string GtkPattern(const std::u16string& pattern) {
  return pattern == u"*.*" ? std::string("*") : Utf16ToNarrow(pattern);
}

// How each kind of dialog shows itself.
struct KindLook {
  GtkFileChooserAction action;
  const char* title;  // when the request brings none
  const char* acceptLabel;
};

KindLook LookOf(FileDialogKind kind) {
  switch (kind) {
    case FileDialogKind::kSave:
      return {GTK_FILE_CHOOSER_ACTION_SAVE, "Save As", "_Save"};
    case FileDialogKind::kFolder:
      return {GTK_FILE_CHOOSER_ACTION_SELECT_FOLDER, "Select Folder", "_Select"};
    default:
      return {GTK_FILE_CHOOSER_ACTION_OPEN, "Open", "_Open"};
  }
}

WindowRect RectOf(int x, int y, int width, int height) { return {x, y, x + width, y + height}; }

// What the realize handler needs to call the request's hook.
struct HookContext {
  FileDialogHook hook;
  GtkWindow* owner;
};

void OnRealize(GtkWidget* widget, gpointer data) {
  const HookContext& context = *static_cast<HookContext*>(data);
  GtkWindow* dialog = GTK_WINDOW(widget);
  FileDialogFrame frame;
  GdkDisplay* display = gtk_widget_get_display(widget);
  GdkMonitor* monitor = gdk_display_get_primary_monitor(display);
  if (!monitor) monitor = gdk_display_get_monitor(display, 0);
  int x = 0, y = 0, width = 0, height = 0;
  gtk_window_get_position(dialog, &x, &y);
  gtk_window_get_size(dialog, &width, &height);
  if (monitor) {
    GdkRectangle geometry;
    gdk_monitor_get_geometry(monitor, &geometry);
    frame.screenWidth = geometry.width;
    frame.screenHeight = geometry.height;
    // The chooser's own size can pass a small screen, which would put its
    // name field or its buttons off it: it is kept within the space the
    // desktop leaves, as a system dialog is. The chooser sizes itself again
    // as it maps, so a limit holds where a resize would not.
    GdkRectangle work;
    gdk_monitor_get_workarea(monitor, &work);
    GdkGeometry limit{};
    limit.max_width = work.width;
    limit.max_height = work.height;
    gtk_window_set_geometry_hints(dialog, nullptr, &limit, GDK_HINT_MAX_SIZE);
    width = std::min(width, work.width);
    height = std::min(height, work.height);
  }
  frame.dialog = RectOf(x, y, width, height);
  if (context.owner) {
    gtk_window_get_position(context.owner, &x, &y);
    gtk_window_get_size(context.owner, &width, &height);
    frame.hasOwner = true;
    frame.owner = RectOf(x, y, width, height);
  }
  context.hook(kFileDialogInitDone, frame);
  gtk_window_move(dialog, frame.dialog.left, frame.dialog.top);
}

std::vector<GtkFileFilter*> AddFilters(GtkFileChooser* chooser,
                                       const std::vector<FileDialogFilter>& filters) {
  std::vector<GtkFileFilter*> added;
  for (const FileDialogFilter& filter : filters) {
    GtkFileFilter* gtkFilter = gtk_file_filter_new();
    gtk_file_filter_set_name(gtkFilter, Utf16ToNarrow(filter.description).c_str());
    for (const std::u16string& pattern : filter.patterns)
      gtk_file_filter_add_pattern(gtkFilter, GtkPattern(pattern).c_str());
    gtk_file_chooser_add_filter(chooser, gtkFilter);  // the chooser owns it
    added.push_back(gtkFilter);
  }
  return added;
}

// A path without an exact form on disk is not proposed.
void SetStartingPoint(GtkFileChooser* chooser, const FileDialogRequest& request) {
  std::string path;
  if (ToDiskPath(request.proposedPath, path)) {
    if (request.kind != FileDialogKind::kSave) {
      gtk_file_chooser_set_filename(chooser, path.c_str());
      return;
    }
    g_autofree gchar* folder = g_path_get_dirname(path.c_str());
    gtk_file_chooser_set_current_folder(chooser, folder);
    gtk_file_chooser_set_current_name(chooser, ShownSaveName(path).c_str());
  } else if (ToDiskPath(request.initialFolder, path)) {
    gtk_file_chooser_set_current_folder(chooser, path.c_str());
  }
}

int FilterIndexOf(GtkFileChooser* chooser, const std::vector<GtkFileFilter*>& filters) {
  GtkFileFilter* chosen = gtk_file_chooser_get_filter(chooser);
  for (size_t i = 0; i < filters.size(); ++i)
    if (filters[i] == chosen) return static_cast<int>(i) + 1;
  return 0;
}

FileDialogAnswer ReadChoice(GtkFileChooser* chooser, const FileDialogRequest& request,
                            const std::vector<GtkFileFilter*>& filters) {
  FileDialogAnswer answer;
  g_autofree gchar* name = gtk_file_chooser_get_filename(chooser);
  if (!name) {
    // A folder without a file-system path is told to the caller as such.
    answer.chosen = request.kind == FileDialogKind::kFolder;
    if (!answer.chosen) answer.error = FileDialogError::kGeneralFailure;
    return answer;
  }
  if (request.kind == FileDialogKind::kSave) {
    std::string proposed;
    ToDiskPath(request.proposedPath, proposed);  // stays empty without a form on disk
    answer.path = ApplyDefaultExtension(FromDiskPath(SavePathOnDisk(name, proposed)),
                                        request.defaultExtension);
  } else {
    answer.path = FromDiskPath(name);
  }
  if (request.kind != FileDialogKind::kFolder &&
      static_cast<int>(answer.path.size()) >= request.pathCapacity) {
    answer.path.clear();
    answer.error = FileDialogError::kBufferTooSmall;
    return answer;
  }
  answer.chosen = true;
  answer.filterIndex = FilterIndexOf(chooser, filters);
  return answer;
}

// The open, save and folder dialogs as GtkFileChooserDialog, run modally on
// the UI thread. The owner's GtkWindow is found through the backend's own
// window table.
class GtkFileDialog final : public FileDialogBackend {
 public:

  explicit GtkFileDialog(GtkOwnerLookup findOwner) : m_findOwner(std::move(findOwner)) {}

  FileDialogAnswer Run(const FileDialogRequest& request) override {
    GtkWindow* owner =
        request.ownerWindow && m_findOwner ? m_findOwner(request.ownerWindow) : nullptr;
    const KindLook look = LookOf(request.kind);
    const std::string title = request.title.empty() ? look.title : Utf16ToNarrow(request.title);
    GtkWidget* dialog =
        gtk_file_chooser_dialog_new(title.c_str(), owner, look.action, "_Cancel",
                                    GTK_RESPONSE_CANCEL, look.acceptLabel, GTK_RESPONSE_ACCEPT, nullptr);
    GtkFileChooser* chooser = GTK_FILE_CHOOSER(dialog);
    gtk_file_chooser_set_local_only(chooser, TRUE);
    gtk_window_set_modal(GTK_WINDOW(dialog), TRUE);
    gtk_window_set_resizable(GTK_WINDOW(dialog), (request.flags & kFileDialogEnableSizing) != 0);
    if (request.kind == FileDialogKind::kSave) {
      gtk_file_chooser_set_do_overwrite_confirmation(
          chooser, (request.flags & kFileDialogOverwritePrompt) != 0);
    }
    const std::vector<GtkFileFilter*> filters = AddFilters(chooser, request.filters);
    if (request.filterIndex >= 1 && request.filterIndex <= static_cast<int>(filters.size()))
      gtk_file_chooser_set_filter(chooser, filters[request.filterIndex - 1]);
    SetStartingPoint(chooser, request);

    HookContext context{request.hook, owner};
    if (request.hook) g_signal_connect(dialog, "realize", G_CALLBACK(OnRealize), &context);

    FileDialogAnswer answer;
    if (RunModalDialog(GTK_DIALOG(dialog)) == GTK_RESPONSE_ACCEPT)
      answer = ReadChoice(chooser, request, filters);
    gtk_widget_destroy(dialog);
    return answer;
  }

 private:
  GtkOwnerLookup m_findOwner;
};

}  // namespace

std::unique_ptr<FileDialogBackend> MakeGtkFileDialog(GtkOwnerLookup findOwner) {
  return std::make_unique<GtkFileDialog>(std::move(findOwner));
}

}  // namespace platform::gtk
