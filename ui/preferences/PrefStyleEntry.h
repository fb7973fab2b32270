#pragma once
#include <cstdint>
#include <memory>
#include <vector>

#include "ui/preferences/PreferenceEntry.h"

class CTN2Button;
class CTN3ScrollBar;
class CTN3SwatchInfo;
class tCBasePath;
class tCString;

// The page of how the interface looks and sounds: sounds, pane
// transitions, textures, the tool-tip delay, the backdrop colour and the
// interface colour, with a list of named interface colours (styles) that
// copy their colour into the interface colour button. The built-in styles
// come with the program; the user's are kept in a style file (a swatch
// file) that only OK writes, or deletes when none are left.
class CTN3PrefStyleEntry : public CTN3PreferenceEntry {
 public:
  static constexpr int kPageId = 124950;
  static constexpr int kSoundsToggle = 124951;
  static constexpr int kTransitionsToggle = 124952;
  static constexpr int kTexturesToggle = 124953;
  // Taken out of the layout at build, with the space it takes.
  static constexpr int kDroppedId = 124954;
  static constexpr int kDroppedHeight = 34;
  static constexpr int kBackdropColourButton = 124956;
  static constexpr int kInterfaceColourButton = 124957;
  static constexpr int kToolTipSlider = 124959;
  static constexpr int kStyleMenuButton = 124960;
  static constexpr int kWhiteBackdropButton = 124961;
  static constexpr int kListView = 124965;
  static constexpr int kListContent = 124966;
  static constexpr int kListScrollBar = 124967;
  static constexpr int kSeparator = 124968;
  static constexpr int kStyleMenu = 124970;
  static constexpr int kUserStyleMenu = 124971;
  // A style row, its colour chip and its name.
  static constexpr int kRowId = 119030;
  static constexpr int kRowChip = 119031;
  static constexpr int kRowName = 119032;
  static constexpr int kRowNameOpacity = 160;
  // The style menu's items.
  static constexpr int kDefaultColourItem = static_cast<int>(3000000426u);
  static constexpr int kAddStyleItem = static_cast<int>(3000000427u);
  static constexpr int kPaintColourItem = static_cast<int>(3000000428u);
  static constexpr int kDeleteStylesItem = static_cast<int>(3000000429u);
  static constexpr int kStyleNamePrompt = static_cast<int>(3000000430u);
  static constexpr int kToolTipDelayLabel = static_cast<int>(3000000274u);
  static constexpr int kSecondsSuffix = static_cast<int>(3000000617u);
  static constexpr int kWhiteBackdropLabel = static_cast<int>(3000000612u);
  // The menu of a user style row names its style by this key.
  static constexpr int32_t kStyleIdKey = static_cast<int32_t>(0xB2DFA1A4u);
  // Textures laid over the colour buttons and the style chips.
  static constexpr int kButtonTexture = 130037;
  static constexpr int kChipTexture = 130040;
  static constexpr int kMenuButtonLook = 130050;
  static constexpr uint32_t kDefaultInterfaceColour = 0xFFD3FF4Cu;
  // The style file's name and its folder, below the program folder for
  // the built-in styles and below the settings folder for the user's.
  static constexpr int kStyleFileString = 209;
  static constexpr int kStyleFolderString = 229;
  // A press held longer than this opens the floating colour picker.
  static constexpr uint32_t kHoldMilliseconds = 500;

  static constexpr uint32_t kMessageTextures = 0xFF00110Bu;
  static constexpr uint32_t kMessageBackdropColour = 0xFF00110Cu;
  static constexpr uint32_t kMessageInterfaceColour = 0xFF001109u;
  static constexpr uint32_t kMessagePaintColour = 0xFF000014u;
  static constexpr uint32_t kMessagePromptReply = 0xFF00104Eu;
  static constexpr uint32_t kMessageColourChosen = 0xFF0010F8u;
  static constexpr uint32_t kMessageItemColour = 0xFF001135u;
  static constexpr uint32_t kMessageMenuChoice = 0xFF00110Du;
  static constexpr uint32_t kShowStringPrompt = 0xB2DFA160u;
  static constexpr uint32_t kShowPreciseColourForItem = 0xB2DFA167u;
  static constexpr uint32_t kTriggerFloatingColour = 0xB2DFA171u;

  CTN3PrefStyleEntry();
  ~CTN3PrefStyleEntry() override;

  int BuildControls() override;
  int LoadSettings() override;
  int StoreSettings() override;
  int FilterMessage(uint32_t code, tCCmdTarget* sender, int64_t payload, int set) override;
  int OnButtonDown(CTN2Control* control, int64_t payload) override;
  int OnButtonClick(CTN2Control* control, int64_t payload) override;
  int OnRightClick(CTN2Control* control, int64_t payload) override;
  int SetInterfaceColour(uint32_t colour) override;

  // The row of the style id, built-in rows first; null when none.
  CTN2Button* FindStyleRow(int styleId, int* isBuiltIn) const;
  int FillStyleRow(const CTN3SwatchInfo& style, CTN2Button* row);
  // 24 when the row cannot be made.
  int AddStyleRow(const CTN3SwatchInfo& style, int builtIn);
  int LayoutStyleRows(int update);
  int DeleteUserStyles(int update);
  int DeleteUserStyle(int styleId, int update);
  int ReloadStyles(int update);
  // With a name adds a user style of the interface colour button's colour;
  // without one asks for the name first.
  int AddUserStyle(const tCString* name);

  // The folder of the built-in or the user's style file and the file.
  static int GetStyleFile(int builtIn, tCBasePath* file, tCBasePath* folder);

  int GetBuiltInStyleCount() const { return static_cast<int>(m_builtInRows.size()); }
  int GetUserStyleCount() const { return static_cast<int>(m_userRows.size()); }
  CTN2Button* GetUserRow(int index) const { return m_userRows[index].get(); }
  CTN2Button* GetBuiltInRow(int index) const { return m_builtInRows[index].get(); }
  uint32_t GetButtonColour(int buttonId) const;
  void SetButtonColour(int buttonId, uint32_t colour, int present);
  // The style menu's disabled items: the delete item without user styles.
  std::vector<int> DisabledStyleMenuItems() const;

 private:
  void BuildToggles();
  void BuildColourButtons();
  int BuildStyleList();
  void DropPlaceholder();
  void ReadStyleFile(int builtIn);
  void WriteUserStyles();
  void StoreToggles();
  void StoreColour(int buttonId, uint32_t code, int toInterface);
  int OnStyleMenuChoice(int item);
  void ShowStyleMenu();
  void ShowUserStyleMenu(int styleId);
  int TrackColourHold(CTN2Control* button);

  int32_t m_selectedColourControl = -1;
  std::unique_ptr<CTN3ScrollBar> m_scrollBar;
  CWidget* m_listView = nullptr;
  CWidget* m_listContent = nullptr;
  std::vector<std::unique_ptr<CTN2Button>> m_builtInRows;
  std::vector<std::unique_ptr<CTN2Button>> m_userRows;
};
