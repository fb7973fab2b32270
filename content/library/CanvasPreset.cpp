/*
 * Keeps one paper setting together with its own grain image and turns both into a preset stream
 * and back. Loading checks the signature line, then ReadChunks walks the tagged chunks and
 * ReadChunk puts their values into the settings; a grain comes from an embedded picture or from a
 * name that ResolveGrainName looks up. Writing goes the other way through WriteCanvasPreset, and
 * SaveToFile puts the result on disk. The settings hold a bare pointer to the grain, so grain
 * changes go through AdoptGrain, which keeps pointer and owner in step. A result of 0 means
 * success, except in the yes-or-no checks.
 */
#include "content/library/CanvasPreset.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <new>
#include <string>
#include <string_view>

#include "content/library/CanvasPresetManager.h"
#include "content/library/ImmutableTexts.h"
#include "content/library/ResourceCollection.h"
#include "content/library/SignatureLine.h"
#include "framework/base/ChunkHeader.h"
#include "framework/base/Chunks.h"
#include "framework/base/File.h"
#include "framework/base/FileRef.h"
#include "framework/base/MemBlock.h"
#include "framework/base/MemFile.h"
#include "framework/base/Result.h"
#include "framework/imaging/Image.h"
#include "framework/imaging/ImageCopy.h"
#include "framework/imaging/ImageExport.h"
#include "platform/FileOperations.h"
#include "ui/manager/UIManager.h"

namespace {

constexpr char16_t kLineTrim[] = u"\t \n\r";
constexpr char16_t kByteOrderMark = 0xFEFF;

// The first line as the signature is compared: without a byte-order mark
// and surrounding blanks.
int ReadFirstLine(tCStream* stream, tCString& line) {
  if (const int result = stream->SeekToStart()) return result;
  if (const int result = ReadTextLine(stream, line)) return result;
  if (!line.IsEmpty() && line.View().front() == kByteOrderMark) line = tCString(line.GetText() + 1, line.GetLength() - 1);
  line.Trim(tCString(kLineTrim));
  return 0;
}

// A high surrogate must be followed at once by a low one, and a low one may not stand alone: D83D
// DE00 passes, while D83D at the end of the text or DE00 by itself fails.
bool IsValidUtf16(std::u16string_view text) {
  for (size_t i = 0; i < text.size(); ++i) {
    const char16_t unit = text[i];
    if (unit >= 0xD800 && unit <= 0xDBFF) {
      if (i + 1 >= text.size() || text[i + 1] < 0xDC00 || text[i + 1] > 0xDFFF) return false;
      // Steps over the low half of the pair, which the next pass would otherwise refuse as a lone
      // one.
      ++i;
    } else if (unit >= 0xDC00 && unit <= 0xDFFF) {
      return false;
    }
  }
  return true;
}

// A real that is no number keeps the field's value.
void TakeReal(tCStream* stream, float& field, int& result) {
  float value = 0.0f;
  result = stream->ReadExactValue(&value);
  if (!result && std::isfinite(value)) field = value;
}

// Null stands both for "no grain" and for "the copy failed"; callers cannot tell the two apart.
std::unique_ptr<CImage8> DuplicateGrain(CImage8* source) {
  if (!source || !source->HasPixels()) return nullptr;
  std::unique_ptr<CImage8> copy(new (std::nothrow) CImage8(source->GetWidth(), source->GetHeight()));
  if (!copy || !copy->HasPixels() || CopyImage(copy.get(), source)) return nullptr;
  return copy;
}

std::unique_ptr<CImage8> DecodeGrain(tCStream* stream) {
  std::unique_ptr<CImage8> grain(new (std::nothrow) CImage8());
  if (!grain || LoadImageWithin(stream, grain.get(), nullptr, CTN3CanvasPreset::kGrainSides))
    return nullptr;
  return grain;
}

}  // namespace

// One line up to and with its line feed. Chunk 0 follows the signature's
// line end at once and begins with zero bytes, so nothing after the line
// feed is taken for part of the line.
int ReadTextLine(tCStream* stream, tCString& line) {
  std::u16string units;
  for (;;) {
    uint16_t unit = 0;
    // A stream that ends before a line feed is a failure, and the units read so far are not handed
    // out.
    if (const int result = stream->ReadExactValue(&unit)) return result;
    if (unit == u'\n') break;
    // Tested after the line feed and before the unit is added, so a line of exactly the longest
    // length still passes and one unit more is refused. This also bounds the memory that a stream
    // without line feeds can take.
    if (units.size() >= static_cast<size_t>(kLongestSignatureLine)) return kResultInvalidFile;
    units.push_back(static_cast<char16_t>(unit));
  }
  return line.Assign(units.data(), static_cast<int>(units.size()));
}

// The allocation may yield null, which is why the methods below test m_settings before they use
// it.
CTN3CanvasPreset::CTN3CanvasPreset() : m_settings(new (std::nothrow) CCanvasInfo()) {}

CTN3CanvasPreset::~CTN3CanvasPreset() = default;

CCanvasInfo* CTN3CanvasPreset::GetCanvasInfo() {
  // Set again at each call, because ResetSettings makes a fresh record that knows nothing of
  // m_grain.
  if (m_settings) m_settings->grainImage = m_grain.get();
  return m_settings.get();
}

void CTN3CanvasPreset::AdoptGrain(std::unique_ptr<CImage8> grain) {
  // The old image is deleted here, so the settings' pointer has to be renewed right after it or it
  // would dangle.
  m_grain = std::move(grain);
  if (m_settings) m_settings->grainImage = m_grain.get();
}

int CTN3CanvasPreset::ResetSettings() {
  m_settings.reset(new (std::nothrow) CCanvasInfo());
  return m_settings ? 0 : kResultCreateFailed;
}

int CTN3CanvasPreset::SetCanvasInfo(const CCanvasInfo* info) {
  if (!info) return kResultBadParameter;
  if (!m_settings && ResetSettings()) return kResultCreateFailed;
  *m_settings = *info;
  // The struct copy above also took over the caller's grain pointer; this replaces it with the
  // preset's own image. The duplicate is finished before AdoptGrain deletes the old image, so info
  // may even be this preset's own settings.
  AdoptGrain(DuplicateGrain(info->grainImage));
  return 0;
}

int CTN3CanvasPreset::CopyFrom(CTN3CanvasPreset* other) {
  if (!other) return kResultBadParameter;
  const CCanvasInfo* info = other->GetCanvasInfo();
  if (!info) return kResultBadParameter;
  return SetCanvasInfo(info);
}

int CTN3CanvasPreset::LoadGrainImage(tCStream* stream) {
  AdoptGrain(nullptr);
  std::unique_ptr<CImage8> grain = stream ? DecodeGrain(stream) : nullptr;
  if (!grain) return kResultCreateFailed;
  AdoptGrain(std::move(grain));
  return 0;
}

int CTN3CanvasPreset::LoadGrainImageFromFile(const tCFRef* file) {
  if (!file || !file->Exists()) return kResultBadParameter;
  tCFile opened;
  // Failures up to this point leave the present grain alone; LoadGrainImage drops it before it
  // decodes.
  if (opened.OpenExisting(file, kFileRead) || !IsLoadableImage(&opened)) return kResultCreateFailed;
  return LoadGrainImage(&opened);
}

int CTN3CanvasPreset::SaveToFile(const tCFRef* file) {
  if (!file || !file->IsSet()) return kResultBadParameter;
  // The whole preset is built in memory first, so a failure while writing the chunks never reaches
  // the file on disk.
  tCMemFile content;
  if (const int result = WriteCanvasPreset(&content, GetCanvasInfo())) return result;
  return platform::WriteFileReplacing(file->GetPath().View(), content.GetData(),
                                      static_cast<size_t>(content.GetDataSize())) ==
                 platform::FileOutcome::kDone
             ? 0
             : kResultReadWriteFailed;
}

int CTN3CanvasPreset::LoadFromFile(const tCFRef* file) {
  if (!file || !file->Exists()) return kResultBadParameter;
  tCFile opened;
  if (opened.OpenExisting(file, kFileRead)) return kResultReadWriteFailed;
  return ReadFromStream(&opened);
}

int CTN3CanvasPreset::ReadFromStream(tCStream* stream) {
  if (!stream) return kResultBadParameter;
  // Comes before the reset, so that a stream with another signature leaves the present settings
  // and grain as they were.
  if (!IsCanvasPresetStream(stream)) return kResultReadWriteFailed;
  if (ResetSettings()) return kResultCreateFailed;
  // The result is dropped on purpose: ReadChunks gives 24 for a preset without a grain, which is
  // acceptable here, whereas ReloadFromStream passes that code on.
  ReadChunks(stream);
  return 0;
}

int CTN3CanvasPreset::ReloadFromStream(tCStream* stream) {
  AdoptGrain(nullptr);
  return ReadChunks(stream);
}

int CTN3CanvasPreset::ReadChunks(tCStream* stream) {
  if (!stream) return kResultBadParameter;
  // The reset comes before the signature test, so a refused stream leaves fresh settings and no
  // grain, not the earlier ones.
  if (ResetSettings()) return kResultCreateFailed;
  AdoptGrain(nullptr);
  tCString line;
  // Leaves the stream just behind the line feed, where the first chunk header begins.
  if (const int result = ReadFirstLine(stream, line)) return result;
  const tCString signature = ImmutableText(kSignatureString);
  if (signature.IsEmpty() || line != signature) return kResultBadParameter;
  const int64_t end = stream->GetLength();
  for (;;) {
    const int64_t at = stream->GetPosition();
    // The pass ends well only on a chunk boundary; stray bytes too few for a header make the
    // header's read fail instead.
    if (at >= end) return m_grain ? 0 : kResultCreateFailed;
    tCChunkHeader header;
    if (const int result = header.Read(stream)) return result;
    // The size is compared with what is left of the stream, not added to the position first, so a
    // huge size cannot overflow the sum. Requiring at least 1 byte refuses a size of 0 or below.
    if (header.size < 1 || header.size > end - at - kChunkHeaderSize) return kResultInvalidFile;
    if (const int result = ReadChunk(stream, header.tag, header.size)) return result;
    // Goes to the chunk's declared end however much ReadChunk consumed. A text chunk stops at its
    // line feed and an unknown tag reads nothing, and both would otherwise leave the next header
    // misplaced.
    if (const int result = stream->SetPosition(at + kChunkHeaderSize + header.size)) return result;
  }
}

// Reads one chunk's payload from the stream's position. The length matters for the grain image
// alone; numbers take their fixed size and texts run to their line feed, and the caller then moves
// to the chunk's end.
int CTN3CanvasPreset::ReadChunk(tCStream* stream, int32_t tag, int64_t length) {
  if (!stream || !m_settings) return kResultBadParameter;
  CCanvasInfo& info = *m_settings;
  int result = 0;
  switch (tag) {
    case kTagVersion:
      return stream->ReadExactValue(&m_version);
    // The name is read and dropped, yet a text that is too long or has no line feed still fails
    // the load.
    case kTagName: {
      tCString ignored;
      return ReadTextLine(stream, ignored);
    }
    case kTagGrainName: {
      tCString name;
      if ((result = ReadTextLine(stream, name))) return result;
      // ReadTextLine keeps the CR of a CR LF ending, and with it the name would match no grain.
      name.Trim(tCString(kLineTrim));
      return ResolveGrainName(name);
    }
    case kTagColour:
      return stream->ReadExactValue(&info.colour);
    case kTagOpacity: {
      int32_t opacity = 0;
      if ((result = stream->ReadExactValue(&opacity))) return result;
      // Out-of-range values are pulled in, not refused: 300 becomes 255 and -5 becomes 0.
      info.opacity = std::clamp(opacity, 0, 255);
      return 0;
    }
    case kTagScale:
      TakeReal(stream, info.grainScale, result);
      return result;
    case kTagUnused: {
      float ignored = 0.0f;
      return stream->ReadExactValue(&ignored);
    }
    case kTagDepth:
      TakeReal(stream, info.grainDepth, result);
      return result;
    case kTagShine:
      TakeReal(stream, info.shine, result);
      return result;
    case kTagReflect:
      TakeReal(stream, info.reflect, result);
      return result;
    case kTagGrainImage: {
      // Checked before anything is allocated for it.
      if (length > std::numeric_limits<int32_t>::max()) return kResultInvalidFile;
      CMemBlock block;
      if (!block.Resize(static_cast<int>(length), 0)) return kResultCreateFailed;
      if (stream->Read(block.GetBuffer(), static_cast<int>(length))) return kResultCreateFailed;
      tCMemFile bytes(&block);
      // An image that does not decode leaves the preset without a grain;
      // the chunk itself is sound.
      AdoptGrain(DecodeGrain(&bytes));
      return 0;
    }
    // Unknown tags count as read; ReadChunks moves past them, so a preset with additional chunks
    // still loads.
    default:
      return 0;
  }
}

int IsGrainBaseName(const tCString& name) {
  const std::u16string_view text = name.View();
  if (text.empty() || !IsValidUtf16(text)) return 0;
  if (text.find_first_of(u"/\\") != std::u16string_view::npos) return 0;
  // Two dots are refused anywhere in the name, not just as a whole component: "linen.01" passes,
  // "a..b" does not.
  return text.find(u"..") == std::u16string_view::npos ? 1 : 0;
}

int CTN3CanvasPreset::ResolveGrainName(const tCString& name) {
  if (m_grain) return 0;
  // A refused name is no error: the preset merely stays without a grain, and the chunks after this
  // one are still read.
  if (!IsGrainBaseName(name)) return 0;
  std::unique_ptr<CImage8> grain(new (std::nothrow) CImage8());
  if (!grain) return kResultCreateFailed;
  // The program's own resources are tried first; a failure here leads on to the grain library.
  if (grain->LoadFromResourceName(name, nullptr, nullptr) == 0 && grain->HasPixels()) {
    AdoptGrain(std::move(grain));
    return 0;
  }
  CTN3UIManager* ui = GetUIManager();
  CTN3CanvasPresetManager* presets = ui ? ui->GetCanvasPresetManager() : nullptr;
  CTN3ResourceCollection* grains = presets ? presets->GetGrainCollection() : nullptr;
  // Without a UI manager, a preset manager or a library there is nowhere to look, which counts as
  // "not found" and gives 0.
  if (!grains) return 0;
  tCArray<tCFRef*> found;
  grains->FindItemsByName(name, &found);
  if (found.GetCount() == 0) return 0;
  tCFile file;
  // From here on a grain was found, so a failure gives 24, and ReadChunks stops there without
  // reading the remaining chunks. Of several matches the first is taken.
  if (file.OpenExisting(found[0], kFileRead)) return kResultCreateFailed;
  grain = DecodeGrain(&file);
  if (!grain) return kResultCreateFailed;
  AdoptGrain(std::move(grain));
  return 0;
}

int WriteCanvasPreset(tCStream* stream, const CCanvasInfo* info) {
  if (!stream || !info) return kResultBadParameter;
  if (const int result = stream->SeekToStart()) return result;
  const tCString signature = ImmutableText(CTN3CanvasPreset::kSignatureString);
  // A text that begins with a percent sign counts as unset, as in CanvasPresetFileFilter, so no
  // file is written under it.
  if (signature.IsEmpty() || signature.View().front() == u'%') return kResultCreateFailed;
  const tCString line = signature + u"\r\n";
  // Two bytes for each UTF-16 unit: a signature of 10 units with CR LF makes 12 units, or 24
  // bytes. ReadFirstLine trims the CR off again.
  if (const int result = stream->Write(line.GetText(), 2 * line.GetLength())) return result;
  using Preset = CTN3CanvasPreset;
  // The first failing code is kept and the writes after it are skipped. Chunks 1 and 2 are not
  // written; the grain travels as a picture, not as a name.
  int result = WriteChunkInt32(stream, Preset::kTagVersion, Preset::kFormatVersion);
  if (!result) result = WriteChunkUInt32(stream, Preset::kTagColour, info->colour);
  if (!result) result = WriteChunkInt32(stream, Preset::kTagOpacity, std::clamp(info->opacity, 0, 255));
  if (!result) result = WriteChunkFloat(stream, Preset::kTagScale, info->grainScale);
  if (!result) result = WriteChunkInt32(stream, Preset::kTagUnused, 0);
  if (!result) result = WriteChunkFloat(stream, Preset::kTagDepth, info->grainDepth);
  if (!result) result = WriteChunkFloat(stream, Preset::kTagShine, info->shine);
  if (!result) result = WriteChunkFloat(stream, Preset::kTagReflect, info->reflect);
  // A preset without a grain ends here and is complete. ReadFromStream accepts it, while
  // ReloadFromStream answers 24.
  if (result || !info->grainImage) return result;
  tCMemFile png;
  // Encoded into memory first, so a failed encoding leaves no half-written chunk behind; the
  // chunks written before it already form a whole preset, hence the 0.
  if (SaveImageToStream(&png, info->grainImage, tCString(u"PNG"), ImageSaveOptions())) return 0;
  return WriteChunkData(stream, Preset::kTagGrainImage, png.GetData(),
                        static_cast<int>(png.GetDataSize()));
}

int IsCanvasPresetStream(tCStream* stream) {
  if (!stream) return 0;
  if (const auto* file = dynamic_cast<tCFile*>(stream); file && !file->IsOpen()) return 0;
  tCString line;
  const int read = ReadFirstLine(stream, line);
  // Also done after a failed read, so that the caller can go on from the start.
  stream->SeekToStart();
  const tCString signature = ImmutableText(CTN3CanvasPreset::kSignatureString);
  // Upper and lower case count here, unlike in CanvasPresetFileFilter, which ignores the case of
  // ASCII letters.
  return !read && !signature.IsEmpty() && line == signature ? 1 : 0;
}
