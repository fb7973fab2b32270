#pragma once
#include <cstdint>

#include "framework/base/Dictionary.h"
#include "framework/base/MemBlock.h"
#include "framework/base/ResourceObject.h"
#include "framework/text/FontLibrary.h"

class tCResourceDirectory;
class tCStream;

// The framework's font: one FreeType face with the size last set on it.
// Fonts in use live in the application's font pool (pool 5) under the face
// name the renderer asks for ("Helvetica", "Helvetica Bold Italic", ...),
// loaded from a 'font' record of the font resource file or, when it has none
// of that name, from an installed font file. UI thread only.
//
// 'font' record data: int32 byte count, then a complete font file.
class tCFont : public tCResourceObject {
 public:
  // A kerning pair in font design units. The table stays empty: text is
  // set without kerning.
  class CKerning : public tCBaseObject {
   public:
    CKerning(int first = 0, int second = 0, int value = 0)
        : first(first), second(second), value(value) {}
    int first;
    int second;
    int value;
  };

  tCFont();
  ~tCFont() override;

  // Closes the face (after its glyph cache), frees the font bytes, forgets
  // the size and empties the kerning table.
  void FreeFace();

  // Loads the face from a 'font' record; a null file is the application's
  // font file. 0; the seek's code (22 for no such record) without a report;
  // after a reported failure 16/the stream's code (record unreadable or
  // short), 5 (no memory) or 24 (FreeType refuses the bytes).
  virtual int LoadFromResourceName(const tCString& name, tCStream* file,
                                   tCResourceDirectory* directory);
  virtual int LoadFromResourceId(int id, tCStream* file, tCResourceDirectory* directory);
  // Loads the face from a whole font file, from the stream's position to
  // its end. 0; 6 for a null stream; after a reported failure 16/the
  // stream's code, 5 or 24, as for a record.
  int LoadFromFontFile(tCStream* stream);

  // The size in points (one point is one pixel) or pixels with the width
  // scale; the size already set calls nothing and keeps the glyph cache.
  // 0, or 24 without a face or when FreeType refuses the size.
  int SetCharSize(float points, float widthScale);
  int SetPixelSize(int pixels, float widthScale);
  int GetPixelSize() const { return m_pixelSize; }
  float GetPointSize() const { return m_pointSize; }
  float GetWidthScale() const { return m_widthScale; }

  // 0 with the pair's value in 26.6 pixels at the face's size, 1 when the
  // pair is not in the table.
  int GetKerning(FT_Face face, int firstCode, int secondCode, int* value) const;
  int HasKerning() const { return m_kerning.GetCount() > 0; }

  // Null while no face is open.
  FT_Face GetFace() const { return m_face ? *m_face : nullptr; }
  // Takes the face over, after closing the one it had; 5 (and the face
  // closed) without memory.
  int SetFace(FT_Face face);

  // The pooled font of that name: the pool, then a record of the font file,
  // then an installed font (see OpenInstalledFont). 0; 24 without the font
  // library; 22 or the installed lookup's code when nothing serves.
  static int FindOrLoad(tCFont** out, const tCString& faceName);
  // Opens the installed font of that name and pools it under the name with
  // the id. A name that is not installed is served by "Arial" with the same
  // style words ("Bold", "Italic", "Bold Italic"), from the font file's
  // record or installed. 0; 11 when neither exists; 5; 24.
  static int OpenInstalledFont(const tCString& faceName, int id);
  // Load a font into the pool; the font is deleted on any failure.
  static int LoadIntoPoolByName(const tCString& name, tCStream* file,
                                tCResourceDirectory* directory);
  static int LoadIntoPoolById(int id, tCStream* file, tCResourceDirectory* directory);

 private:
  template <class Find>
  int LoadRecord(Find find);
  int ReadRecordData(tCStream* source);
  // Reads size bytes of a font file and opens them as the face.
  int ReadFaceBytes(tCStream* source, int32_t size);

  FT_Face* m_face = nullptr;  // holder cell; null without a face
  CMemBlockT<unsigned char> m_bytes;
  int m_pixelSize = -1;
  float m_pointSize = -1.0f;
  float m_widthScale = 1.0f;
  tCDictionary<CKerning*> m_kerning;
};

// The pool that holds the fonts.
inline constexpr int kFontPool = 5;

// Loads the font file open in the stream and pools it under the id (the
// third argument is not read): 0, 5, or the load's failure.
int LoadFontResource(int id, tCStream* stream, int unused);
