/*
 * Wraps a caller's pixel buffer in a cairo surface and a drawing context, kept together in one
 * DeviceContext. Creation yields either the complete pair or null, CairoOf lends out the context
 * for drawing, and DeleteDeviceContext releases both.
 */
#include "platform/CairoDeviceContext.h"

#include <new>

namespace platform {

struct DeviceContext {
  cairo_surface_t* surface = nullptr;
  cairo_t* cairo = nullptr;
};

namespace {

bool FormatOf(int bitsPerElement, cairo_format_t* format) {
  switch (bitsPerElement) {
    case 32: *format = CAIRO_FORMAT_ARGB32; return true;
    case 16: *format = CAIRO_FORMAT_RGB16_565; return true;
    case 8: *format = CAIRO_FORMAT_A8; return true;
    default: return false;
  }
}

}  // namespace

// The pixels are used in place, not copied, so the buffer must outlive the context. Three 16-bit
// pixels take 6 bytes but need a stride of 8; a rowBytes of 12 is accepted as well, 6 or 10 is
// not.
DeviceContext* CreateMemoryDeviceContext(uint8_t* pixels, int width, int height,
                                         int bitsPerElement, int rowBytes) {
  cairo_format_t format;
  if (!pixels || width < 1 || height < 1 || !FormatOf(bitsPerElement, &format)) return nullptr;
  // Cairo addresses rows in whole words and never reads beyond a row's
  // elements.
  if (rowBytes % 4 != 0 || rowBytes < cairo_format_stride_for_width(format, width)) return nullptr;
  cairo_surface_t* surface =
      cairo_image_surface_create_for_data(pixels, format, width, height, rowBytes);
  // Cairo reports failure through an error object rather than null, so the status is asked and the
  // object is still destroyed.
  if (cairo_surface_status(surface) != CAIRO_STATUS_SUCCESS) {
    cairo_surface_destroy(surface);
    return nullptr;
  }
  cairo_t* cairo = cairo_create(surface);
  auto* context = cairo_status(cairo) == CAIRO_STATUS_SUCCESS
                      ? new (std::nothrow) DeviceContext{surface, cairo}
                      : nullptr;
  if (!context) {
    cairo_destroy(cairo);
    cairo_surface_destroy(surface);
  }
  return context;
}

void DeleteDeviceContext(DeviceContext* context) {
  if (!context) return;
  cairo_destroy(context->cairo);
  // Finishing ends cairo's use of the pixels even if someone still holds a reference to the
  // surface.
  cairo_surface_finish(context->surface);
  cairo_surface_destroy(context->surface);
  delete context;
}

cairo_t* CairoOf(DeviceContext* context) {
  if (!context) return nullptr;
  // The caller may have written to the pixels directly, so cairo is told to drop anything it
  // cached about them before drawing again.
  cairo_surface_mark_dirty(context->surface);
  return context->cairo;
}

}  // namespace platform
