#pragma once
#include <cstdint>
#include <memory>
#include <vector>

#include "framework/app/Timer.h"
#include "framework/base/Geometry.h"
#include "ui/manager/UIBaseObject.h"

class CTN3Pane;
class CTN3Pod;
class CWidget;
class tCStream;

// The pods in three corners of the main window: it makes them, lays each
// corner out along the window's edges, hides a pod while its pane stands
// in its place, keeps the pods the user removed (across runs, in the
// settings file), hides the pods a stroke passes over while it lasts, and
// hands the application's news to the pods that show state. It also
// places the corner panes that take a pod's place. UI thread only.
class CTN3PodManager : public CTN3UIBaseObject {
 public:
  // The group codes, ORed together where a set of groups is taken.
  static constexpr int kTopLeft = 1;
  static constexpr int kBottomLeft = 2;
  static constexpr int kBottomRight = 4;
  static constexpr int kAllGroups = 7;

  static constexpr int kContainerId = 109000;
  static constexpr int kStencilPod = 109020;
  static constexpr int kStickerPod = 109021;
  static constexpr int kSettingsPod = 109022;
  static constexpr int kPresetsPod = 109023;
  static constexpr int kToolPod = 109025;
  static constexpr int kLayerPod = 109030;
  static constexpr int kTracePod = 109032;
  static constexpr int kRefsPod = 109034;
  static constexpr int kSwatchPod = 109035;
  static constexpr int kColourPod = 109036;
  static constexpr int kMenuPod = 109040;
  static constexpr int kGlassPod = 109045;

  // The corner panes.
  static constexpr int kMenuBarPane = 109100;
  static constexpr int kToolPickerPane = 109200;
  static constexpr int kColourPickerPane = 122300;

  // The settings file's chunk of removed pods: a chunk stream of one
  // {tag 0, int32 pod id} chunk per pod.
  static constexpr int kRemovedPodsTag = static_cast<int>(0xFF003F94u);
  // The detail of a removed-pods chunk that cannot be read.
  static constexpr int kRemovedPodsFailureString = static_cast<int>(3000000226u);
  // The room the colour picker's pane leaves to the pods beside it.
  static constexpr int kColourPickerAllowance = 60;
  static constexpr int kMargin = 10;

  CTN3PodManager();
  ~CTN3PodManager() override;

  // Finds the container (child 109000 of the root), reads the removed
  // pods, makes every pod, lays out and applies the remembered panel
  // states: 0; 24 without container; the first pod's failure (the pods
  // made before it stay).
  int Init(CWidget* root);
  // Makes one pod from the widget resource of its id and appends it to its
  // group: 6 without container or for another group code, 24 when the
  // widget, its binding or the append fails.
  int CreatePod(int podId, int group, int iconId, int second);
  CTN3Pod* FindPod(int podId) const;
  // 1, 2 or 4; -1 when no group holds it.
  int GetPodGroup(const CTN3Pod* pod) const;
  CWidget* GetContainer() const { return m_container; }

  // Removed pods (PodRemoval.cpp).
  int IsPodRemoved(int podId) const;
  int SetPodRemoved(int podId, int remove, int updateNow);
  int TogglePodRemoved(int podId, int updateNow);
  const std::vector<int32_t>& GetRemovedPods() const { return m_removed; }
  // Appends the ids of the chunk stream, from its position to its end; an
  // id is kept once and only when it is a pod's. 0, or the failure that
  // ended the reading (the ids before it stay).
  int ReadRemovedPods(tCStream* stream);
  // The chunk, when a pod is removed; nothing otherwise. 0 or the failure.
  int WriteRemovedPods(tCStream* stream) const;

  // Layout (PodLayout.cpp).
  int LayoutGroups(int groups);
  int LayoutAll() { return LayoutGroups(kAllGroups); }
  // The room the pod, or the corner pane standing in its place, takes.
  tCPoint GetPodExtent(int podId) const;
  int PlaceCornerPanes(int groups, int updateNow);
  // The container measured anew and every corner laid out again, once the
  // main window has given the backdrop its size. 0.
  int FitToContainer();
  // The pod standing for the pane; -1 for none.
  static int PodIdForPane(int paneId);
  // The pane the pod stands for; -1 for none.
  static int PaneIdForPod(int podId);
  // Whether the id is one of the pods'.
  static bool IsPodId(int podId);

  // Corner panes (PodPanes.cpp).
  int TogglePane(int paneId, int transition);
  int IsPaneShown(int paneId) const;
  int RetractAllPanes();

  int SetPodTint(uint32_t colour, int updateNow);
  // Strokes (PodStrokeHide.cpp).
  int BeginStrokeHide();
  int HidePodsAt(tCPoint point);
  int EndStrokeHide();

  // Pointer input on pods (PodClicks.cpp): the press (0, 2 when taken, or
  // a failure), the click, the context action and one pointer phase.
  int OnPodPressed(CTN3Pod* pod);
  int OnPodClicked(CTN3Pod* pod);
  int OnPodContextClick(CTN3Pod* pod);
  int OnPodPointer(CTN3Pod* pod, const int32_t* record);

  // Its messages, and its commands sent as messages of their ids.
  int OnMessage(uint32_t code, tCCmdTarget* sender, int64_t payload, int set) override;

  // Updates the screen at once from the container.
  void UpdateScreen() const;

 private:
  struct SHideData {
    CTN3Pod* pod;
    tCRect frame;
  };
  // A press on a pod that comes as pointer phases, one event at a time:
  // the tool pod's size drag and the long press of the others.
  struct SPointerPress {
    CTimer timer;
    float size = 0.0f;
    tCPoint last;
    bool dragging = false;
  };
  // The pods of the colour picker's side and how far its opening moved
  // them, taken back by its closing whatever the panel scale did meanwhile.
  struct SColourPickerShift {
    int active = 0;
    int dx = 0;
    int dy = 0;
  };

  // The chunk of the settings file read at start-up.
  void ReadStoredRemovedPods();
  // The command of that id: its result; -1 for an id that is none of its.
  int RunCommand(uint32_t command);
  std::vector<CTN3Pod*>& Group(int group);
  const std::vector<CTN3Pod*>* GroupOf(int group) const;
  void LayoutCorner(int group, int& firstWidth);
  void LayoutTopLeft();
  CTN3Pane* FindCornerPane(int paneId) const;
  CTN3Pane* FindOrCreatePane(int paneId);
  // The pod's context menu, its choice coming back to the manager: 0.
  int ShowPodMenu(CTN3Pod* pod, int menuId);
  // 0xFF001126 and 0xFF001118 (PodPanes.cpp).
  int OnPaneOpening(CTN3Pane* pane, int closing);
  int OnPaneDocked(CTN3Pane* pane);
  void MoveColourPickerNeighbours(int dx, int dy);
  void ApplyPanelStates();
  // Shows or hides the glass by the current tool; lays the corner out when
  // it changed.
  void CheckGlass(int updateNow);
  void ShowGlass(int shown, int updateNow);
  int RefreshLayerPod(int layer);
  int HandleDisplayMessage(uint32_t code, int64_t payload, int set);
  int ShowPane(int paneId);

  CWidget* m_container = nullptr;
  // Owned; a null entry is the corner's break.
  std::vector<CTN3Pod*> m_bottomLeft;
  std::vector<CTN3Pod*> m_bottomRight;
  std::vector<CTN3Pod*> m_topLeft;
  std::vector<int32_t> m_removed;
  std::vector<SHideData> m_hideList;
  std::vector<CTN3Pod*> m_strokeHidden;
  SColourPickerShift m_colourShift;
  SPointerPress m_pointerPress;
};
