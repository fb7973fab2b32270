#pragma once
#include <cstdint>
#include <memory>
#include <vector>

#include "framework/base/WideString.h"
#include "ui/kit/Button.h"
#include "ui/kit/ControlPane.h"

class CTN3PackageFile;
class CTN3ScrollBar;
class CWidget;

// The dialog that shows one package file before it is installed: its
// preview, name, author and description, and its groups with their files,
// each with a tick box, the groups collapsible. OK installs what is ticked
// and the list turns into the report of what was written, line by line;
// once done, OK closes and Cancel saves the report as text. The pane owns
// the package it read. UI thread only.
class CTN3PackageInstaller : public CTN3ControlPane {
 public:
  static constexpr int kPaneId = 129000;
  static constexpr int kPreviewId = 129010;
  static constexpr int kInformationId = 129015;
  static constexpr int kNameId = 129016;
  static constexpr int kAuthorId = 129017;
  static constexpr int kDescriptionBoxId = 129020;
  static constexpr int kDescriptionId = 129021;
  static constexpr int kStatusBoxId = 129025;
  static constexpr int kStatusId = 129026;
  static constexpr int kListAreaId = 129030;
  static constexpr int kListViewId = 129031;
  static constexpr int kRowContainerId = 129032;
  static constexpr int kScrollBarId = 129033;
  static constexpr int kHeaderRowId = 129040;
  static constexpr int kHeaderTitleId = 129041;
  static constexpr int kArrowId = 129042;
  static constexpr int kHeaderTickId = 129043;
  static constexpr int kItemRowId = 129050;
  static constexpr int kItemNameId = 129051;
  static constexpr int kItemTickId = 129052;
  static constexpr int kReportRowId = 129055;
  static constexpr int kReportTextId = 129056;
  static constexpr int kTickMarkId = 129060;
  static constexpr int kHiddenInLayoutId = 129311;
  static constexpr int kMinimumBodyHeight = 300;

  static constexpr int kUntitledString = static_cast<int>(0xB2D06012u);
  static constexpr int kInstallLabelString = static_cast<int>(0xB2D06034u);
  static constexpr int kAuthorString = static_cast<int>(0xB2D06035u);
  static constexpr int kCountString = static_cast<int>(0xB2D06036u);
  static constexpr int kInstallingString = static_cast<int>(0xB2D06037u);
  static constexpr int kNothingTickedString = static_cast<int>(0xB2D06038u);
  static constexpr int kFinishedString = static_cast<int>(0xB2D06039u);
  static constexpr int kSaveReportString = static_cast<int>(0xB2D0603Au);
  static constexpr int kInstallFailedString = static_cast<int>(0xB2D0603Bu);
  static constexpr int kGroupLineString = static_cast<int>(0xB2D0603Cu);
  static constexpr int kFileLineString = static_cast<int>(0xB2D0603Du);
  static constexpr int kUnreadableString = static_cast<int>(0xB2D0603Eu);
  static constexpr int kDoneString = static_cast<int>(0xB2D0604Au);
  static constexpr int kFileFailedString = static_cast<int>(0xB2D05EEFu);
  static constexpr uint32_t kReportKind = 0xFF004116u;
  static constexpr uint32_t kYesNoCommand = 0xB2DFA164u;
  static constexpr uint32_t kMessageSound = 0xFF00001Fu;
  static constexpr uint32_t kMessageQuestionAnswered = 0xFF001115u;

  // The state: a new pane, the package shown, installing, installed.
  enum { kStateNew = -1, kStateChoosing = 0, kStateInstalling = 1, kStateInstalled = 2 };
  // Row user values.
  enum { kValueIsHeader = 0, kValueGroup = 1, kValueItem = 2, kValueCollapsed = 3, kValueTicked = 4 };

  CTN3PackageInstaller();
  ~CTN3PackageInstaller() override;

  // The first payload is the address of the package file's reference. A
  // file that cannot be read is reported and the pane stays closed (2).
  int Refresh(int transition, int redraw, int64_t first, int64_t second) override;
  int BuildControls(int64_t first, int64_t second) override;
  int OnControlEvent(uint32_t code, tCCmdTarget* sender, int64_t payload, int set) override;
  int OnControlClicked(CTN2Control* control, int64_t payload) override;
  int OnBodyResized() override;
  int OnTintChanged(uint32_t colour) override;
  int Accept(int buttonId) override;
  int DestroyWidgets() override;

  void BuildContentsList(int repaint);
  void LayoutRows(int first, int repaint);
  void SetGroupExpanded(int group, int expanded, int repaint);
  // 6 for a group out of range.
  int ToggleTicks(int group, int item, int repaint);
  void UpdateStatusText(int repaint);

  int StartInstall();
  // 0; 24 when the row cannot be made, 22 when it has no text; the code of
  // a failed insertion.
  int AddReportRow(int code, tCCmdTarget* object, int repaint);
  int FinishInstall(int value);
  int SaveReport();

  int GetState() const { return m_state; }
  CTN3PackageFile* GetPackage() const { return m_package.get(); }
  int GetRowCount() const { return static_cast<int>(m_rows.size()); }
  CWidget* GetRow(int index) const;
  CTN2Button* GetRowButton(int index) const;
  CTN2Button* GetTickButton(int index) const;
  CWidget* GetRowContainer() const { return m_rowContainer; }
  CWidget* GetListView() const { return m_listView; }
  CTN3ScrollBar* GetScrollBar() const { return m_scrollBar; }
  tCString GetStatusText() const;
  // The report's lines in the order shown.
  std::vector<tCString> GetReportLines() const;

 private:
  // A row of the contents list and the buttons bound to it, which go
  // before the row's widget.
  struct SRow {
    CWidget* widget = nullptr;
    std::unique_ptr<CTN2Button> rowButton;
    std::unique_ptr<CTN2Button> tickButton;
  };
  CWidget* Find(int id) const;
  void DeleteRows();
  int RowOf(const CTN2Control* control) const;
  void SetTickMark(CWidget* row, int ticked);
  void PresentNow();
  // The list area from its top to the bottom of the body.
  void FitListArea();
  int CountTickedItems() const;
  // OK is offered while a file is ticked.
  void UpdateOkButton();
  void EnableButtons(int enabled);

  int m_state = kStateNew;
  std::unique_ptr<CTN3PackageFile> m_package;
  CWidget* m_listView = nullptr;
  CWidget* m_rowContainer = nullptr;
  CTN3ScrollBar* m_scrollBar = nullptr;
  std::vector<std::unique_ptr<SRow>> m_rows;
  CWidget* m_statusText = nullptr;
  tCString m_countTail;
  int m_installedCount = 0;
  int m_listTop = 0;
};
