#include <new>
#include <utility>

#include "framework/base/Result.h"
#include "framework/imaging/ImNav.h"
#include "framework/imaging/Image.h"
#include "framework/imaging/RLE.h"
#include "framework/imaging/RLE8.h"

// Moving the pixels of a 32-bit or 8-bit image into its run-length form and
// back; the same steps for both kinds, with their own store and navigator.
template <class Form, class Nav>
struct RunLengthImageForm {
  using Value = decltype(std::declval<Form&>().Read());

  static int Compress(CImageBase& image, Form*& form) {
    if (image.m_dibOption || image.IsCompressed()) return 0;
    delete form;
    form = new (std::nothrow) Form;
    if (!form) return 5;
    Nav nav(&image);
    const int64_t pixels = int64_t{image.m_width} * image.m_height;
    const int estimate = nav.IsValid() ? Estimate(*form, nav) : ClampRLECount(pixels);
    int result = 0;
    if (estimate < RunLengthThreshold(pixels)) result = Encode(*form, nav);
    nav.Release();
    if (result != 0 || !form->IsCoded()) {
      delete form;
      form = nullptr;
      return result;
    }
    image.CImageBase::FreePixels();
    image.m_hasPixels = 1;
    return 0;
  }

  static int Decompress(CImageBase& image, Form*& form) {
    if (image.m_dibOption || image.IsCompressed() == 0) return 0;
    // AllocateBuffer frees any plain buffer first; the rows it gives are
    // unpadded for both kinds.
    const int result = image.AllocateBuffer(0);
    image.m_hasPixels = 1;
    if (result != 0) return result;
    auto* row = reinterpret_cast<Value*>(image.m_pixels);
    for (int y = 0; y < image.m_height; ++y, row += image.m_width) {
      // A row the form cannot find is damage, not a row of zeros: the
      // image keeps its run-length form and the caller hears of it.
      if (form->SeekPixel(0, y) != 0) {
        image.CImageBase::FreePixels();
        image.m_hasPixels = 1;
        return kResultDamaged;
      }
      for (int x = 0; x < image.m_width; ++x) row[x] = form->Read();
    }
    delete form;
    form = nullptr;
    return 0;
  }

 private:
  static int Estimate(const CRLE& form, const CImNav& nav) { return form.EstimateSize(nav); }
  static int Estimate(const CRLE8& form, const CImNav8& nav) { return form.EstimateBytes(nav); }
  static int Encode(CRLE& form, const CImNav& nav) { return form.Encode(nav); }
  static int Encode(CRLE8& form, const CImNav8& nav) { return form.Encode(nav); }
};

int CImage::Compress() {
  return RunLengthImageForm<CRLE, CImNav>::Compress(*this, m_runLengthForm);
}

int CImage::IsCompressed() const { return m_runLengthForm && m_runLengthForm->IsCoded() ? 1 : 0; }

int CImage::Decompress() {
  return RunLengthImageForm<CRLE, CImNav>::Decompress(*this, m_runLengthForm);
}

int CImage8::Compress() {
  return RunLengthImageForm<CRLE8, CImNav8>::Compress(*this, m_runLengthForm);
}

int CImage8::IsCompressed() const { return m_runLengthForm && m_runLengthForm->IsCoded() ? 1 : 0; }

int CImage8::Decompress() {
  return RunLengthImageForm<CRLE8, CImNav8>::Decompress(*this, m_runLengthForm);
}
