/*
 * Prints one picture on one page through GTK's print operation. Print copies the picture, hands
 * the copy to DrawPage through a job on its own stack, and runs the operation until it ends. After
 * a print that was applied, the settings and page set-up are kept and given to the next operation,
 * so they carry over between calls on the same printer object.
 */
#include "platform/gtk/GtkPrinter.h"

#include <gtk/gtk.h>

#include <string>

namespace platform::gtk {

namespace {

// A premultiplied copy of the picture, made before the dialog shows, so
// that the page does not depend on pixels that may change meanwhile.
cairo_surface_t* PremultipliedCopy(const PrintRequest& request) {
  // The caller owns the surface returned and must destroy it. Null means that cairo could not make
  // one of this size; the failed surface is still an object, so it is destroyed too.
  cairo_surface_t* surface =
      cairo_image_surface_create(CAIRO_FORMAT_ARGB32, request.width, request.height);
  if (cairo_surface_status(surface) != CAIRO_STATUS_SUCCESS) {
    cairo_surface_destroy(surface);
    return nullptr;
  }
  // Cairo needs a flush before its pixels are written directly and a mark as dirty afterwards, or
  // it may draw from stale contents.
  cairo_surface_flush(surface);
  uint8_t* target = cairo_image_surface_get_data(surface);
  // Cairo chooses its own row length, so source and target advance by separate strides. Both are
  // in bytes here, which is why the rows are found through byte pointers.
  const int targetStride = cairo_image_surface_get_stride(surface);
  const auto* source = reinterpret_cast<const uint8_t*>(request.pixels);
  for (int y = 0; y < request.height; ++y) {
    const auto* in = reinterpret_cast<const uint32_t*>(source + y * request.stride);
    auto* out = reinterpret_cast<uint32_t*>(target + y * targetStride);
    for (int x = 0; x < request.width; ++x) {
      const uint32_t pixel = in[x];
      const uint32_t alpha = pixel >> 24;
      uint32_t premultiplied = alpha << 24;
      // Runs over blue, green and red at shifts 0, 8 and 16. Adding 127 before the division rounds
      // to nearest: 255 at alpha 128 gives 32767 / 255 = 128.
      for (int shift = 0; shift < 24; shift += 8)
        premultiplied |= (((pixel >> shift) & 0xFFu) * alpha + 127) / 255 << shift;
      out[x] = premultiplied;
    }
  }
  cairo_surface_mark_dirty(surface);
  return surface;
}

// What DrawPage needs of the running print. The job does not own the picture; Print destroys it
// after the operation has ended.
struct SPageJob {
  cairo_surface_t* picture;
  int width;
  int height;
  double printResolution;
};

// PlaceOnPage gets the page size and resolution from the context, and its answer becomes a shift
// and then a scale. The shift comes first so that it is in page units and is not scaled itself.
void DrawPage(GtkPrintOperation*, GtkPrintContext* context, gint, gpointer data) {
  const auto* job = static_cast<const SPageJob*>(data);
  cairo_t* cr = gtk_print_context_get_cairo_context(context);
  const PagePlacement place =
      PlaceOnPage(job->width, job->height, gtk_print_context_get_width(context),
                  gtk_print_context_get_height(context), gtk_print_context_get_dpi_x(context),
                  gtk_print_context_get_dpi_y(context), job->printResolution);
  cairo_save(cr);
  cairo_translate(cr, place.x, place.y);
  cairo_scale(cr, place.scaleX, place.scaleY);
  cairo_set_source_surface(cr, job->picture, 0, 0);
  cairo_paint(cr);
  cairo_restore(cr);
}

// Holds one reference each to the kept settings and page set-up; both are null until a print was
// applied.
class GtkPrinter final : public PrintBackend {
 public:
  explicit GtkPrinter(GtkOwnerLookup findOwner) : m_findOwner(std::move(findOwner)) {}
  ~GtkPrinter() override {
    if (m_settings) g_object_unref(m_settings);
    if (m_pageSetup) g_object_unref(m_pageSetup);
  }

  void SetParentWindow(uint64_t owner) override { m_parent = owner; }

  PrintOutcome Print(const PrintRequest& request) override {
    // An empty picture is refused before a surface or dialog is made, and is told apart from a
    // surface that could not be made.
    if (!request.pixels || request.width < 1 || request.height < 1) return PrintOutcome::kFailed;
    cairo_surface_t* picture = PremultipliedCopy(request);
    if (!picture) return PrintOutcome::kNoSurface;
    SPageJob job{picture, request.width, request.height, request.printResolution};
    GtkPrintOperation* operation = gtk_print_operation_new();
    gtk_print_operation_set_n_pages(operation, 1);
    // With no unit set, the context measures in device pixels, so the page size agrees with the
    // dots per inch that DrawPage passes along.
    gtk_print_operation_set_unit(operation, GTK_UNIT_NONE);
    const std::u16string& name = request.documentName;
    // The conversion gives null for malformed UTF-16; the job then goes on without a name of its
    // own.
    gchar* title = g_utf16_to_utf8(reinterpret_cast<const gunichar2*>(name.data()),
                                   static_cast<glong>(name.size()), nullptr, nullptr, nullptr);
    if (title) gtk_print_operation_set_job_name(operation, title);
    g_free(title);
    if (m_settings) gtk_print_operation_set_print_settings(operation, m_settings);
    if (m_pageSetup) gtk_print_operation_set_default_page_setup(operation, m_pageSetup);
    // The job's address stays valid because the run below does not return before the pages are
    // drawn: asynchronous running is not allowed on this operation.
    g_signal_connect(operation, "draw-page", G_CALLBACK(DrawPage), &job);
    // The request's own window wins over the one from SetParentWindow, and 0 in both means no
    // parent.
    const uint64_t owner = request.ownerWindow ? request.ownerWindow : m_parent;
    GtkWindow* parent = owner ? m_findOwner(owner) : nullptr;
    const GtkPrintOperationAction action = request.showDialog
                                               ? GTK_PRINT_OPERATION_ACTION_PRINT_DIALOG
                                               : GTK_PRINT_OPERATION_ACTION_PRINT;
    GError* error = nullptr;
    const GtkPrintOperationResult result =
        gtk_print_operation_run(operation, action, parent, &error);
    PrintOutcome outcome = PrintOutcome::kPrinted;
    if (result == GTK_PRINT_OPERATION_RESULT_APPLY) {
      // Both objects belong to the operation, so they must be kept before it is released below. A
      // cancelled or failed print leaves the earlier choices as they were.
      Keep(m_settings, gtk_print_operation_get_print_settings(operation));
      Keep(m_pageSetup, gtk_print_operation_get_default_page_setup(operation));
    } else if (result == GTK_PRINT_OPERATION_RESULT_CANCEL) {
      outcome = PrintOutcome::kCancelled;
    } else if (result == GTK_PRINT_OPERATION_RESULT_ERROR) {
      outcome = PrintOutcome::kFailed;
    }
    if (error) g_error_free(error);
    g_object_unref(operation);
    cairo_surface_destroy(picture);
    return outcome;
  }

 private:
  template <typename T>
  static void Keep(T*& kept, T* fresh) {
    if (!fresh || fresh == kept) return;
    // The new reference is taken before the old one is dropped. A null or unchanged object returns
    // earlier, so what is kept is not lost.
    g_object_ref(fresh);
    if (kept) g_object_unref(kept);
    kept = fresh;
  }

  GtkOwnerLookup m_findOwner;
  uint64_t m_parent = 0;
  GtkPrintSettings* m_settings = nullptr;
  GtkPageSetup* m_pageSetup = nullptr;
};

}  // namespace

std::unique_ptr<PrintBackend> MakeGtkPrinter(GtkOwnerLookup findOwner) {
  return std::make_unique<GtkPrinter>(std::move(findOwner));
}

}  // namespace platform::gtk
