/*
 * Finds, opens and sizes the FreeType faces behind the framework's fonts. FindOrLoad drives a
 * lookup: the pool first, then a font record, then an installed font and last the fallback face. A
 * font is loaded completely before it goes to AddToPool, which takes it over whether or not the
 * pool accepts it. Each font holds its face, the bytes a face opened from memory reads from, and
 * the last size set. FreeFace drops these together with the glyph cache, and every load runs it
 * first.
 */
#include "framework/text/Font.h"

#include <cstdint>

#include <new>
#include <string_view>

#include "framework/base/AppResources.h"
#include "framework/base/ErrorReporter.h"
#include "framework/base/FloatRounding.h"
#include "framework/base/Result.h"
#include "framework/base/Stream.h"
#include "framework/text/GlyphCache.h"
#include "platform/InstalledFonts.h"

namespace {

// The face that serves a name nothing else does.
constexpr std::u16string_view kFallbackFace = u"Arial";
// The style words a face name may end in, the longest first.
constexpr std::u16string_view kStyleSuffixes[] = {u" Bold Italic", u" Bold", u" Italic"};

// Orders pairs by first code, then second: (65, 86) comes before (65, 87), and both before (66,
// 1). The value takes no part, so GetKerning can search with a key whose value is 0.
int CompareKerning(tCFont::CKerning* const* key, tCFont::CKerning* const* entry, void*) {
  const tCFont::CKerning& a = **key;
  const tCFont::CKerning& b = **entry;
  if (a.first != b.first) return a.first < b.first ? -1 : 1;
  if (a.second != b.second) return a.second < b.second ? -1 : 1;
  return 0;
}

// The reported code and the returned one may differ: a failed read is reported as a resource
// failure while the caller still gets the stream's own code.
int Report(int code, const char16_t* detail, int answer) {
  ReportError(code, tCString(detail));
  return answer;
}

// The order of the table matters, as "Helvetica Bold Italic" also ends in " Italic". The suffix
// keeps its leading space, so OpenFallback can append it directly and gets "Arial Bold Italic".
std::u16string_view StyleSuffix(std::u16string_view faceName) {
  for (std::u16string_view suffix : kStyleSuffixes)
    if (faceName.ends_with(suffix)) return suffix;
  return {};
}

tCFont* FindPooled(const tCString& name) {
  tCAppResources* resources = GetAppResources();
  return resources ? static_cast<tCFont*>(resources->FindResource(kFontPool, name)) : nullptr;
}

// Consumes the font: when there are no resources or the pool refuses it, it is deleted here, so a
// caller must not touch it after a failure.
int AddToPool(tCFont* font) {
  tCAppResources* resources = GetAppResources();
  if (!resources || resources->AddResource(kFontPool, font)) {
    delete font;
    return kResultCreateFailed;
  }
  return kResultSuccess;
}

// A face of the installed font of that name; null when none is installed
// or FreeType cannot open it.
FT_Face OpenInstalledFace(std::u16string_view name) {
  const platform::InstalledFontFile file = platform::FindInstalledFont(name);
  if (file.path.empty()) return nullptr;
  FT_Face face = nullptr;
  if (FT_New_Face(GetFontLibrary(), file.path.c_str(), file.faceIndex, &face)) return nullptr;
  return face;
}

// The font that serves a name that is neither a record nor installed: the
// fallback face with the name's style words, from the font file or
// installed. *result is 11 when neither has it.
tCFont* OpenFallback(const tCString& faceName, int* result) {
  const std::u16string_view suffix = StyleSuffix(faceName.View());
  tCString fallback(kFallbackFace.data(), static_cast<int>(kFallbackFace.size()));
  fallback.Append(suffix.data(), static_cast<int>(suffix.size()));
  tCFont* font = new (std::nothrow) tCFont();
  if (!font) {
    *result = kResultOutOfMemory;
    return nullptr;
  }
  // Any failure of the record, not just a missing one, leads on to the installed face. The failed
  // load has left the font empty, so the same object can take that face.
  if (!font->LoadFromResourceName(fallback, nullptr, nullptr)) {
    *result = kResultSuccess;
    return font;
  }
  FT_Face face = OpenInstalledFace(fallback.View());
  *result = face ? font->SetFace(face) : kResultPreferenceFailed;
  if (*result) {
    delete font;
    return nullptr;
  }
  return font;
}

// A new font loaded and pooled; deleted on any failure.
template <class Load>
int LoadIntoPool(Load load) {
  tCFont* font = new (std::nothrow) tCFont();
  if (!font) return kResultOutOfMemory;
  if (const int result = load(*font)) {
    delete font;
    return result;
  }
  return AddToPool(font);
}

}  // namespace

tCFont::tCFont() : tCResourceObject(kResourceTypeFont) {
  m_kerning.SetCompareFunction(CompareKerning, nullptr);
}

tCFont::~tCFont() { FreeFace(); }

void tCFont::FreeFace() {
  if (m_face) {
    // The cache goes first, while the face it is looked up by is still open.
    FreeGlyphCache(*m_face);
    FT_Done_Face(*m_face);
    delete m_face;
    m_face = nullptr;
  }
  // FreeType reads a memory face straight from this buffer without copying it, so the bytes may go
  // only after FT_Done_Face.
  m_bytes.Resize(0, 0);
  // Forgetting the size matters for the next face: otherwise setting the same size again would
  // return early and leave that face unsized.
  m_pixelSize = -1;
  m_pointSize = -1.0f;
  m_widthScale = 1.0f;
  for (int i = 0; i < m_kerning.GetCount(); ++i) delete m_kerning.GetItems()[i];
  m_kerning.RemoveAll();
}

// Owns the face from the call on, even on failure, when it is closed here. Callers therefore
// delete only the font and never close the face themselves.
int tCFont::SetFace(FT_Face face) {
  FreeFace();
  m_face = new (std::nothrow) FT_Face(face);
  if (m_face) return kResultSuccess;
  FT_Done_Face(face);
  return kResultOutOfMemory;
}

int tCFont::ReadRecordData(tCStream* source) {
  int32_t size = 0;
  if (const int result = source->ReadExactValue(&size))
    return Report(kResultResourceReadFailed, u"Font load size failed.", result);
  // The count is checked against the record before any memory is taken.
  if (size <= 0 || size > GetRecordEnd() - source->GetPosition())
    return Report(kResultResourceReadFailed, u"Font failed to load from resources.",
                  kResultReadWriteFailed);
  return ReadFaceBytes(source, size);
}

// Expects an empty font, since it overwrites m_face without closing an earlier face. On failure
// the bytes may stay in m_bytes; both load paths then call FreeFace.
int tCFont::ReadFaceBytes(tCStream* source, int32_t size) {
  if (!m_bytes.Resize(size, 0))
    return Report(kResultOutOfMemory, u"Not enough memory to load font", kResultOutOfMemory);
  if (const int result = source->ReadExact(m_bytes.GetBuffer(), size))
    return Report(kResultResourceReadFailed, u"Font failed to load from resources.", result);
  FT_Face face = nullptr;
  if (FT_New_Memory_Face(GetFontLibrary(), m_bytes.GetBuffer(), size, 0, &face))
    return Report(kResultCreateFailed, u"Font failed to create from loaded resources.",
                  kResultCreateFailed);
  m_face = new (std::nothrow) FT_Face(face);
  if (m_face) return kResultSuccess;
  FT_Done_Face(face);
  return kResultOutOfMemory;
}

int tCFont::LoadFromFontFile(tCStream* stream) {
  FreeFace();
  if (!stream) return kResultBadParameter;
  const int64_t size = stream->GetLength() - stream->GetPosition();
  // The upper limit keeps the cast to int32_t below from cutting the size.
  if (size <= 0 || size > INT32_MAX)
    return Report(kResultResourceReadFailed, u"Font failed to load from resources.",
                  kResultReadWriteFailed);
  const int result = ReadFaceBytes(stream, static_cast<int32_t>(size));
  if (result) FreeFace();
  return result;
}

int LoadFontResource(int id, tCStream* stream, int) {
  return LoadIntoPool([&](tCFont& font) {
    // The id is set before the load, so the font already carries it when it enters the pool.
    font.SetId(id);
    return font.LoadFromFontFile(stream);
  });
}

template <class Find>
int tCFont::LoadRecord(Find find) {
  FreeFace();
  tCStream* source = nullptr;
  // The old face is gone by now, so even a record that is not found leaves the font empty.
  if (const int result = find(&source)) return result;
  const int result = ReadRecordData(source);
  // A failed load leaves no face and no bytes.
  if (result) FreeFace();
  return result;
}

int tCFont::LoadFromResourceName(const tCString& name, tCStream* file,
                                 tCResourceDirectory* directory) {
  return LoadRecord([&](tCStream** source) {
    return FindRecordByName(name, file, directory, source, kFontResourceFile);
  });
}

int tCFont::LoadFromResourceId(int id, tCStream* file, tCResourceDirectory* directory) {
  return LoadRecord([&](tCStream** source) {
    return FindRecordById(id, file, directory, source, kFontResourceFile);
  });
}

int tCFont::SetCharSize(float points, float widthScale) {
  if (!m_face) return kResultCreateFailed;
  if (points == m_pointSize && widthScale == m_widthScale) return kResultSuccess;
  FreeGlyphCache(*m_face);
  // At 72 dpi one point is one pixel, and FreeType takes 26.6 units: 12 points at width scale 0.5
  // become 384 wide and 768 high.
  if (FT_Set_Char_Size(*m_face, RoundToInt(points * widthScale * 64.0f),
                       RoundToInt(points * 64.0f), 72, 72))
    return kResultCreateFailed;
  // Only one of the two sizes is valid at a time. Clearing the pixel size makes a later
  // SetPixelSize apply its size instead of taking an outdated match for the current one.
  m_pixelSize = -1;
  m_pointSize = points;
  m_widthScale = widthScale;
  return kResultSuccess;
}

int tCFont::SetPixelSize(int pixels, float widthScale) {
  if (!m_face) return kResultCreateFailed;
  if (pixels == m_pixelSize && widthScale == m_widthScale) return kResultSuccess;
  FreeGlyphCache(*m_face);
  const int width = RoundToInt(widthScale * static_cast<float>(pixels));
  // Negative sizes are refused before the casts, which would turn them into huge unsigned values.
  if (pixels < 0 || width < 0 ||
      FT_Set_Pixel_Sizes(*m_face, static_cast<FT_UInt>(width), static_cast<FT_UInt>(pixels)))
    return kResultCreateFailed;
  m_pixelSize = pixels;
  m_pointSize = -1.0f;
  m_widthScale = widthScale;
  return kResultSuccess;
}

int tCFont::GetKerning(FT_Face face, int firstCode, int secondCode, int* value) const {
  if (!face || !face->size || m_kerning.GetCount() == 0) return 1;
  CKerning key(firstCode, secondCode);
  CKerning* const keyPointer = &key;
  const int index = m_kerning.FindKey(keyPointer);
  if (index < 0) return 1;
  // Scales design units to 26.6 and rounds to whole pixels: 100 becomes 128 (two pixels) and -40
  // becomes -64. On the paths that return 1, *value is left untouched.
  const FT_Long scaled = FT_MulFix(m_kerning.GetItems()[index]->value, face->size->metrics.x_scale);
  *value = static_cast<int>((scaled + 32) & ~63);
  return 0;
}

int tCFont::LoadIntoPoolByName(const tCString& name, tCStream* file,
                               tCResourceDirectory* directory) {
  return LoadIntoPool([&](tCFont& font) { return font.LoadFromResourceName(name, file, directory); });
}

int tCFont::LoadIntoPoolById(int id, tCStream* file, tCResourceDirectory* directory) {
  return LoadIntoPool([&](tCFont& font) { return font.LoadFromResourceId(id, file, directory); });
}

int tCFont::OpenInstalledFont(const tCString& faceName, int id) {
  if (!GetFontLibrary()) return kResultCreateFailed;
  int result = kResultSuccess;
  tCFont* font = nullptr;
  if (FT_Face face = OpenInstalledFace(faceName.View())) {
    font = new (std::nothrow) tCFont();
    if (!font) {
      FT_Done_Face(face);
      return kResultOutOfMemory;
    }
    result = font->SetFace(face);
  } else {
    font = OpenFallback(faceName, &result);
  }
  // The font is null here when OpenFallback failed, and deleting null does nothing; after a failed
  // SetFace it is a real object.
  if (result) {
    delete font;
    return result;
  }
  font->SetId(id);
  // The font gets the name that was asked for, even when the fallback face serves it, so that
  // FindOrLoad finds it under that name.
  if (font->SetName(faceName)) {
    delete font;
    return kResultOutOfMemory;
  }
  return AddToPool(font);
}

int tCFont::FindOrLoad(tCFont** out, const tCString& faceName) {
  if (!GetFontLibrary()) return kResultCreateFailed;
  if ((*out = FindPooled(faceName))) return kResultSuccess;
  // The loaders answer only a code, so the font is fetched from the pool afterwards. Any failure
  // here moves on to the installed fonts.
  if (!LoadIntoPoolByName(faceName, nullptr, nullptr)) {
    *out = FindPooled(faceName);
    return *out ? kResultSuccess : kResultResourceNotFound;
  }
  if (const int result = OpenInstalledFont(faceName, 0)) return result;
  *out = FindPooled(faceName);
  return *out ? kResultSuccess : kResultCreateFailed;
}
