#pragma once
#include <cstdint>

#include "paint/textlayer/TextStyle.h"
#include "tools/base/ToolBase.h"

class CRichTextFontList;
class CToolProperty;

// The tool's style is the record it exchanges with the edited text.
using STextToolStyle = STextStyle;

// The text tool. It paints nothing: a press makes or picks a text layer on
// the canvas, which does the typing. The tool holds the style new text
// takes, shows it as properties, passes every change of them on to the
// text being edited, takes over the style the editor reports at its caret,
// and keeps the style in its settings block. UI thread only.
class CTextTool : public CToolBase {
 public:
  static constexpr int kToolId = tool_id::kText;
  static constexpr int kBoldId = static_cast<int>(0xB2D05E51u);
  static constexpr int kUnderlineId = static_cast<int>(0xB2D05E52u);
  static constexpr int kItalicId = static_cast<int>(0xB2D05E53u);
  static constexpr int kFontId = static_cast<int>(0xB2D05E54u);
  static constexpr int kFontSizeId = static_cast<int>(0xB2D05E55u);
  static constexpr int kAlignmentId = static_cast<int>(0xB2D05E56u);
  // The text-style messages, through the backbone to the edited text.
  static constexpr uint32_t kMessageBold = 0xFF0010C8u;
  static constexpr uint32_t kMessageUnderline = 0xFF0010C9u;
  static constexpr uint32_t kMessageItalic = 0xFF0010CAu;
  static constexpr uint32_t kMessageFontSize = 0xFF0010CBu;
  static constexpr uint32_t kMessageColour = 0xFF0010CCu;
  static constexpr uint32_t kMessageMetallic = 0xFF0010CDu;
  static constexpr uint32_t kMessageFont = 0xFF0010CEu;
  static constexpr uint32_t kMessageAlignment = 0xFF0010CFu;
  static constexpr uint32_t kMessageWholeStyle = 0xFF0010D0u;
  static constexpr uint32_t kMessageEditorStyle = 0xFF0010D1u;
  // The application's current colour and metallic value.
  static constexpr uint32_t kNoticeColour = 0xF1000002u;
  static constexpr uint32_t kMessageMetallicValue = 0xFF001067u;
  // The settings block's chunks.
  static constexpr uint32_t kTagBold = 0xFF003F01u;
  static constexpr uint32_t kTagUnderline = 0xFF003F02u;
  static constexpr uint32_t kTagItalic = 0xFF003F03u;
  static constexpr uint32_t kTagFontSize = 0xFF003F04u;
  static constexpr uint32_t kTagFace = 0xFF003F05u;
  static constexpr uint32_t kTagFacePadding = 0xFF003F06u;
  static constexpr uint32_t kTagAttributes = 0xFF003F07u;
  static constexpr uint32_t kTagAlignment = 0xFF003F08u;
  // The installed faces for the pane's choice, and the alignment choice.
  static constexpr int kFaceListId = 50150;
  static constexpr int kFaceImageListId = 50155;
  static constexpr int kAlignmentListId = 50160;
  static constexpr int kAlignmentImageListId = 50165;
  static constexpr float kMinFontSize = 4.0f;
  static constexpr float kMaxFontSize = 1000.0f;
  static constexpr float kDefaultFontSize = 24.0f;
  static constexpr int kMaxFaceCharacters = 255;
  static constexpr int kLastAlignment = 3;

  CTextTool();
  ~CTextTool() override = default;

  // The installed fonts the font property indexes; not owned, null for none.
  void SetFontList(CRichTextFontList* fonts) { m_fonts = fonts; }

  int ResetToDefaults() override;
  float GetNibSize(float pressure) override;
  int OnToolMessage(uint32_t code, tCCmdTarget* sender, int64_t payload, int set) override;
  int WriteSettings(tCStream* stream) override;
  int ReadSettings(tCStream* stream, int length) override;
  int RebuildTables() override { return 0; }
  float GetMinNibSize() override { return 2.5f; }
  float GetMaxNibSize() override { return 75.0f; }
  float GetDabSpacing(float nibSize) override { return nibSize / 8.0f + 1.6f; }
  int ComputeDab(CPaintCell*, int, const float[2], float, int) override { return 0; }
  int ListProperties(tCArray<CToolProperty*>* list) override;
  int SetProperty(int id, float value) override;
  float GetProperty(int id) override;

  // One chunk of the settings block: 0 or the failing read.
  int ReadSettingChunk(tCStream* stream, uint32_t tag, int64_t length);
  // The installed fonts and the pane's face list brought up to date: 0, 5
  // without the face list, or the failure.
  int RefreshFontList();

  const STextToolStyle& GetStyle() const { return style; }

 private:
  void ResetTextStyle();
  // What a record or a script gave is brought into the tool's ranges.
  void KeepStyleInRange();
  void ApplyEditorStyle(const STextToolStyle& reported);
  int FontCount() const;
  int SendProperty(int id, float value);

  int applyingStyle = 0;
  STextToolStyle style;
  CRichTextFontList* m_fonts = nullptr;
};
