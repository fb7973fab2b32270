#pragma once
#include <cstdint>

#include "framework/base/AppResources.h"
#include "framework/base/ChunkHeader.h"
#include "framework/base/ErrorReporter.h"
#include "framework/base/FloatRounding.h"
#include "framework/base/MemFile.h"
#include "framework/base/Result.h"
#include "framework/text/TextList.h"
#include "framework/widgets/WidgetChunkTable.h"
#include "framework/widgets/WidgetDataBlock.h"

// The chunks of the text settings that every label widget reads (the text
// label and the text-and-image widget): the text, the text list, fit to
// text, face, sizes and styles. The target's setters take (value, 0, 0).
// *handled is false for any other tag. A failed read or setter is reported
// with code 23 and the chunk's text.
namespace label_chunks {

inline constexpr SWidgetChunkSpec kChunks[] = {
    {ChunkTag('t', 'e', 'x', 't'), "s"},  {ChunkTag('t', 'e', 'x', '+'), "ii"},
    {ChunkTag('t', 'x', 'l', 's'), "s"},  {ChunkTag('t', 'x', 'l', 'x'), "i"},
    {ChunkTag('t', 'x', 's', 'z'), "i"},  {ChunkTag('f', 'o', 'n', 't'), "s"},
    {ChunkTag('f', 's', 'i', 'z'), "f"},  {ChunkTag('f', 'p', 's', 'z'), "f"},
    {ChunkTag('f', 'b', 'l', 'd'), "i"},  {ChunkTag('f', 'i', 't', 'a'), "i"},
    {ChunkTag('f', 'u', 'd', 'l'), "i"},
};

// What a label's block names for after its chunks.
struct SListChoice {
  int textListIndex = 0;
  tCString textListName;
};

inline int Checked(int result, const char16_t* detail) {
  if (result) ReportError(kResultResourceReadFailed, tCString(detail));
  return result;
}

// The sizes are read without failing the chunk: a size the chunk does not
// hold whole is 0, not the few bytes a short read left in the value.
inline float UncheckedSize(tCMemFile* chunk) {
  float size = 0.0f;
  return chunk->ReadExactValue(&size) ? 0.0f : size;
}

template <class Target>
int Parse(Target& target, int32_t tag, tCMemFile* chunk, SListChoice& list, bool* handled) {
  *handled = true;
  tCString text;
  int32_t value = 0;
  const auto readInt = [&](const char16_t* detail) {
    return Checked(chunk->ReadExactValue(&value), detail);
  };
  const auto readString = [&](const char16_t* detail) {
    return Checked(ReadChunkString(chunk, &text), detail);
  };
  switch (tag) {
    case ChunkTag('t', 'e', 'x', 't'):
      if (const int result = readString(u"TxWidget text.")) return result;
      return Checked(target.SetText(text, 0, 0), u"TxWidget text.");
    case ChunkTag('t', 'e', 'x', '+'): {
      if (const int result = readInt(u"TxWidget tex+ - ID.")) return result;
      int32_t part = 0;
      if (const int result = Checked(chunk->ReadExactValue(&part), u"TxWidget tex+ - Entry."))
        return result;
      if (tCAppResources* resources = GetAppResources())
        resources->GetStringTable().GetString(text, value, part);
      return Checked(target.SetText(text, 0, 0), u"TxWidget tex+ - Failed to set text.");
    }
    case ChunkTag('t', 'x', 'l', 's'):
      if (const int result = readString(u"TxWidget txls.")) return result;
      return Checked(list.textListName.Assign(text), u"TxWidget txls.");
    case ChunkTag('t', 'x', 'l', 'x'):
      if (const int result = readInt(u"TxWidget txlx.")) return result;
      list.textListIndex = value;
      return kResultSuccess;
    case ChunkTag('t', 'x', 's', 'z'):
      if (const int result = readInt(u"TxWidget txsz.")) return result;
      target.SetFitToText(value == 1);
      return kResultSuccess;
    case ChunkTag('f', 'o', 'n', 't'):
      if (const int result = readString(u"TxWidget font.")) return result;
      return Checked(target.SetFontName(text, 0, 0), u"TxWidget font.");
    case ChunkTag('f', 's', 'i', 'z'):
      return Checked(target.SetPixelSize(RoundToInt(UncheckedSize(chunk)), 0, 0),
                     u"TxWidget fsiz.");
    case ChunkTag('f', 'p', 's', 'z'):
      return Checked(target.SetPointSize(UncheckedSize(chunk), 0, 0), u"TxWidget fpsz.");
    case ChunkTag('f', 'b', 'l', 'd'):
      if (const int result = readInt(u"TxWidget fbld.")) return result;
      return Checked(target.SetBold(value == 1, 0, 0), u"TxWidget fbld.");
    case ChunkTag('f', 'i', 't', 'a'):
      if (const int result = readInt(u"TxWidget fita.")) return result;
      return Checked(target.SetItalic(value == 1, 0, 0), u"TxWidget fita.");
    case ChunkTag('f', 'u', 'd', 'l'):
      if (const int result = readInt(u"TxWidget fudl.")) return result;
      return Checked(target.SetUnderline(value == 1, 0, 0), u"TxWidget fudl.");
    default:
      *handled = false;
      return kResultSuccess;
  }
}

// The text list the block named, shown at its index; a list that cannot be
// loaded is reported (code 24) and leaves the text as the chunks set it.
template <class Target>
void ApplyListChoice(Target& target, const SListChoice& list, tCStream* file,
                     const char16_t* failure) {
  if (list.textListName.IsEmpty()) return;
  if (CTextList* loaded = CTextList::LoadByName(list.textListName, file, nullptr, nullptr)) {
    target.SetTextList(loaded);
    target.SelectText(list.textListIndex, 0, 0);
  } else {
    ReportError(kResultCreateFailed, tCString(failure));
  }
}

}  // namespace label_chunks
