#pragma once
#include <cmath>
#include <cstdint>
#include <cstring>
#include <optional>
#include <string>
#include <vector>

#include "tests/document/PsdEngineDataFiles.h"
#include "tests/document/PsdTestFiles.h"

// Type-tool blocks of PSD layer records, assembled byte by byte.
namespace psd_type {

// The type transform: a turn (clockwise on the page) and a scale, maybe
// mirrored, at a translation.
struct STransform {
  double turns = 0.0;
  double scale = 1.0;
  bool mirrored = false;
  double tx = 40.0;
  double ty = 30.0;
  // Replaces the computed entries when not empty (xx, xy, yx, yy, tx, ty).
  std::vector<double> raw{};
};

inline PsdBytes& Double(PsdBytes& b, double value) {
  uint64_t bits = 0;
  std::memcpy(&bits, &value, sizeof bits);
  return b.U32(static_cast<uint32_t>(bits >> 32)).U32(static_cast<uint32_t>(bits));
}

inline void PutTransform(PsdBytes& b, const STransform& t) {
  const double a = t.turns * 6.283185307179586;
  std::vector<double> m = {t.scale * std::cos(a), -t.scale * std::sin(a), t.scale * std::sin(a),
                           t.scale * std::cos(a), t.tx, t.ty};
  if (t.mirrored) {
    m[0] = -m[0];
    m[1] = -m[1];
  }
  if (!t.raw.empty()) m = t.raw;
  for (const double value : m) Double(b, value);
}

// A descriptor id: a four-character code, or a longer name.
inline PsdBytes& Id(PsdBytes& b, const std::string& id) {
  if (id.size() == 4) return b.U32(0).Text(id);
  return b.U32(static_cast<uint32_t>(id.size())).Text(id);
}

inline PsdBytes& Unicode(PsdBytes& b, const std::u16string& text) {
  b.U32(static_cast<uint32_t>(text.size()));
  for (const char16_t unit : text) b.U16(unit);
  return b;
}

// The data of a 'TySh' block: its text descriptor holds the text, the
// engine data and, when nesting is set, that many objects inside each other
// in front of the engine data.
inline std::string TySh(const STransform& t, const std::string& engineData, int nesting = 0,
                        uint16_t textVersion = 50) {
  PsdBytes b;
  b.U16(1);
  PutTransform(b, t);
  b.U16(textVersion).U32(16);
  Unicode(b, u"");
  Id(b, "TxLr");
  b.U32(nesting ? 4 : 3);
  Id(b, "Txt ").Text("TEXT");
  Unicode(b, u"ignored");
  Id(b, "Ornt").Text("enum");
  Id(b, "Ornt");
  Id(b, "Hrzn");
  if (nesting) {
    Id(b, "bounds").Text("Objc");
    for (int level = 0; level < nesting; ++level) {
      Unicode(b, u"");
      Id(b, "Nest");
      b.U32(level + 1 < nesting ? 2 : 1);
      Id(b, "Left").Text("UntF").Text("#Pnt");
      Double(b, 1.0);
      if (level + 1 < nesting) Id(b, "Inner").Text("Objc");
    }
  }
  Id(b, "EngineData").Text("tdta").U32(static_cast<uint32_t>(engineData.size())).Text(engineData);
  b.U16(1).U32(16);
  Unicode(b, u"");
  Id(b, "warp");
  b.U32(1);
  Id(b, "warpStyle").Text("enum");
  Id(b, "warpStyle");
  Id(b, "warpNone");
  b.U32(0).U32(60).U32(200).U32(100);  // the text's bounds: left, top, right, bottom
  return b.bytes;
}

// The engine data of a text in one style of the box font.
inline std::string SimpleEngineData(const std::u16string& text, double size = 12.0) {
  psd_engine::SEngineText t;
  t.text = text + u"\r";
  t.styles = {{.size = size, .length = static_cast<int>(t.text.size())}};
  t.paragraphs = {{.justification = 0, .length = static_cast<int>(t.text.size())}};
  return psd_engine::EngineData(t);
}

// Face, style and line counts of a 'tySh' block; the bytes after the
// counts are whatever the test appends.
struct SOldForm {
  struct SFace {
    uint16_t mark = 1;
    std::string family = "Box";
    std::string style = "Regular";
    uint32_t axes = 0;
  };
  struct SStyle {
    uint16_t mark = 1;
    uint16_t face = 1;
    double size = 12.0;
  };
  struct SLine {
    std::u16string text;
    uint16_t alignment = 0;
    std::vector<uint16_t> marks{};  // one per character; style 1 when empty
    std::optional<uint32_t> declaredCount{};
  };
  std::vector<SFace> faces{SFace{}};
  std::vector<SStyle> styles{SStyle{}};
  std::vector<SLine> lines;
  uint16_t colourSpace = 0;
  uint16_t colour[4] = {0xFFFF, 0, 0, 0};
  std::optional<uint16_t> declaredFaces;
  std::optional<uint16_t> declaredStyles;
};

inline std::string OldTySh(const STransform& t, const SOldForm& f) {
  PsdBytes b;
  b.U16(1);
  PutTransform(b, t);
  b.U16(6).U16(f.declaredFaces.value_or(static_cast<uint16_t>(f.faces.size())));
  for (const auto& face : f.faces) {
    b.U16(face.mark).U32(0);
    for (const std::string* name : {&face.family, &face.family, &face.style})
      b.U8(static_cast<uint8_t>(name->size())).Text(*name);
    b.U16(0).U32(face.axes);
    for (uint32_t a = 0; a < face.axes && a < 4; ++a) b.U32(0);
  }
  b.U16(f.declaredStyles.value_or(static_cast<uint16_t>(f.styles.size())));
  for (const auto& style : f.styles) {
    b.U16(style.mark).U16(style.face).U32(static_cast<uint32_t>(std::lround(style.size * 65536.0)));
    b.Text(std::string(18, '\0'));
  }
  b.U16(0).Text(std::string(24, '\0'));
  b.U16(static_cast<uint16_t>(f.lines.size()));
  for (const auto& line : f.lines) {
    b.U32(line.declaredCount.value_or(static_cast<uint32_t>(line.text.size()))).U16(0).U16(line.alignment);
    for (size_t c = 0; c < line.text.size(); ++c)
      b.U16(line.text[c]).U16(line.marks.empty() ? 1 : line.marks[c]);
  }
  b.U16(f.colourSpace);
  for (const uint16_t component : f.colour) b.U16(component);
  b.U8(1);
  return b.bytes;
}

// The whole block: signature, key, length, data.
inline std::string Block(const std::string& key, const std::string& data,
                         std::optional<uint32_t> declaredLength = {}) {
  PsdBytes b;
  b.Text("8BIM").Text(key).U32(declaredLength.value_or(static_cast<uint32_t>(data.size())));
  return b.bytes + data;
}

}  // namespace psd_type
