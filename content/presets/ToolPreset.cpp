/*
 * Stores a painting tool's state as a run of tagged chunks and puts it back into the tool. Writing
 * emits signature, version, an optional PNG picture, the tool's name and its settings record;
 * reading insists on the first two in that order and then takes the others as they come. A
 * header-only read leaves the settings unloaded, and applying the preset later reads the file
 * again in full. Applying compares tool names first, then swaps the settings of the current tool,
 * with a copy of the old ones at hand in case the tool refuses.
 */
#include "content/presets/ToolPreset.h"

#include <limits>
#include <new>
#include <string>
#include <string_view>

#include "framework/app/App.h"
#include "framework/base/ChunkWalker.h"
#include "framework/base/Chunks.h"
#include "framework/base/ErrorReporter.h"
#include "framework/base/File.h"
#include "framework/base/FileRef.h"
#include "framework/base/MemBlock.h"
#include "framework/base/MemFile.h"
#include "framework/base/Result.h"
#include "framework/imaging/Image.h"
#include "framework/imaging/ImageExport.h"
#include "framework/imaging/ImageImport.h"
#include "framework/imaging/Resampling.h"
#include "tools/base/ToolBase.h"
#include "ui/manager/ScriptControl.h"
#include "ui/manager/UIManager.h"

namespace {

// A thumbnail is shown a few dozen pixels wide. One in a downloaded preset
// whose header claims more than this is left out unread: a small file can
// claim gigabytes of pixels.
constexpr ImageSideBounds kPresetThumbnailSides{1, 4096, int64_t{64} << 20};

// Names that presets of earlier versions gave their tools.
constexpr struct {
  // Compared through SameNoCase, which folds both sides, so the case of an entry does not matter.
  std::u16string_view stored;
  const char16_t* command;
} kEarlierToolNames[] = {
    {u"watercolour", u"Watercolor"},
    {u"fill tool", u"Fill"},
    {u"sticker gun", u"Sticker Spray"},
};

bool IsTrimmed(char16_t c) { return c == u'\t' || c == u' ' || c == u'\n' || c == u'\r'; }

// Returns a copy of its own, so the result may outlive the text. Blanks inside stay: "  fill tool
// " becomes "fill tool", and a text of blanks alone becomes empty.
std::u16string Trimmed(const tCString& text) {
  std::u16string_view view = text.View();
  while (!view.empty() && IsTrimmed(view.front())) view.remove_prefix(1);
  while (!view.empty() && IsTrimmed(view.back())) view.remove_suffix(1);
  return std::u16string(view);
}

// Folds A to Z only, by adding 32 ('F', 70, becomes 'f', 102). Any other letter, accented ones
// included, has to match exactly.
bool SameNoCase(std::u16string_view a, std::u16string_view b) {
  if (a.size() != b.size()) return false;
  for (size_t i = 0; i < a.size(); ++i) {
    const char16_t x = a[i] >= u'A' && a[i] <= u'Z' ? a[i] + 32 : a[i];
    const char16_t y = b[i] >= u'A' && b[i] <= u'Z' ? b[i] + 32 : b[i];
    if (x != y) return false;
  }
  return true;
}

// Empty for command -1 and while there is no manager. Two unknown commands therefore have equal
// names, which is why Apply tests for -1 as well.
tCString CommandName(int32_t command) {
  const CTN3UIManager* manager = GetUIManager();
  return manager && command != -1 ? manager->GetCommandName(command) : tCString();
}

// Without an application the text stays empty, but the code is still reported.
void Tell(int code, int stringId) {
  tCString text;
  if (CAppBase* app = GetApp()) app->GetString(text, stringId);
  ReportError(code, text);
}

// The signature chunk, the walk standing at the next one: 0, 6 for
// another chunk or text, the walk's failure.
int ReadSignature(tCChunkWalker& walk) {
  if (!walk.Next()) return kResultReadWriteFailed;
  if (walk.Tag() != CTN3ToolPreset::kTagSignature) return kResultBadParameter;
  tCString text;
  if (walk.ReadString(&text)) return kResultReadWriteFailed;
  // Blanks around the signature are forgiven, a difference in case is not.
  return Trimmed(text) == CTN3ToolPreset::kSignature ? 0 : kResultBadParameter;
}

}  // namespace

CTN3ToolPreset::CTN3ToolPreset() = default;

CTN3ToolPreset::~CTN3ToolPreset() = default;

// Any failure to read the signature counts as "no preset". The version is not looked at, so a
// preset of another version gives 1 here and is refused later by ReadStream.
int CTN3ToolPreset::IsToolPresetStream(tCStream* stream) {
  if (!stream || stream->SeekToStart()) return 0;
  tCChunkWalker walk(stream);
  const int matches = ReadSignature(walk) == 0 ? 1 : 0;
  stream->SeekToStart();
  return matches;
}

int CTN3ToolPreset::IsToolPresetFile(const tCFRef* file) {
  if (!file) return 0;
  tCFile opened;
  if (opened.OpenExisting(file, kFileRead)) return 0;
  const int matches = IsToolPresetStream(&opened);
  opened.Close();
  return matches;
}

// A name the manager knows wins; the table of earlier names is asked only after that fails. If
// "Fill Tool" is unknown, it matches the entry "fill tool" and the command "Fill" is looked up
// instead, whose answer is returned even when it is -1.
int32_t CTN3ToolPreset::CommandOfToolName(const tCString& name) {
  const CTN3UIManager* manager = GetUIManager();
  if (!manager) return -1;
  const int32_t command = manager->FindCommandByName(name);
  if (command != -1) return command;
  for (const auto& earlier : kEarlierToolNames)
    if (SameNoCase(name.View(), earlier.stored))
      return manager->FindCommandByName(tCString(earlier.command));
  return -1;
}

// The held reference is released before the new one is copied, so the argument must not be the
// held reference itself. Read checks for that before it calls this.
int CTN3ToolPreset::SetFile(const tCFRef* file) {
  m_file.reset();
  if (!file) return 0;
  m_file.reset(new (std::nothrow) tCFRef(*file));
  return m_file ? 0 : kResultCreateFailed;
}

tCString CTN3ToolPreset::GetPath() const { return m_file ? m_file->GetPathCopy() : tCString(); }

tCString CTN3ToolPreset::GetName() const { return m_file ? m_file->GetName() : tCString(); }

// The old picture goes first, so a failure leaves none rather than an outdated one. The caller
// keeps its image.
int CTN3ToolPreset::SetThumbnail(CImage* image) {
  m_thumbnail.reset();
  if (!image) return 0;
  std::unique_ptr<CImage> copy(new (std::nothrow)
                                   CImage(image->GetWidth(), image->GetHeight()));
  if (!copy || copy->GetWidth() != image->GetWidth() || ResampleImage(copy.get(), image, 0))
    return kResultCreateFailed;
  m_thumbnail = std::move(copy);
  return 0;
}

int CTN3ToolPreset::Read(const tCFRef* file, int headerOnly) {
  if (!file) return kResultBadParameter;
  // Apply passes the preset's own reference. SetFile would delete it before copying it, so it is
  // skipped in that case.
  if (file != m_file.get()) {
    if (const int result = SetFile(file)) return result;
  }
  tCFile opened;
  if (const int result = opened.OpenExisting(m_file.get(), kFileRead)) return result;
  const int result = ReadStream(&opened, headerOnly);
  opened.Close();
  return result;
}

// Signature and version must be the first two chunks. After them the order is free, unknown tags
// are passed over, and a second settings chunk replaces the first.
int CTN3ToolPreset::ReadStream(tCStream* stream, int headerOnly) {
  if (!stream) return kResultBadParameter;
  if (const int result = stream->SeekToStart()) return result;
  // Every chunk is checked against the stream before its payload is
  // touched, so a declared size the file does not hold allocates nothing.
  tCChunkWalker walk(stream);
  if (const int result = ReadSignature(walk)) return result;
  if (!walk.Next()) return kResultReadWriteFailed;
  if (walk.Tag() != kTagVersion) return kResultBadParameter;
  int32_t version = 0;
  if (walk.ReadValue(&version)) return kResultReadWriteFailed;
  // Only an exact match is read; lower and higher versions are both refused.
  if (version != kVersion) return kResultBadParameter;
  // Next ends the loop at the last chunk as well as on a failure; the Error test after the loop
  // tells the two apart.
  while (walk.Next()) {
    switch (walk.Tag()) {
      case kTagThumbnail:
        if (const int result = ReadThumbnail(stream, walk.Size())) return result;
        break;
      case kTagToolName: {
        tCString name;
        // A name no tool answers to stores -1, which Apply refuses. It does not fail the reading,
        // so a list can still show the preset.
        if (walk.ReadString(&name) == 0)
          m_toolCommand = CommandOfToolName(tCString(Trimmed(name).c_str()));
        break;
      }
      case kTagSettings:
        if (headerOnly) break;
        if (const int result = ReadSettings(stream, walk.Size())) return result;
        break;
      default:
        break;
    }
  }
  if (walk.Error()) return kResultReadWriteFailed;
  // Set even when the file had no settings chunk: Apply then finds no settings and returns 6
  // instead of reading the file again. A header-only read leaves the flag alone, so that Apply
  // still loads the rest.
  if (!headerOnly) m_settingsLoaded = 1;
  return 0;
}

// Reads the chunk's bytes into memory and decodes from there, so the decoder cannot run on into
// the next chunk. The result of SetThumbnail is ignored: without a copy the preset has no picture,
// but the reading goes on.
int CTN3ToolPreset::ReadThumbnail(tCStream* stream, int64_t size) {
  // The block and the memory file take int sizes, so a size above 2147483647 must be refused
  // before the casts below.
  if (size > std::numeric_limits<int>::max()) return kResultCreateFailed;
  CMemBlock bytes;
  if (!bytes.Resize(static_cast<int>(size), 0)) return kResultCreateFailed;
  if (stream->ReadExact(bytes.GetBuffer(), size)) return kResultCreateFailed;
  tCMemFile picture;
  if (picture.Write(bytes.GetBuffer(), static_cast<int>(size)) || picture.SetPosition(0))
    return kResultCreateFailed;
  CImage decoded;
  // A picture that does not decode, or whose header claims more pixels than
  // a thumbnail ever needs, is no reason to refuse the settings: it is left
  // out before its pixels are decoded.
  if (LoadImageWithin(&picture, &decoded, nullptr, kPresetThumbnailSides) == 0)
    SetThumbnail(&decoded);
  return 0;
}

// The old record is dropped at once and the new one stored only when complete. After a failure
// there are no settings at all, never half a record.
int CTN3ToolPreset::ReadSettings(tCStream* stream, int64_t size) {
  if (size > std::numeric_limits<int>::max()) return kResultCreateFailed;
  m_settings.reset();
  std::unique_ptr<tCMemFile> settings(new (std::nothrow) tCMemFile());
  if (!settings) return kResultCreateFailed;
  CMemBlock bytes;
  if (!bytes.Resize(static_cast<int>(size), 0)) return kResultCreateFailed;
  if (stream->ReadExact(bytes.GetBuffer(), size)) return kResultReadWriteFailed;
  if (size > 0 && settings->Write(bytes.GetBuffer(), static_cast<int>(size)))
    return kResultCreateFailed;
  m_settings = std::move(settings);
  return 0;
}

// Signature and version go out before the tool is looked for, so a failure, 24 for a missing tool
// included, can leave the beginning of a preset in the stream. The caller must not keep such a
// stream as a preset.
int CTN3ToolPreset::Write(tCStream* stream, CToolBase* tool) {
  if (!stream) return kResultBadParameter;
  if (const int result = WriteChunkString(stream, kTagSignature, tCString(kSignature))) return result;
  if (const int result = WriteChunkInt32(stream, kTagVersion, kVersion)) return result;
  if (m_thumbnail) {
    tCMemFile png;
    // A picture that cannot be encoded is left out and the preset is still written; a failure to
    // write the encoded picture ends the writing.
    if (SaveImageToStream(&png, m_thumbnail.get(), tCString(u"PNG"), ImageSaveOptions()) == 0) {
      const int result = WriteChunkData(stream, kTagThumbnail, png.GetData(),
                                        static_cast<int>(png.GetLength()));
      if (result) return result;
    }
  }
  if (!tool) tool = CurrentTool();
  if (!tool) return kResultCreateFailed;
  // The name of the tool whose settings follow, so that they can reach no
  // other tool.
  const tCString name = CommandName(CTN3UIManager::CommandFromToolId(tool->GetToolId()));
  if (const int result = WriteChunkString(stream, kTagToolName, name)) return result;
  // Collected in memory first, because the chunk is written with its length.
  tCMemFile record;
  if (const int result = tool->WriteSettingsRecord(&record)) return result;
  return WriteChunkData(stream, kTagSettings, record.GetData(),
                        static_cast<int>(record.GetLength()));
}

int CTN3ToolPreset::Apply() {
  // After a header-only read the settings are fetched here, from the file the preset remembers.
  if (!m_settingsLoaded && m_file) {
    if (const int result = Read(m_file.get(), 0)) {
      Tell(result, kUnreadableString);
      return kResultCreateFailed;
    }
  }
  if (!m_settings) return kResultBadParameter;
  // Copied into strings of their own: CommandName returns a temporary, and a view of it would not
  // outlive the statement.
  const std::u16string current(CommandName(CurrentToolCommand()).View());
  const std::u16string own(CommandName(m_toolCommand).View());
  // Names are compared, not command numbers. The test for -1 is needed because an unknown tool's
  // empty name would equal another empty one.
  if (!SameNoCase(current, own) || m_toolCommand == -1) {
    Tell(kResultBadParameter, kOtherToolString);
    return 0;
  }
  CToolBase* tool = CurrentTool();
  if (!tool) return kResultCreateFailed;
  // The tool's own settings, to put back should it refuse the preset's: a
  // record it stops reading halfway would leave it half reset.
  tCMemFile kept;
  if (const int result = tool->WriteSettingsRecord(&kept)) return result;
  // Writing the record while loading, or an earlier Apply, left its position elsewhere.
  m_settings->SeekToStart();
  // The reset comes before the reading so that no old setting remains where the record sets
  // nothing. Putting back the kept settings takes the same steps.
  tool->ResetToDefaults();
  const int read = tool->ReadSettingsRecord(m_settings.get());
  if (read) {
    tool->ResetToDefaults();
    kept.SeekToStart();
    tool->ReadSettingsRecord(&kept);
    Tell(read, kUnreadableString);
  }
  if (!read) RecordApplied(tool);
  // Both notices go out after a refusal too, since the tool's settings were reset and refilled
  // either way.
  SendToBackdrop(kNoticeSettingsReplaced, nullptr, 0);
  SendToBackdrop(kNoticeSettingChanging, nullptr, 0);
  return read;
}

// Only while a script records: one that plays applies its presets itself.
void CTN3ToolPreset::RecordApplied(CToolBase* tool) {
  CTN3UIManager* ui = GetUIManager();
  CTN3ScriptControl* script = ui ? ui->GetScriptControl() : nullptr;
  if (!script || script->GetMode() != CTN3ScriptControl::kRecording) return;
  const int32_t toolId = tool->GetToolId();
  script->RecordToolPreset(static_cast<uint32_t>(toolId),
                           CommandName(CTN3UIManager::CommandFromToolId(toolId)), m_settings.get());
}

CToolBase* CTN3ToolPreset::CurrentTool() {
  CToolBase* tool = nullptr;
  // The result is not looked at: when nobody answers, the tool stays null, and the callers test
  // for that.
  QueryBackbone(kQueryCurrentTool, this, PayloadOf(&tool));
  return tool;
}

int32_t CTN3ToolPreset::CurrentToolCommand() {
  int32_t toolId = 0;
  // A failed query becomes -1, which CommandName turns into an empty name and Apply into a
  // refusal.
  if (QueryBackbone(kQueryToolId, this, PayloadOf(&toolId))) return -1;
  return CTN3UIManager::CommandFromToolId(toolId);
}
