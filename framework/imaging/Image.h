#pragma once
#include <cstdint>

#include "framework/base/Geometry.h"
#include "framework/base/ResourceObject.h"
#include "framework/base/WideString.h"
#include "framework/imaging/PixelARGB.h"

class CRLE;
class CRLE8;
class CImNav;
class CImNav8;
template <class Form, class Nav>
struct RunLengthImageForm;
class tCResourceDirectory;
class tCStream;
namespace platform {
struct DeviceContext;
}

// A rectangle of equally sized elements (8, 16, 24, 32 or 64 bits). Pixels
// are reached only through a lock (a navigator or CImLocker), never through
// the image itself. Rows are stored top row first; row y starts at
// buffer + y * GetRowBytes(), element x of a row at x * bytes per element.
//
// The "DIB" option asks for rows padded to 4 bytes, the layout a display
// surface expects; the pixels are a plain buffer either way.
class CImageBase : public tCResourceObject {
 public:
  explicit CImageBase(int option);
  ~CImageBase() override;
  CImageBase(const CImageBase&) = delete;
  CImageBase& operator=(const CImageBase&) = delete;

  // Frees the buffer; width, height and the option stay.
  virtual void FreePixels();
  virtual int ResizePoint(tCPoint size);
  // A new size allocates again (in the form the option asks for); the same
  // size only clears the pixels.
  virtual int Resize(int width, int height);
  virtual int GetRowBytes() const;
  virtual int LoadFromResourceName(const tCString& name, tCStream* stream,
                                   tCResourceDirectory* directory) = 0;
  virtual int LoadFromResourceId(int id, tCStream* stream, tCResourceDirectory* directory) = 0;
  // Computes the pixel pointer (at the position, or the first pixel) and
  // stores the row pitches in the image. 1 and a null pointer when there is
  // no plain buffer (none allocated, or the pixels are in run-length form)
  // or the position lies outside 0..width, 0..height: a lock never points
  // outside the buffer. Nothing is counted: several locks may be open at once.
  virtual int LockPixels(uint8_t** pixels, const tCPoint* position = nullptr);
  virtual int LockAllPixels(uint8_t** pixels);
  virtual int UnlockPixels(const tCPoint* position = nullptr);
  virtual int UnlockAllPixels();
  // Every byte of the buffer becomes 0 (transparent black for CImage).
  virtual void Clear();
  // The run-length form: the base holds none and answers 0.
  virtual int Compress();
  virtual int IsCompressed() const;
  virtual int Decompress();
  // 0, or 5 when the buffer cannot be had (the image is then without
  // pixels, with the new width and height).
  virtual int Allocate(int width, int height);
  virtual int AllocateDib(int width, int height);

  // A drawing context over the image's own pixels (for copying them to a
  // window or a printer), made on first use and kept until ReleaseMemoryDC
  // or until the pixels are freed or reallocated. Null when the image has
  // no plain pixels, for 24- and 64-bit elements and for rows that are not
  // a whole number of 4-byte words.
  platform::DeviceContext* GetMemoryDC();
  void ReleaseMemoryDC();

  tCRect GetBounds() const { return {0, 0, m_width, m_height}; }
  // Navigators add the origin to every rectangle they are given, so that a
  // widget drawn into a window image can use its own coordinates.
  tCPoint GetOrigin() const { return m_origin; }
  void SetOrigin(tCPoint origin) { m_origin = origin; }

  int GetWidth() const { return m_width; }
  int GetHeight() const { return m_height; }
  int GetBitsPerElement() const { return m_bitsPerElement; }
  int GetBytesPerElement() const { return m_bytesPerElement; }
  // 1 while the image has pixels, plain or in run-length form.
  int HasPixels() const { return m_hasPixels; }
  int GetDibOption() const { return m_dibOption; }
  // The row pitches in bytes and in whole elements, set when the pixels are allocated or lent.
  int GetPitchBytes() const { return m_pitchBytes; }
  int GetPitchElements() const { return m_pitchElements; }

 protected:
  template <class Form, class Nav>
  friend struct RunLengthImageForm;

  // Allocates GetRowBytes() x height bytes into the (empty) buffer field,
  // all 0 with zeroed 1; 5 when the size is negative, exceeds kMaxImageBytes
  // or the hook fails.
  int AllocateBuffer(int zeroed);
  // Takes a buffer that somebody else owns as the pixels, rows laid out as
  // GetRowBytes() says. Freeing the pixels then only forgets it, so that a
  // later allocation or compression never frees what the image borrowed.
  void UseBorrowedPixels(uint8_t* pixels, int width, int height);

  int m_width = 0;
  int m_height = 0;
  int m_bitsPerElement = 32;
  int m_hasPixels = 0;
  int m_dibOption;
  tCPoint m_origin;
  uint8_t* m_pixels = nullptr;
  int m_borrowedPixels = 0;
  int m_pitchBytes = 0;
  int m_pitchElements = 0;
  int m_bytesPerElement = 0;
  platform::DeviceContext* m_memoryDC = nullptr;
};

// 32-bit PixelARGB elements; may hold its pixels in run-length form.
class CImage : public CImageBase {
 public:
  explicit CImage(int option = 0);
  // A failed allocation leaves an image without pixels.
  CImage(int width, int height, int option = 0);
  ~CImage() override;

  // Deletes the run-length form as well.
  void FreePixels() override;
  int LoadFromResourceName(const tCString& name, tCStream* stream,
                           tCResourceDirectory* directory) override;
  int LoadFromResourceId(int id, tCStream* stream, tCResourceDirectory* directory) override;
  // Moves the pixels into a run-length form when its runs take less than
  // 80 % of the pixels (never for the DIB option); the image then has
  // pixels but no plain buffer, and cannot be locked until Decompress.
  // 0; 5 when memory runs out (the image stays plain).
  // Decompress: 0; 5 when memory runs out (the form is kept).
  int Compress() override;
  int IsCompressed() const override;
  int Decompress() override;

  CRLE* GetRunLengthForm() const { return m_runLengthForm; }

 protected:
  CRLE* m_runLengthForm = nullptr;
};

// 8-bit elements (grey, alpha or mask); may hold its pixels in run-length form.
class CImage8 : public CImageBase {
 public:
  CImage8();
  CImage8(int width, int height);
  ~CImage8() override;

  void FreePixels() override;
  int LoadFromResourceName(const tCString& name, tCStream* stream,
                           tCResourceDirectory* directory) override;
  int LoadFromResourceId(int id, tCStream* stream, tCResourceDirectory* directory) override;
  int Compress() override;
  int IsCompressed() const override;
  int Decompress() override;

  CRLE8* GetRunLengthForm() const { return m_runLengthForm; }

 protected:
  CRLE8* m_runLengthForm = nullptr;
};

// 16-bit elements: selection and transit values, or RGB 5-6-5.
class CImage16 : public CImageBase {
 public:
  explicit CImage16(int option = 0);
  CImage16(int width, int height, int option = 0);
  ~CImage16() override;

  int LoadFromResourceName(const tCString& name, tCStream* stream,
                           tCResourceDirectory* directory) override;
  int LoadFromResourceId(int id, tCStream* stream, tCResourceDirectory* directory) override;
};

// 24-bit elements (blue, green, red); rows are always padded to 4 bytes.
class CImage24 : public CImageBase {
 public:
  explicit CImage24(int option = 0);
  ~CImage24() override;

  int GetRowBytes() const override;
  int LoadFromResourceName(const tCString& name, tCStream* stream,
                           tCResourceDirectory* directory) override;
  int LoadFromResourceId(int id, tCStream* stream, tCResourceDirectory* directory) override;
};
