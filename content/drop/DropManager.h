#pragma once
#include <cstdint>
#include <vector>

#include "framework/base/Array.h"
#include "framework/base/FileRef.h"
#include "framework/base/WideString.h"
#include "ui/manager/UIBaseObject.h"

class CTN3DropManagerEvent;
class CTN3Pane;
class CWidget;

// Hands the files dropped on any of the program's windows, and those named
// on the command line, to the first registered pane that takes them, else
// opens them by their kind.
class CTN3DropManager : public CTN3UIBaseObject {
 public:
  // Offered to each target pane in turn (payload: the address of a
  // CTN3DropManagerEvent, set 1).
  static constexpr uint32_t kMessageFilesDropped = 0xFF001147u;

  ~CTN3DropManager() override = default;

  int Init() { return 0; }

  // The panes are not owned; a pane removes itself before it goes. 6 for
  // null; 0 otherwise, also for a pane added twice (it is listed once) or
  // one that is not listed.
  int AddTarget(CTN3Pane* pane);
  int RemoveTarget(CTN3Pane* pane);
  int GetTargetCount() const { return static_cast<int>(m_targets.size()); }

  // The paths become file references; a folder, a pipe, a device or a
  // file that cannot be read is left out, and those left out are named in
  // one failure box for the whole drop. The drop, even of no file at all,
  // goes to the target panes in the order they registered until one takes
  // it, else the files are opened. 6 for a null list, else 0 whatever
  // became of the files.
  int DropFiles(const tCArray<tCString>* paths);
  int OpenDroppedFiles(const tCArray<tCString>& paths) { return DropFiles(&paths); }

 private:
  // The widget under the pointer: of the first other window it lies over,
  // else the one the main window's backdrop tracks.
  static CWidget* FindWidgetUnderPointer();
  void OfferToTargets(CTN3DropManagerEvent& event);
  // What no pane took opens by its kind.
  void OpenFiles(const tCArray<tCFRef>& files);

  std::vector<CTN3Pane*> m_targets;
  // Offers under way, one inside another: a pane that leaves meanwhile
  // leaves a null entry until the outermost one ends.
  int m_offerDepth = 0;
};
