#pragma once
#include <cstdint>
#include <memory>

#include "framework/base/CmdTarget.h"
#include "framework/base/WideString.h"

class CImage;
class CToolBase;
class tCFRef;
class tCMemFile;
class tCStream;

// One saved state of a painting tool, one file each: a signature, the
// format version, a small picture of a stroke, the tool's name and the
// tool's complete settings record as the tool writes it. The record is
// handed back to the tool whole; the preset never looks inside it. A
// preset is not shared: whoever reads one owns and deletes it.
class CTN3ToolPreset : public tCCmdTarget {
 public:
  static constexpr int kTagSignature = 1;
  static constexpr int kTagVersion = 2;
  static constexpr int kTagThumbnail = 3;
  static constexpr int kTagToolName = 4;
  static constexpr int kTagSettings = 5;
  static constexpr int kVersion = 2;
  static constexpr const char16_t* kSignature = u"Tintora3ToolPreset";
  // Far above a preset's settings and its small picture: a file larger
  // than this is no preset.
  static constexpr int64_t kMostFileBytes = 8 << 20;
  // Shown when a preset cannot be applied to the current tool.
  static constexpr int kOtherToolString = static_cast<int>(3000000222u);
  static constexpr int kUnreadableString = static_cast<int>(3000000236u);
  static constexpr uint32_t kQueryToolId = 0xFF000034u;
  static constexpr uint32_t kQueryCurrentTool = 0xFF0010E9u;
  static constexpr uint32_t kNoticeSettingsReplaced = 0xFF0010EAu;
  static constexpr uint32_t kNoticeSettingChanging = 0xFF0010F9u;

  CTN3ToolPreset();
  ~CTN3ToolPreset() override;

  // 1 when the stream starts with a preset's signature chunk; the stream
  // is rewound either way.
  static int IsToolPresetStream(tCStream* stream);
  // 0 for a null reference or a file that cannot be opened.
  static int IsToolPresetFile(const tCFRef* file);
  // The tool command a stored tool name stands for, earlier names
  // included; -1 for none.
  static int32_t CommandOfToolName(const tCString& name);

  // 24 when the copy cannot be made.
  int SetFile(const tCFRef* file);
  tCString GetPath() const;
  // The file's name without folder and extension: the preset's name.
  tCString GetName() const;
  // A 32-bit copy of the image; null leaves none. 24 when the copy cannot
  // be made (the preset then has none).
  int SetThumbnail(CImage* image);
  CImage* GetThumbnail() const { return m_thumbnail.get(); }

  // Reads the file; headerOnly skips the settings (for lists: thumbnail
  // and tool). 6 for a null file, the opening error, else ReadStream's.
  int Read(const tCFRef* file, int headerOnly);
  // The same from an open stream at its start: 6 for a wrong signature
  // chunk or version, 16 for a truncated or oversized chunk, 24 when
  // memory cannot be had. What was read before a failure stays.
  int ReadStream(tCStream* stream, int headerOnly);
  // Writes the preset for the tool, or for the current tool when null; the
  // name in the file is that of the tool whose settings it holds. 6 for a
  // null stream, 24 without a tool, else the stream's failure.
  int Write(tCStream* stream, CToolBase* tool);
  // Applies the settings to the current tool, which must be the preset's.
  // The tool's own settings are kept first and put back when it refuses
  // the preset's. 24 when the file cannot be read or there is no tool; 6
  // without settings; 0 when the preset belongs to another tool (the user
  // is told); the tool's own refusal otherwise. An applied preset is
  // recorded while a script records.
  int Apply();

  int IsSettingsLoaded() const { return m_settingsLoaded; }
  tCMemFile* GetSettingsData() const { return m_settings.get(); }
  int32_t GetToolCommand() const { return m_toolCommand; }

 private:
  int ReadThumbnail(tCStream* stream, int64_t size);
  int ReadSettings(tCStream* stream, int64_t size);
  // The current tool, or null.
  CToolBase* CurrentTool();
  int32_t CurrentToolCommand();
  // The applied preset as a command event of a recording.
  void RecordApplied(CToolBase* tool);

  int m_settingsLoaded = 0;
  std::unique_ptr<tCMemFile> m_settings;
  std::unique_ptr<CImage> m_thumbnail;
  std::unique_ptr<tCFRef> m_file;
  int32_t m_toolCommand = 0;
};
