// The commands of menus and shortcut keys, which take no parameter: one row
// each, with the action that runs it and the message, pane, command or value
// it uses. Most send one message, open a pane, or run a command with a
// parameter they work out (the layer, the tool, a stepped size), which then
// records itself; the others end by the common path and are recorded by
// name. The worked cases are the small functions before the table.
#include "ui/manager/PlainCommands.h"

#include <algorithm>
#include <cmath>

#include "document/project/ProjectInfo.h"
#include "framework/app/AppBase.h"
#include "framework/base/FileRef.h"
#include "framework/base/Result.h"
#include "framework/widgets/Backdrop.h"
#include "paint/layers/LayerMessages.h"
#include "tools/base/ToolBase.h"
#include "tools/base/ToolProperty.h"
#include "ui/manager/InterfaceManagers.h"
#include "ui/manager/PanelState.h"
#include "ui/manager/SwatchCommands.h"
#include "ui/manager/UIManager.h"
// Only the pod manager's class: its commands reach it through its messages.
#include "ui/pods/PodManager.h"

namespace {

using namespace layer_message;

constexpr int kPasteFailedString = static_cast<int>(3000001250u);

// How a command ends: with the result of what it called, or by the common
// path, which records a command that kept no failure.
enum class Ending { kReturns, kCommon };

enum PlainFlags : int {
  kToBackdrop = 1,
  kNullSender = 2,
  kRequesterSends = 4,
  // The message's result is the command's.
  kKeepResult = 8,
  // The current layer is the payload.
  kCurrentLayerPayload = 16,
  // Panes: toggled. Panes and commands re-issued: replying to nobody or to
  // this manager, rather than to the requester.
  kToggle = 32,
  kNoRequester = 64,
  kManagerRequests = 128,
};

struct SPlainRow;
using PlainAction = int (*)(const SPlainCall&, const SPlainRow&);

struct SPlainRow {
  uint32_t command;
  PlainAction action;
  Ending ending;
  // The message, or the command re-issued.
  uint32_t code = 0;
  // The payload, parameter or step.
  int64_t value = 0;
  int pane = 0;
  int flags = 0;
  float real = 0.0f;
};

constexpr int kPressureProperty = CToolProperty::kMousePressureId;
constexpr uint32_t kToolSelect = 0xB2DFA155u;
constexpr uint32_t kSetSpecificToolSize = 0xB2DFA156u;
constexpr uint32_t kSetSpecificToolPressure = 0xB2DFA157u;
constexpr uint32_t kCanvasSetZoomLevel = 0xB2DFA159u;
constexpr uint32_t kColourPickerSetMode = 0xB2DFA16Du;
constexpr uint32_t kSetClearCanvas = 0xB2DFA162u;
constexpr uint32_t kMessageToolPickerRefresh = 0xFF001045u;
constexpr uint32_t kMessageViewChange = 0xFF001087u;
constexpr uint32_t kMessageOverlayHidden = 0xFF00111Eu;
constexpr uint32_t kMessageViewZoom = 0xFF001054u;
constexpr uint32_t kMessageViewRotation = 0xFF001055u;
constexpr uint32_t kMessageViewOffset = 0xFF003023u;
constexpr uint32_t kQueryPainting = 0xFF000005u;
constexpr uint32_t kQueryCurrentTool = 0xFF0010E9u;
constexpr uint32_t kQueryCurrentColour = 0xFF000014u;
constexpr uint32_t kMessageRepeatFilter = 0xFF0010C0u;
constexpr uint32_t kQueryLastFilter = 0xFF001105u;

// The current layer as the layer stack answers it; -1 unanswered.
int32_t CurrentLayer(const SPlainCall& call) {
  int32_t layer = -1;
  call.ui.QueryBackbone(kCurrentLayer, &call.ui, PayloadOf(&layer));
  return layer;
}

// The layer of the layer menu whose choice is being carried out, else the
// current one.
int32_t ContextLayer(const SPlainCall& call) {
  int64_t value = 0;
  if (call.ui.FindMenuChoiceData(CTN3UIManager::kLayerMenuKey, value))
    return static_cast<int32_t>(value);
  return CurrentLayer(call);
}

tCCmdTarget* Sender(const SPlainCall& call, int flags) {
  if (flags & kNullSender) return nullptr;
  return flags & kRequesterSends ? call.requester : &call.ui;
}

tCCmdTarget* Requester(const SPlainCall& call, int flags) {
  if (flags & kNoRequester) return nullptr;
  return flags & kManagerRequests ? &call.ui : call.requester;
}

int Send(const SPlainCall& call, uint32_t code, int64_t payload, int flags) {
  tCCmdTarget* sender = Sender(call, flags);
  return flags & kToBackdrop ? call.ui.SendToBackdrop(code, sender, payload)
                             : call.ui.SendToBackbone(code, sender, payload);
}

int Reissue(const SPlainCall& call, const SPlainRow& row, const CommandParameter& parameter) {
  return call.ui.ExecuteParamCommand(row.code, parameter, Requester(call, row.flags));
}

// Actions.

int SendMessage(const SPlainCall& call, const SPlainRow& row) {
  const int64_t payload = row.flags & kCurrentLayerPayload ? CurrentLayer(call) : row.value;
  const int result = Send(call, row.code, payload, row.flags);
  return row.flags & kKeepResult || row.ending == Ending::kReturns ? result : 0;
}

// Refused quietly, as where its menu item is greyed: what is refused is
// not recorded.
int SendUnlessRefused(const SPlainCall& call, const SPlainRow& row) {
  if (Send(call, row.code, row.value, row.flags)) return 0;
  call.ui.RecordPlainCommand(call.id);
  return 0;
}

// A paste that fails, on a clipboard that does not open or a picture that
// cannot be read, is shown as the paste's own failure; an empty clipboard
// pastes nothing quietly.
int PasteFromClipboard(const SPlainCall& call, const SPlainRow& row) {
  return Send(call, row.code, row.value, row.flags) ? kPasteFailedString : 0;
}

// The manager the command works through is not built yet: nothing is done,
// and the caller is told so.
int ManagerAbsent(const SPlainCall&, const SPlainRow&) { return kResultNotImplemented; }

int ReferenceVisibility(const SPlainCall& call, const SPlainRow& row) {
  return call.ui.SetReferenceVisibility(static_cast<int>(row.value));
}

// The pods' and corner panes' commands are the pod manager's, which takes
// them as messages of their ids; nothing without it.
int PodCommand(const SPlainCall& call, const SPlainRow&) {
  tCCmdTarget* pods = call.ui.GetPodManager();
  return pods ? pods->OnMessage(call.id, call.requester, 0, 1) : 0;
}

int CidWithValue(const SPlainCall& call, const SPlainRow& row) {
  return Reissue(call, row, CommandParameter::Integer(row.value));
}

// The layer is handed on as it is: the layer command decides what an index
// beyond the stack does.
int CidWithContextLayer(const SPlainCall& call, const SPlainRow& row) {
  return Reissue(call, row, CommandParameter::Integer(ContextLayer(call) + row.value));
}

int CidWithCurrentLayer(const SPlainCall& call, const SPlainRow& row) {
  return Reissue(call, row, CommandParameter::Integer(CurrentLayer(call)));
}

int CidWithMenuGroup(const SPlainCall& call, const SPlainRow& row) {
  int64_t group = 0;
  if (!call.ui.FindMenuChoiceData(CTN3UIManager::kGroupMenuKey, group)) group = 0;
  return Reissue(call, row, CommandParameter::Integer(static_cast<int32_t>(group)));
}

int CidWithReal(const SPlainCall& call, const SPlainRow& row) {
  return Reissue(call, row, CommandParameter::Real(row.real));
}

int CidWithFlag(const SPlainCall& call, const SPlainRow& row) {
  int32_t flag = static_cast<int32_t>(row.value);
  return Reissue(call, row, CommandParameter::Record(&flag));
}

// An empty file reference: the user chooses the file.
int CidWithNoFile(const SPlainCall& call, const SPlainRow& row) {
  tCFRef none;
  return Reissue(call, row, CommandParameter::Record(&none));
}

int SelectTool(const SPlainCall& call, const SPlainRow&) {
  const int tool = CTN3UIManager::ToolIdFromCommand(static_cast<int32_t>(call.id));
  if (tool < 0) return kResultBadParameter;
  return call.ui.ExecuteParamCommand(kToolSelect, CommandParameter::Integer(tool), call.requester);
}

int SelectPickerMode(const SPlainCall& call, const SPlainRow&) {
  const int mode = CTN3UIManager::PickerModeFromCommand(static_cast<int32_t>(call.id));
  return call.ui.ExecuteParamCommand(kColourPickerSetMode, CommandParameter::Integer(mode),
                                     call.requester);
}

// Only an answered query is stepped: a tool that did not answer keeps its
// size, rather than one worked out from the query's preset.
int StepToolSize(const SPlainCall& call, const SPlainRow& row) {
  float size = NAN;
  if (const int result = call.ui.QueryBackbone(CToolBase::kMessageSize, &call.ui, PayloadOf(&size)))
    return result;
  if (!std::isfinite(size)) return 0;
  size += row.real;
  size = row.real > 0.0f ? std::min(size, 5.0f) : std::max(size, 0.0f);
  return call.ui.ExecuteParamCommand(kSetSpecificToolSize, CommandParameter::Real(size), &call.ui);
}

int StepToolPressure(const SPlainCall& call, const SPlainRow& row) {
  CToolBase::SPropertyValue property{kPressureProperty, NAN};
  if (const int result =
          call.ui.QueryBackbone(CToolBase::kMessageProperty, &call.ui, PayloadOf(&property)))
    return result;
  if (!std::isfinite(property.value)) return 0;
  const float pressure = std::clamp(property.value + row.real, 0.0f, 1.0f);
  return call.ui.ExecuteParamCommand(kSetSpecificToolPressure, CommandParameter::Real(pressure),
                                     &call.ui);
}

// Visibility and lock: a layer answered exactly 0.0 becomes 1.0, any other
// answer 0.0.
int ToggleLayerProperty(const SPlainCall& call, const SPlainRow& row) {
  LayerPropRecord record;
  record.index = ContextLayer(call);
  call.ui.QueryBackbone(static_cast<uint32_t>(row.value), &call.ui, PayloadOf(&record));
  record.number = record.number == 0.0f ? 1.0f : 0.0f;
  return Reissue(call, row, CommandParameter::Record(&record));
}

// The query's state negated; with kKeepResult a failed query ends the
// command.
int ToggleState(const SPlainCall& call, const SPlainRow& row) {
  int32_t state = 0;
  const int result =
      call.ui.QueryBackbone(static_cast<uint32_t>(row.value), &call.ui, PayloadOf(&state));
  if (result && row.flags & kKeepResult) return result;
  int32_t flag = state ? 0 : 1;
  return Reissue(call, row, CommandParameter::Record(&flag));
}

// A view change told before and after, the transform overlay hidden for it.
template <class Change>
int ChangeView(const SPlainCall& call, Change change) {
  call.ui.SendToBackbone(kMessageViewChange, &call.ui, 0);
  call.ui.SendToBackdrop(kMessageOverlayHidden, &call.ui, 0);
  const int result = change();
  call.ui.SendToBackbone(kMessageViewChange, &call.ui, 1);
  return result;
}

int ResetScale(const SPlainCall& call, const SPlainRow&) {
  return ChangeView(call, [&] {
    return call.ui.ExecuteParamCommand(kCanvasSetZoomLevel, CommandParameter::Real(1.0f),
                                       call.requester);
  });
}

int ResetRotation(const SPlainCall& call, const SPlainRow&) {
  return ChangeView(call, [&] {
    float rotation = 0.0f;
    call.ui.SendToBackbone(kMessageViewRotation, &call.ui, PayloadOf(&rotation));
    return 0;
  });
}

// Half the room the zoomed painting leaves in the window, truncated toward
// zero after rounding.
int Centred(int window, float zoom, int painting) {
  return static_cast<int>(std::lround(static_cast<float>(window) - zoom * painting)) / 2;
}

int ResetPosition(const SPlainCall& call, const SPlainRow&) {
  float zoom = 1.0f;
  call.ui.QueryBackbone(kMessageViewZoom, &call.ui, PayloadOf(&zoom));
  CProjectInfo* painting = nullptr;
  const int result = call.ui.QueryBackbone(kQueryPainting, &call.ui, PayloadOf(&painting));
  int32_t offset[2] = {0, 0};
  CBackdrop* backdrop = call.ui.GetBackdrop();
  if (!result && painting && backdrop) {
    offset[0] = Centred(backdrop->GetWidth(), zoom, painting->width);
    offset[1] = Centred(backdrop->GetHeight(), zoom, painting->height);
  }
  ChangeView(call, [&] {
    call.ui.SendToBackbone(kMessageViewOffset, &call.ui, PayloadOf(offset));
    return 0;
  });
  return result;
}

// The swatch commands: the row's value is the list, its code the sort key.
// Without a swatch manager they do nothing.
CTN3SwatchCommands* Swatches(const SPlainCall& call) {
  return dynamic_cast<CTN3SwatchCommands*>(call.ui.GetManager(InterfaceManager::kSwatches));
}

int AddColourAsSwatch(const SPlainCall& call, const SPlainRow& row) {
  uint32_t colour = 0;
  if (const int result = call.ui.QueryBackbone(kQueryCurrentColour, &call.ui, PayloadOf(&colour)))
    return result;
  CTN3SwatchCommands* swatches = Swatches(call);
  return swatches ? swatches->AddSwatch(static_cast<int>(row.value), colour, u"%%", 1, nullptr) : 0;
}
int ImportSwatches(const SPlainCall& call, const SPlainRow& row) {
  CTN3SwatchCommands* swatches = Swatches(call);
  return swatches ? swatches->ImportSwatches(static_cast<int>(row.value), 1) : 0;
}
int AppendSwatches(const SPlainCall& call, const SPlainRow& row) {
  CTN3SwatchCommands* swatches = Swatches(call);
  return swatches ? swatches->ImportSwatches(static_cast<int>(row.value), 0) : 0;
}
int ExportSwatches(const SPlainCall& call, const SPlainRow& row) {
  CTN3SwatchCommands* swatches = Swatches(call);
  const int list = static_cast<int>(row.value);
  return swatches && swatches->GetSwatchCount(list) > 0 ? swatches->ExportSwatches(list) : 0;
}
int ClearSwatches(const SPlainCall& call, const SPlainRow& row) {
  CTN3SwatchCommands* swatches = Swatches(call);
  return swatches ? swatches->DeleteSwatch(-1, static_cast<int>(row.value), 1) : 0;
}
int SortSwatches(const SPlainCall& call, const SPlainRow& row) {
  CTN3SwatchCommands* swatches = Swatches(call);
  return swatches
             ? swatches->SortSwatches(static_cast<int>(row.code), 1, static_cast<int>(row.value), 1)
             : 0;
}

// The filter host repeats the last filter on the current layer. A failure
// goes back to the dispatcher, which shows it once.
int RedoLastFilter(const SPlainCall& call, const SPlainRow&) {
  const int32_t layer = CurrentLayer(call);
  if (layer < 0) return 0;
  struct {
    int64_t layer;
    int32_t filter;
    int32_t last;
  } request{layer, -1, 0};
  call.ui.QueryBackbone(kQueryLastFilter, &call.ui, PayloadOf(&request.last));
  return call.ui.SendToBackbone(kMessageRepeatFilter, &call.ui, PayloadOf(&request));
}

int ResetCurrentTool(const SPlainCall& call, const SPlainRow&) {
  call.ui.SendToBackbone(CToolBase::kMessageResetToDefaults, &call.ui, 0);
  call.ui.SendToBackbone(kMessageToolPickerRefresh, nullptr, 0);
  return 0;
}

constexpr int kCleanBrushSound = 4;
constexpr uint32_t kMessagePlaySound = 0xFF00001Fu;
constexpr uint32_t kMessageGiveToolColour = 0xFF000013u;

int CleanBrush(const SPlainCall& call, const SPlainRow&) {
  call.ui.SendToBackdrop(kMessagePlaySound, &call.ui, kCleanBrushSound);
  call.ui.SendToBackbone(kMessageGiveToolColour, &call.ui, 0);
  return 0;
}

int ResetTracingScale(const SPlainCall& call, const SPlainRow&) {
  float scale = 0.5f;
  call.ui.SendToBackbone(0xFF00002Fu, &call.ui, PayloadOf(&scale));
  int32_t origin[2] = {0, 0};
  call.ui.SendToBackbone(0xFF000031u, &call.ui, PayloadOf(origin));
  return 0;
}

int ShowPaneRow(const SPlainCall& call, const SPlainRow& row) {
  call.ui.ShowPane(row.pane, row.value, Requester(call, row.flags), row.flags & kToggle ? 1 : 0, 1,
                   nullptr);
  return 0;
}

// The filter panes work on the current layer, and on none without one.
int ShowLayerPane(const SPlainCall& call, const SPlainRow& row) {
  const int32_t layer = CurrentLayer(call);
  if (layer >= 0) call.ui.ShowPane(row.pane, layer, call.requester, 0, 1, nullptr);
  return 0;
}

// Only a tool that keeps presets has one made of it.
int CreateNewPreset(const SPlainCall& call, const SPlainRow& row) {
  CToolBase* tool = nullptr;
  call.ui.QueryBackbone(kQueryCurrentTool, &call.ui, PayloadOf(&tool));
  if (tool && tool->SupportsPresets()) call.ui.ShowPane(row.pane, 0, call.requester, 0, 1, nullptr);
  return 0;
}

// Through the dispatcher, as the panel states' own button runs it.
int ToggleClearCanvas(const SPlainCall& call, const SPlainRow&) {
  int32_t flag = call.ui.GetPanelStateManager().GetClearCanvas() ? 0 : 1;
  call.ui.ExecuteCommand(kSetClearCanvas, CommandParameter::Record(&flag), nullptr);
  return 0;
}

int NameCommand(const SPlainCall& call, const SPlainRow&) {
  call.ui.RunNameCommand(call.id, {});
  return 0;
}

// The operations of the UI manager the commands call.
int NewFile(const SPlainCall& call, const SPlainRow&) { return call.ui.NewFile(0); }
// A cancel is no failure, and the save showed its own.
int SavePainting(const SPlainCall& call, const SPlainRow& row) {
  call.ui.SavePaintingCommand(static_cast<int>(row.value), nullptr);
  return 0;
}
int ImportFile(const SPlainCall& call, const SPlainRow&) { return call.ui.ImportFile(0, nullptr); }
int ManagePresets(const SPlainCall& call, const SPlainRow&) {
  return call.ui.OpenUserPresetFolder();
}
int ExportPainting(const SPlainCall& call, const SPlainRow&) { return call.ui.ExportPainting(); }
int ImportImageToLayer(const SPlainCall& call, const SPlainRow&) {
  return call.ui.ImportImageToLayer(nullptr);
}
int TemporaryFlip(const SPlainCall& call, const SPlainRow&) {
  return call.ui.TemporaryFlip(call.id);
}
int LoadCustomPicker(const SPlainCall& call, const SPlainRow&) {
  return call.ui.LoadCustomPicker(nullptr);
}
int LoadTracingImage(const SPlainCall& call, const SPlainRow&) {
  return call.ui.LoadTracingImage();
}
int LoadStencil(const SPlainCall& call, const SPlainRow& row) {
  return call.ui.LoadStencilFromFile(static_cast<int>(row.value), nullptr);
}
int ShowHelpFile(const SPlainCall& call, const SPlainRow&) { return call.ui.ShowHelpFile(); }
int OpenSupportPage(const SPlainCall& call, const SPlainRow&) { return call.ui.OpenSupportPage(); }
int OpenForumsPage(const SPlainCall& call, const SPlainRow&) { return call.ui.OpenForumsPage(); }
int OpenMemberAreaPage(const SPlainCall& call, const SPlainRow&) {
  return call.ui.OpenMemberAreaPage();
}
// The application first offers to save.
int CloseApplication(const SPlainCall&, const SPlainRow&) {
  if (CAppBase* app = GetApp()) app->RequestQuit();
  return 0;
}
int HideWindow(const SPlainCall&, const SPlainRow&) {
  CAppBase* app = GetApp();
  return app ? app->MinimizeWindow() : 0;
}
int ToggleWindowSize(const SPlainCall& call, const SPlainRow&) {
  return call.ui.ToggleWindowSize();
}
constexpr int kDetectLanguageIndex = static_cast<int>(3000000267u);
int DetectLanguage(const SPlainCall& call, const SPlainRow&) {
  return call.ui.SwitchLanguage(kDetectLanguageIndex);
}
int ImportPSBrush(const SPlainCall& call, const SPlainRow&) { return call.ui.ImportPSBrush(); }
int InstallPackageFile(const SPlainCall& call, const SPlainRow&) {
  return call.ui.InstallPackageFile(nullptr);
}
int LoadScript(const SPlainCall& call, const SPlainRow&) {
  return call.ui.LoadScript(nullptr, 0, 0);
}

constexpr Ending R = Ending::kReturns;
constexpr Ending C = Ending::kCommon;

constexpr SPlainRow kPlainCommands[] = {
    // Files.
    {0xB2DFA042u, NewFile, R},
    {0xB2DFA043u, CidWithNoFile, R, 0xB2DFA15Eu},
    {0xB2DFA044u, SavePainting, R, 0, 0},
    {0xB2DFA045u, SavePainting, R, 0, 1},
    {0xB2DFA046u, ImportFile, R},
    {0xB2DFA047u, ExportPainting, R},
    {0xB2DFA048u, SendMessage, R, 0xFF000009u},
    {0xB2DFA04Au, SendMessage, R, 0xFF0010B0u},
    // Reference images.
    {0xB2DFA04Cu, CidWithNoFile, R, 0xB2DFA13Cu},
    {0xB2DFA04Du, ReferenceVisibility, R, 0, 0},
    {0xB2DFA04Eu, ReferenceVisibility, R, 0, 1},
    {0xB2DFA04Fu, SendMessage, C, 0xFF0010A2u},
    // Layers.
    {0xB2DFA051u, SendMessage, C, kAddLayer, -1},
    {0xB2DFA05Fu, SendMessage, C, kAddLayer, CLayerBase::kKindGroupClosed, 0, kKeepResult},
    {0xB2DFA05Bu, SendMessage, C, kMergeAll},
    {0xB2DFA052u, CidWithContextLayer, R, 0xB2DFA142u},
    {0xB2DFA053u, CidWithContextLayer, R, 0xB2DFA143u},
    {0xB2DFA054u, CidWithContextLayer, R, 0xB2DFA149u},
    {0xB2DFA055u, CidWithContextLayer, R, 0xB2DFA144u},
    {0xB2DFA056u, CidWithContextLayer, R, 0xB2DFA145u},
    {0xB2DFA057u, CidWithContextLayer, R, 0xB2DFA13Eu},
    {0xB2DFA058u, CidWithValue, R, 0xB2DFA13Eu, -1},
    {0xB2DFA059u, CidWithContextLayer, R, 0xB2DFA146u},
    {0xB2DFA05Au, CidWithContextLayer, R, 0xB2DFA147u},
    {0xB2DFA05Cu, CidWithContextLayer, R, 0xB2DFA14Bu},
    {0xB2DFA05Eu, CidWithContextLayer, R, 0xB2DFA13Fu},
    {0xB2DFA061u, CidWithContextLayer, R, 0xB2DFA14Du},
    {0xB2DFA062u, CidWithContextLayer, R, 0xB2DFA14Eu},
    {0xB2DFA063u, CidWithContextLayer, R, 0xB2DFA14Cu, 1},
    {0xB2DFA064u, CidWithContextLayer, R, 0xB2DFA14Cu, -1},
    {0xB2DFA060u, CidWithCurrentLayer, R, 0xB2DFA141u},
    {0xB2DFA065u, ToggleLayerProperty, R, 0xB2DFA14Fu, kVisibility},
    {0xB2DFA066u, ToggleLayerProperty, R, 0xB2DFA150u, kTransparencyLock},
    {0xB2DFA05Du, ImportImageToLayer, R},
    // Tools. "Rotate" and "Scale" select their tools as the others do.
    {0xB2DFA068u, ResetCurrentTool, C},
    {0xB2DFA069u, SelectTool, R},
    {0xB2DFA06Au, SelectTool, R},
    {0xB2DFA06Bu, SelectTool, R},
    {0xB2DFA06Cu, SelectTool, R},
    {0xB2DFA06Du, SelectTool, R},
    {0xB2DFA06Eu, SelectTool, R},
    {0xB2DFA06Fu, SelectTool, R},
    {0xB2DFA070u, SelectTool, R},
    {0xB2DFA071u, SelectTool, R},
    {0xB2DFA072u, SelectTool, R},
    {0xB2DFA073u, SelectTool, R},
    {0xB2DFA074u, SelectTool, R},
    {0xB2DFA075u, SelectTool, R},
    {0xB2DFA076u, SelectTool, R},
    {0xB2DFA077u, SelectTool, R},
    {0xB2DFA078u, SelectTool, R},
    {0xB2DFA079u, SelectTool, R},
    {0xB2DFA07Au, SelectTool, R},
    {0xB2DFA07Bu, SelectTool, R},
    {0xB2DFA07Cu, SelectTool, R},
    {0xB2DFA07Du, SelectTool, R},
    {0xB2DFA07Eu, SelectTool, R},
    {0xB2DFA07Fu, StepToolSize, R, 0, 0, 0, 0, 0.01f},
    {0xB2DFA080u, StepToolSize, R, 0, 0, 0, 0, 0.1f},
    {0xB2DFA081u, StepToolSize, R, 0, 0, 0, 0, -0.01f},
    {0xB2DFA082u, StepToolSize, R, 0, 0, 0, 0, -0.1f},
    {0xB2DFA083u, StepToolPressure, R, 0, 0, 0, 0, 0.01f},
    {0xB2DFA084u, StepToolPressure, R, 0, 0, 0, 0, 0.1f},
    {0xB2DFA085u, StepToolPressure, R, 0, 0, 0, 0, -0.01f},
    {0xB2DFA086u, StepToolPressure, R, 0, 0, 0, 0, -0.1f},
    // Canvas.
    {0xB2DFA088u, SendMessage, C, 0xFF000022u},
    {0xB2DFA089u, SendMessage, C, 0xFF000021u},
    {0xB2DFA08Au, ResetScale, R},
    {0xB2DFA08Bu, ResetRotation, C},
    {0xB2DFA08Cu, ResetPosition, C},
    {0xB2DFA08Du, SendMessage, C, 0xFF00105Cu},
    {0xB2DFA08Eu, ToggleState, R, 0xB2DFA15Bu, 0xFF0010AA, 0, kManagerRequests},
    {0xB2DFA08Fu, NameCommand, R},
    {0xB2DFA090u, NameCommand, R},
    {0xB2DFA091u, CidWithValue, R, 0xB2DFA15Du, 0},
    {0xB2DFA092u, TemporaryFlip, R},
    {0xB2DFA093u, TemporaryFlip, R},
    // Editing.
    {0xB2DFA095u, SendMessage, C, 0xFF000007u},
    {0xB2DFA096u, SendMessage, C, 0xFF000008u},
    {0xB2DFA097u, SendMessage, C, kCut, 0, 0, kCurrentLayerPayload},
    {0xB2DFA098u, SendMessage, C, kCopy, 0, 0, kCurrentLayerPayload},
    {0xB2DFA099u, PasteFromClipboard, C, kPaste, 0, 0, kNullSender},
    {0xB2DFA09Au, SendMessage, C, 0xFF001104u, 0, 0, kNullSender},
    {0xB2DFA09Bu, SendMessage, C, kClearSelected, 0, 0, kCurrentLayerPayload},
    // Panes.
    {0xB2DFA09Eu, ShowPaneRow, R, 0, 0, 102000},
    {0xB2DFA09Fu, ShowPaneRow, R, 0, 1, 102000},
    {0xB2DFA0A0u, ShowPaneRow, R, 0, 0, 127500},
    {0xB2DFA0A1u, ShowLayerPane, R, 0, 0, 122120},
    {0xB2DFA0A2u, ShowLayerPane, R, 0, 0, 122121},
    {0xB2DFA0A3u, ShowPaneRow, R, 0, 0, 122000, kToggle},
    {0xB2DFA0A4u, ShowPaneRow, R, 0, 0, 124400, kToggle},
    {0xB2DFA0A5u, ShowPaneRow, R, 0, 0, 124300, kToggle},
    {0xB2DFA0A7u, ShowPaneRow, R, 0, 0, 113001, kToggle},
    {0xB2DFA0A8u, ShowPaneRow, R, 0, 0, 119001, kToggle},
    {0xB2DFA0A9u, ShowPaneRow, R, 0, 0, 118601, kToggle},
    {0xB2DFA0AAu, ShowPaneRow, R, 0, 0, 112151, kToggle},
    {0xB2DFA0ABu, ShowPaneRow, R, 0, 0, 112160, kToggle},
    {0xB2DFA0ACu, ShowPaneRow, R, 0, 0, 124200, kToggle},
    {0xB2DFA0ADu, ShowPaneRow, R, 0, 0, 124100, kToggle},
    {0xB2DFA0AEu, ShowPaneRow, R, 0, 0, 124000, kToggle},
    {0xB2DFA0B0u, ShowPaneRow, R, 0, 0, 124700},
    {0xB2DFA0B1u, ShowPaneRow, R, 0, 0, 140250, kToggle | kNoRequester},
    {0xB2DFA0B2u, ShowPaneRow, R, 0, 0, 124900, kNoRequester},
    {0xB2DFA0B3u, ShowPaneRow, R, 0, 0, 128000, kToggle | kNoRequester},
    {0xB2DFA0B9u, ShowPaneRow, R, 0, 0, 128100, kNoRequester},
    {0xB2DFA134u, ShowPaneRow, R, 0, 0, 129100, kNoRequester},
    {0xB2DFA135u, ShowPaneRow, R, 0, 0, 129300, kNoRequester},
    {0xB2DFA137u, ShowPaneRow, R, 0, 0, 129750, kNoRequester},
    {0xB2DFA139u, ShowPaneRow, R, 0, 0, 129700, kToggle | kManagerRequests},
    {0xB2DFA0FCu, CreateNewPreset, R, 0, 0, 128200},
    // Panels and pods.
    {0xB2DFA09Du, PodCommand, R},
    {0xB2DFA0A6u, ToggleClearCanvas, R},
    {0xB2DFA0B4u, CidWithReal, R, 0xB2DFA168u, 0, 0, 0, 1.0f},
    {0xB2DFA0B5u, CidWithReal, R, 0xB2DFA169u, 0, 0, 0, 0.0f},
    {0xB2DFA0B6u, PodCommand, R},
    {0xB2DFA0B7u, PodCommand, R},
    {0xB2DFA0B8u, PodCommand, R},
    {0xB2DFA128u, PodCommand, R},
    {0xB2DFA129u, PodCommand, R},
    {0xB2DFA12Au, PodCommand, R},
    {0xB2DFA12Bu, PodCommand, R},
    {0xB2DFA12Cu, PodCommand, R},
    {0xB2DFA12Du, PodCommand, R},
    {0xB2DFA12Eu, PodCommand, R},
    {0xB2DFA12Fu, PodCommand, R},
    // Colours and swatches.
    {0xB2DFA0BBu, SelectPickerMode, R},
    {0xB2DFA0BCu, SelectPickerMode, R},
    {0xB2DFA0BDu, SelectPickerMode, R},
    {0xB2DFA0BEu, SelectPickerMode, R},
    {0xB2DFA0BFu, SelectPickerMode, R},
    {0xB2DFA0C0u, SelectPickerMode, R},
    {0xB2DFA0C1u, SelectPickerMode, R},
    {0xB2DFA0C2u, LoadCustomPicker, R},
    {0xB2DFA0C3u, CidWithValue, R, 0xB2DFA172u, 0},
    {0xB2DFA0C4u, ToggleState, R, 0xB2DFA170u, 0xFF00111B, 0, kManagerRequests},
    {0xB2DFA0C5u, NameCommand, R},
    {0xB2DFA0C7u, AddColourAsSwatch, C, 0, 0},
    {0xB2DFA0C8u, AddColourAsSwatch, C, 0, 1},
    {0xB2DFA0C9u, ImportSwatches, R, 0, 0},
    {0xB2DFA0CAu, ImportSwatches, R, 0, 1},
    {0xB2DFA0CBu, ExportSwatches, R, 0, 0},
    {0xB2DFA0CCu, ExportSwatches, R, 0, 1},
    {0xB2DFA0CDu, AppendSwatches, R, 0, 0},
    {0xB2DFA0CEu, AppendSwatches, R, 0, 1},
    {0xB2DFA0CFu, ClearSwatches, R, 0, 0},
    {0xB2DFA0D0u, ClearSwatches, R, 0, 1},
    {0xB2DFA0D1u, CidWithValue, R, 0xB2DFA173u, 1, 0, kNoRequester},
    {0xB2DFA0D2u, CidWithValue, R, 0xB2DFA173u, 0, 0, kNoRequester},
    // By name, red, blue, green, hue, lightness and saturation: the "B"
    // command sorts by the blue byte, the "G" command by the green one.
    {0xB2DFA0D4u, SortSwatches, R, 1, 0},
    {0xB2DFA0D5u, SortSwatches, R, 2, 0},
    {0xB2DFA0D6u, SortSwatches, R, 4, 0},
    {0xB2DFA0D7u, SortSwatches, R, 3, 0},
    {0xB2DFA0D8u, SortSwatches, R, 5, 0},
    {0xB2DFA0D9u, SortSwatches, R, 6, 0},
    {0xB2DFA0DAu, SortSwatches, R, 7, 0},
    {0xB2DFA0DCu, SortSwatches, R, 1, 1},
    {0xB2DFA0DDu, SortSwatches, R, 2, 1},
    {0xB2DFA0DEu, SortSwatches, R, 4, 1},
    {0xB2DFA0DFu, SortSwatches, R, 3, 1},
    {0xB2DFA0E0u, SortSwatches, R, 5, 1},
    {0xB2DFA0E1u, SortSwatches, R, 6, 1},
    {0xB2DFA0E2u, SortSwatches, R, 7, 1},
    // Tracing, stencils, stickers and presets.
    {0xB2DFA0E4u, ToggleState, R, 0xB2DFA174u, 0xFF00002A, 0, kKeepResult},
    {0xB2DFA0E5u, ToggleState, R, 0xB2DFA175u, 0xFF000029, 0, kKeepResult},
    {0xB2DFA0E6u, LoadTracingImage, R},
    {0xB2DFA0E7u, SendMessage, C, 0xFF00002Cu, 0, 0, kRequesterSends},
    {0xB2DFA0E8u, SendUnlessRefused, R, 0xFF000036u, 0, 0, kRequesterSends},
    {0xB2DFA0E9u, ResetTracingScale, C},
    {0xB2DFA0EAu, CidWithValue, R, 0xB2DFA176u, 3},
    {0xB2DFA0EBu, CidWithValue, R, 0xB2DFA176u, 0},
    {0xB2DFA0ECu, CidWithValue, R, 0xB2DFA176u, 4},
    {0xB2DFA0EDu, CidWithValue, R, 0xB2DFA176u, 1},
    {0xB2DFA0EEu, CidWithValue, R, 0xB2DFA176u, 2},
    {0xB2DFA0F0u, LoadStencil, R, 0, 0},
    {0xB2DFA0F1u, LoadStencil, R, 0, 1},
    {0xB2DFA0F2u, LoadStencil, R, 0, 2},
    {0xB2DFA0F3u, CidWithFlag, R, 0xB2DFA178u, 0},
    {0xB2DFA0F4u, CidWithFlag, R, 0xB2DFA178u, 1},
    {0xB2DFA0F5u, CidWithValue, R, 0xB2DFA179u, 0},
    {0xB2DFA0F6u, CidWithValue, R, 0xB2DFA17Au, 0},
    {0xB2DFA0F7u, NameCommand, R},
    {0xB2DFA0F9u, NameCommand, R},
    {0xB2DFA0FAu, CidWithMenuGroup, R, 0xB2DFA183u},
    {0xB2DFA0FDu, NameCommand, R},
    // General, selection, window and the rest.
    {0xB2DFA0FFu, ShowHelpFile, R},
    {0xB2DFA100u, OpenSupportPage, R},
    {0xB2DFA103u, OpenForumsPage, R},
    {0xB2DFA104u, OpenMemberAreaPage, R},
    {0xB2DFA101u, CleanBrush, C},
    {0xB2DFA102u, CloseApplication, R},
    {0xB2DFA107u, SendMessage, C, 0xFF001076u, 0, 0, kToBackdrop | kNullSender},
    {0xB2DFA109u, SendMessage, C, 0xFF0010FFu},
    {0xB2DFA10Au, SendMessage, C, 0xFF0010FEu},
    {0xB2DFA10Bu, SendMessage, C, 0xFF001100u},
    {0xB2DFA10Cu, SendMessage, C, 0xFF001101u},
    {0xB2DFA10Eu, HideWindow, R},
    {0xB2DFA10Fu, ToggleWindowSize, R},
    {0xB2DFA111u, DetectLanguage, R},
    {0xB2DFA113u, RedoLastFilter, C},
    {0xB2DFA115u, CidWithValue, R, 0xB2DFA17Cu, 0, 0, kManagerRequests},
    {0xB2DFA116u, CidWithValue, R, 0xB2DFA17Cu, 1, 0, kManagerRequests},
    {0xB2DFA117u, CidWithValue, R, 0xB2DFA17Cu, 2, 0, kManagerRequests},
    {0xB2DFA118u, ManagerAbsent, R},
    {0xB2DFA119u, ManagerAbsent, R},
    // The content folders, opened by the file location manager.
    {0xB2DFA11Bu, ManagerAbsent, R},
    {0xB2DFA11Cu, ManagerAbsent, R},
    {0xB2DFA11Du, ManagerAbsent, R},
    {0xB2DFA11Eu, ManagerAbsent, R},
    {0xB2DFA11Fu, ManagerAbsent, R},
    {0xB2DFA120u, ManagerAbsent, R},
    {0xB2DFA122u, ManagerAbsent, R},
    {0xB2DFA123u, ManagerAbsent, R},
    {0xB2DFA13Au, ManagerAbsent, R},
    {0xB2DFA121u, ManagePresets, R},
    {0xB2DFA131u, ImportPSBrush, R},
    {0xB2DFA133u, InstallPackageFile, R},
    {0xB2DFA138u, LoadScript, R},
};

const SPlainRow* FindPlainRow(uint32_t id) {
  for (const SPlainRow& row : kPlainCommands)
    if (row.command == id) return &row;
  return nullptr;
}

}  // namespace

bool HasPlainCommand(uint32_t id) { return FindPlainRow(id) != nullptr; }

int RunPlainCommand(const SPlainCall& call) {
  const SPlainRow* row = FindPlainRow(call.id);
  if (!row) return 0;
  const int result = row->action(call, *row);
  if (row->ending == Ending::kReturns || result) return result;
  call.ui.RecordPlainCommand(call.id);
  return 0;
}
