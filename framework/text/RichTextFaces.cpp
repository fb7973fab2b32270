/*
 * Finds a FreeType face for a style and hands it out at one em size, ready for measuring and
 * drawing. A request first looks up or resolves a source by name, style and family, then looks up
 * or makes the size within that source. Both levels live in one process-wide list without a lock.
 * The result points into that list, so a later request that drops an old entry, or a release of
 * all faces, ends its life.
 */
#include "framework/text/RichTextFaces.h"

#include <cmath>
#include <memory>
#include <new>
#include <string>
#include <utility>
#include <vector>

#include "framework/base/WideString.h"
#include "framework/text/Font.h"
#include "platform/InstalledFonts.h"
#include FT_SYNTHESIS_H
#include FT_TRUETYPE_TABLES_H
#include FT_TRUETYPE_TAGS_H

namespace {

// Bounds of the cache: a text uses a handful of styles; the oldest go when
// one asks for more.
constexpr size_t kMostFaces = 32;
constexpr size_t kMostSizes = 16;

constexpr std::u16string_view kLastResortFace = u"Arial";

// The em size is not part of the key: all sizes of a style share one source and its open face.
struct SFaceKey {
  std::u16string name;
  bool bold = false;
  bool italic = false;
  int pitchAndFamily = 0;

  bool operator==(const SFaceKey&) const = default;
};

// A source whose font stayed null is kept as well, so a style that nothing serves is not searched
// for again on each request.
struct SFaceSource {
  SFaceKey key;
  std::unique_ptr<tCFont> font;  // null when nothing serves the key
  bool embolden = false;
  bool slant = false;
  std::vector<std::unique_ptr<RichSizedFace>> sizes;  // their FT sizes close with the face
};

// Never destroyed: the program object ends the font library, and with it
// releases these faces, after the statics made once it existed are gone.
std::vector<std::unique_ptr<SFaceSource>>& Sources() {
  static auto* sources = new std::vector<std::unique_ptr<SFaceSource>>();
  return *sources;
}

// The low four bits are masked off before the choice: 34 becomes 32 and gives "sans-serif". Null
// leaves the installed-font match without a generic family.
const char* GenericFamily(int pitchAndFamily) {
  switch (pitchAndFamily & 0xF0) {
    case 16: return "serif";
    case 32: return "sans-serif";
    case 48: return "monospace";
    case 64: return "cursive";
    case 80: return "fantasy";
    default: return nullptr;
  }
}

std::unique_ptr<tCFont> FontFileFace(std::u16string_view name) {
  auto font = std::unique_ptr<tCFont>(new (std::nothrow) tCFont());
  tCString recordName(name.data(), static_cast<int>(name.size()));
  if (!font || font->LoadFromResourceName(recordName, nullptr, nullptr)) return nullptr;
  return font;
}

std::u16string StyledName(std::u16string_view name, bool bold, bool italic) {
  std::u16string styled(name);
  if (bold) styled += u" Bold";
  if (italic) styled += u" Italic";
  return styled;
}

// The font file's face of the name in the style, else of the name alone
// with the style made up.
bool FromFontFile(std::u16string_view name, SFaceSource& source) {
  const bool bold = source.key.bold;
  const bool italic = source.key.italic;
  // For Arial in bold italic this asks for "Arial Bold Italic", then for "Arial" with both styles
  // synthetic; a face with only one of the two is not tried. The flags are set only on the second
  // path, so a face that is already bold is not thickened again.
  if ((source.font = FontFileFace(StyledName(name, bold, italic)))) return true;
  if (!bold && !italic) return false;
  if (!(source.font = FontFileFace(name))) return false;
  source.embolden = bold;
  source.slant = italic;
  return true;
}

bool FromInstalled(SFaceSource& source) {
  const SFaceKey& key = source.key;
  const platform::InstalledFontMatch match = platform::MatchInstalledFont(
      key.name, key.bold, key.italic, GenericFamily(key.pitchAndFamily));
  if (match.file.path.empty()) return false;
  FT_Face face = nullptr;
  if (FT_New_Face(GetFontLibrary(), match.file.path.c_str(), match.file.faceIndex, &face))
    return false;
  source.font.reset(new (std::nothrow) tCFont());
  if (!source.font || source.font->SetFace(face)) {
    // The face is closed by hand only when there is no tCFont to take it. Once SetFace has been
    // called, even without success, the face is left to the font object.
    if (!source.font) FT_Done_Face(face);
    source.font.reset();
    return false;
  }
  // Only what the matched font lacks is made up: a bold match for a bold italic request gets the
  // slant alone.
  source.embolden = key.bold && !match.bold;
  source.slant = key.italic && !match.italic;
  return true;
}

// The first step that yields a font wins. An empty name goes straight to the installed fonts,
// where the generic family can still decide, and the last resort gets the requested style too.
void Resolve(SFaceSource& source) {
  const std::u16string& name = source.key.name;
  if (!name.empty() && FromFontFile(name, source)) return;
  if (FromInstalled(source)) return;
  FromFontFile(kLastResortFace, source);
}

// A hit does not move its entry, so the one dropped at the limit is the earliest made, not the
// least used. Sources are held by pointer, so growth of the list does not move them.
SFaceSource* FindSource(const SFaceKey& key) {
  auto& sources = Sources();
  for (auto& source : sources)
    if (source->key == key) return source.get();
  if (sources.size() >= kMostFaces) sources.erase(sources.begin());
  auto source = std::unique_ptr<SFaceSource>(new (std::nothrow) SFaceSource());
  if (!source) return nullptr;
  source->key = key;
  Resolve(*source);
  sources.push_back(std::move(source));
  return sources.back().get();
}

RichGlyphQuality QualityOf(FT_Face face, float pixels) {
  // Above 16 pixels the table is not consulted; the negated test sends NaN this way too.
  if (!(pixels <= 16.0f)) return GlyphQualityFromGasp(pixels, false, nullptr, 0);
  FT_ULong length = 0;
  // With no buffer and a length of 0, FreeType only reports the table's size.
  const bool sized = FT_Load_Sfnt_Table(face, TTAG_gasp, 0, nullptr, &length) == 0;
  if (!sized || length == 0 || length > 999)
    return GlyphQualityFromGasp(pixels, sized, nullptr, sized ? length : 0);
  std::vector<uint8_t> table(length);
  const bool read = FT_Load_Sfnt_Table(face, TTAG_gasp, 0, table.data(), &length) == 0;
  return GlyphQualityFromGasp(pixels, read, table.data(), length);
}

bool SetSize(FT_Face face, float pixels) {
  // At 72 dpi a point is a pixel, so 12.5 pixels are passed as 800 in 26.6 units. The lower bound
  // keeps a tiny size from becoming 0.
  const auto height = std::max<FT_F26Dot6>(1, std::lround(pixels * 64.0f));
  if (!FT_Set_Char_Size(face, 0, height, 72, 72)) return true;
  // A face of bitmap strikes only: the first strike serves every size.
  return face->num_fixed_sizes > 0 && !FT_Select_Size(face, 0);
}

RichSizedFace* SizedFace(SFaceSource& source, float pixels) {
  for (auto& sized : source.sizes) {
    // Sizes match only when exactly equal, so 12 and 12.01 are separate entries with their own
    // advances.
    if (sized->pixels != pixels) continue;
    sized->Activate();
    return sized.get();
  }
  FT_Face face = source.font->GetFace();
  auto sized = std::unique_ptr<RichSizedFace>(new (std::nothrow) RichSizedFace());
  if (!sized || FT_New_Size(face, &sized->size)) return nullptr;
  // FreeType sets the size on whichever FT_Size is active, so without this step SetSize would
  // alter another cached entry.
  sized->Activate();
  if (!SetSize(face, pixels)) {
    FT_Done_Size(sized->size);
    return nullptr;
  }
  // FreeType selects a Unicode charmap by itself; a face without one, such as a symbol font, would
  // map every character to glyph 0.
  if (!face->charmap && face->num_charmaps > 0) FT_Set_Charmap(face, face->charmaps[0]);
  sized->face = face;
  sized->pixels = pixels;
  sized->embolden = source.embolden;
  sized->slant = source.slant;
  sized->quality = QualityOf(face, pixels);
  if (source.sizes.size() >= kMostSizes) {
    // RichSizedFace has no destructor, so its FT_Size is closed here. The new size is the active
    // one and stays so.
    FT_Done_Size(source.sizes.front()->size);
    source.sizes.erase(source.sizes.begin());
  }
  source.sizes.push_back(std::move(sized));
  return source.sizes.back().get();
}

}  // namespace

// Works on the face's active size, and the next load overwrites the slot.
bool RichSizedFace::LoadGlyph(unsigned glyph) const {
  const FT_Int32 flags =
      quality == RichGlyphQuality::kHinted ? FT_LOAD_DEFAULT : FT_LOAD_NO_HINTING;
  if (FT_Load_Glyph(face, glyph, flags)) return false;
  if (slant) FT_GlyphSlot_Oblique(face->glyph);
  if (embolden) FT_GlyphSlot_Embolden(face->glyph);
  return true;
}

// Rounds to the nearest whole pixel: 415 becomes 384 (6 pixels), 416 becomes 448 (7). A failed
// load is remembered as 0. The size must be active, since a character not yet known is loaded
// through LoadGlyph.
long RichSizedFace::Advance(char32_t codePoint) {
  if (const auto known = advances.find(codePoint); known != advances.end()) return known->second;
  const long advance =
      LoadGlyph(FT_Get_Char_Index(face, codePoint)) ? ((face->glyph->advance.x + 32) & ~63L) : 0;
  advances.emplace(codePoint, advance);
  return advance;
}

RichSizedFace* FindRichFace(std::u16string_view name, bool bold, bool italic, int pitchAndFamily,
                            float pixels) {
  if (!GetFontLibrary()) return nullptr;
  SFaceSource* source = FindSource(SFaceKey{std::u16string(name), bold, italic, pitchAndFamily});
  return source && source->font ? SizedFace(*source, pixels) : nullptr;
}

// The list itself remains, so a later request can fill it again.
void ReleaseRichFaces() { Sources().clear(); }
