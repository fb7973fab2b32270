// Writing a text as the descriptor form of the PSD type-tool block, 'TySh',
// which current readers of the format show as text.

#include <cmath>
#include <string>

#include "document/PsdBytes.h"
#include "document/PsdEngineData.h"
#include "document/PsdTypeTool.h"
#include "framework/base/Result.h"
#include "framework/base/Stream.h"

namespace {

constexpr float kTurn = 6.2831855f;

// The small writes of one block, the first failure kept.
class CBlockWriter {
 public:
  explicit CBlockWriter(tCStream* stream) : m_stream(stream) {}
  int Result() const { return m_result; }

  CBlockWriter& U16(uint16_t v) { return Keep(PsdWriteUInt16(m_stream, v)); }
  CBlockWriter& U32(uint32_t v) { return Keep(PsdWriteUInt32(m_stream, v)); }
  CBlockWriter& Double(double value) { return Keep(PsdWriteDouble(m_stream, value)); }
  CBlockWriter& Bytes(const void* data, int64_t count) {
    return count ? Keep(m_stream->Write(data, static_cast<int>(count))) : *this;
  }
  CBlockWriter& Code(const char* code) { return Bytes(code, 4); }
  // A descriptor id: a four-character code, else a length and the name.
  CBlockWriter& Id(const std::string& id) {
    if (id.size() == 4) return U32(0).Bytes(id.data(), 4);
    return U32(static_cast<uint32_t>(id.size())).Bytes(id.data(), static_cast<int64_t>(id.size()));
  }
  // A count of UTF-16 units, the units and a NUL.
  CBlockWriter& Unicode(std::u16string_view text) {
    U32(static_cast<uint32_t>(text.size() + 1));
    for (const char16_t unit : text) U16(unit);
    return U16(0);
  }
  CBlockWriter& Enum(const char* key, const char* type, const char* value) {
    return Id(key).Code("enum").Id(type).Id(value);
  }

 private:
  CBlockWriter& Keep(int result) {
    if (!m_result) m_result = result;
    return *this;
  }
  tCStream* m_stream;
  int m_result = kResultSuccess;
};

}  // namespace

int PsdWriteTypeToolDescriptor(tCStream* stream, const tCPsdIO::CLayerRecord& record) {
  if (!stream) return kResultBadParameter;
  const PsdTextData* data = record.textData.get();
  if (!data || data->text.text.GetLength() == 0) return kResultSuccess;
  tCMemFile engine;
  if (const int result = PsdWriteEngineData(&engine, data->text)) return result;
  std::u16string chars(data->text.text.View());
  for (char16_t& c : chars)
    if (c == u'\n') c = u'\r';
  const float a = data->rotation * kTurn;
  const int64_t lengthField = stream->GetPosition() + 8;
  CBlockWriter w(stream);
  w.U32(kPsdBlockSignature).U32(kPsdTypeToolKey).U32(0).U16(1);
  for (const double value : {double{std::cos(a)}, double{-std::sin(a)}, double{std::sin(a)},
                             double{std::cos(a)}, double{data->x}, double{data->y}})
    w.Double(value);
  w.U16(50).U32(16).Unicode(u"").Id("TxLr").U32(6);
  w.Id("Txt ").Code("TEXT").Unicode(chars);
  w.Enum("textGridding", "textGridding", "None");
  w.Enum("Ornt", "Ornt", "Hrzn");
  w.Enum("AntA", "Annt", "antiAliasSharp");
  w.Id("TextIndex").Code("long").U32(0);
  w.Id("EngineData").Code("tdta").U32(static_cast<uint32_t>(engine.GetDataSize()));
  w.Bytes(engine.GetData(), engine.GetDataSize());
  w.U16(1).U32(16).Unicode(u"").Id("warp").U32(5);
  w.Enum("warpStyle", "warpStyle", "warpNone");
  w.Id("warpValue").Code("doub").Double(0.0);
  w.Id("warpPerspective").Code("doub").Double(0.0);
  w.Id("warpPerspectiveOther").Code("doub").Double(0.0);
  w.Enum("warpRotate", "Ornt", "Hrzn");
  w.U32(0).U32(0).U32(0).U32(0);  // the text's bounds, left to bottom: left to readers
  if (w.Result()) return w.Result();
  return PsdPatchLength(stream, lengthField);
}
