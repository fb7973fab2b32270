// The commands that act on the layer, tool, pane or setting their parameter
// names: one row each, with the action that runs it, the message or pane it
// uses, and the recorder that writes it into a recording. The worked cases
// are the small functions before the table.
#include "ui/manager/ParamCommands.h"

#include <algorithm>
#include <cmath>

#include "framework/app/AppBase.h"
#include "framework/base/ErrorReporter.h"
#include "framework/base/FileRef.h"
#include "framework/base/Result.h"
#include "framework/widgets/Backdrop.h"
#include "paint/CanvasInfo.h"
#include "paint/layers/LayerMessages.h"
#include "paint/undo/UndoStencil.h"
#include "tools/base/ToolBase.h"
#include "tools/base/ToolProperty.h"
#include "ui/command/CommandTable.h"
#include "ui/kit/ShadowSettings.h"
#include "ui/kit/StringPromptSetup.h"
#include "ui/kit/YesNoDialogSetup.h"
#include "ui/manager/AppString.h"
#include "ui/manager/IndexedPane.h"
#include "ui/manager/Pane.h"
#include "ui/manager/PanelState.h"
#include "ui/manager/UIBaseObject.h"
#include "ui/manager/UIManager.h"

class CImage;

namespace {

using namespace layer_message;

// To the interface: the tool picker shows the tool's values again.
constexpr uint32_t kMessageToolPickerRefresh = 0xFF001045u;
// The tracing image: shown (payload 1), its scale mode (payload the
// mode's address) and fitted to it.
constexpr uint32_t kMessageTraceShown = 0xFF000029u;
constexpr uint32_t kMessageTraceScaleMode = 0xFF00002Du;
constexpr uint32_t kMessageTraceFitted = 0xFF001121u;

// Where a row's message goes and who sends it.
enum ParamFlags : int {
  kToBackdrop = 1,
  kRequesterSends = 2,
  // The command answers its action's result; else 0.
  kReturns = 4,
  // The pane docks in the main backdrop.
  kInMainBackdrop = 8,
  // A playing script may not run it: it asks the user, names a file or
  // installs.
  kNotFromScript = 16,
};

struct SParamRow;
using ParamAction = int (*)(const SParamCall&, const SParamRow&);
using ParamRecorder = void (*)(const SParamCall&, const SParamRow&);

// For a command whose parameter is a record: whether it is a record of the
// type the command reads.
using ParamRecordCheck = bool (*)(const CommandParameter&);

template <class Record>
bool Holds(const CommandParameter& parameter) {
  return parameter.GetRecord<Record>() != nullptr;
}

struct SParamRow {
  uint32_t command;
  ParamAction action;
  ParamRecorder record;
  ParamRecordCheck holds = nullptr;
  uint32_t code = 0;
  int pane = 0;
  int flags = 0;
};

int32_t Value(const SParamCall& call) { return static_cast<int32_t>(call.parameter.GetInteger()); }

int Send(const SParamCall& call, const SParamRow& row, int64_t payload) {
  tCCmdTarget* sender = row.flags & kRequesterSends ? call.requester : &call.ui;
  return row.flags & kToBackdrop ? call.ui.SendToBackdrop(row.code, sender, payload)
                                 : call.ui.SendToBackbone(row.code, sender, payload);
}

void PresentMainBackdrop(const CTN3UIManager& ui) {
  if (CBackdrop* backdrop = ui.GetBackdrop()) backdrop->Present();
}

void ShowFailure(int code, int stringId) {
  if (CAppBase* app = GetApp()) app->ShowErrorMessage(code, AppString(stringId));
}

void ReportWithString(int code, int stringId) { ReportError(code, AppString(stringId)); }

// Actions.

// The value as the payload, both halves as given.
int SendValue(const SParamCall& call, const SParamRow& row) {
  return Send(call, row, call.parameter.GetInteger());
}

int SendIndexAddress(const SParamCall& call, const SParamRow& row) {
  int32_t index = Value(call);
  return Send(call, row, PayloadOf(&index));
}

template <class Record>
int SendRecord(const SParamCall& call, const SParamRow& row) {
  return Send(call, row, PayloadOf(call.parameter.GetRecord<Record>()));
}

int SendVisibility(const SParamCall& call, const SParamRow& row) {
  Send(call, row, PayloadOf(call.parameter.GetRecord<LayerPropRecord>()));
  PresentMainBackdrop(call.ui);
  return 0;
}

// The layer stack takes a layer's blend modes in its value record.
int SendLayerMode(const SParamCall& call, const SParamRow& row) {
  const LayerTwoOpRecord* pair = call.parameter.GetRecord<LayerTwoOpRecord>();
  SLayerValueArg arg;
  arg.index = pair->first;
  arg.integer = pair->second;
  return Send(call, row, PayloadOf(&arg));
}

// A copy, so that the receiver cannot change the caller's flag.
int SendFlagCopy(const SParamCall& call, const SParamRow& row) {
  int32_t flag = *call.parameter.GetRecord<int32_t>();
  return Send(call, row, PayloadOf(&flag));
}

int SendFlagAsValue(const SParamCall& call, const SParamRow& row) {
  return Send(call, row, *call.parameter.GetRecord<int32_t>() ? 1 : 0);
}

int SendReal(const SParamCall& call, const SParamRow& row) {
  float value = call.parameter.GetReal();
  return Send(call, row, PayloadOf(&value));
}

int SendLayerPair(const SParamCall& call, const SParamRow& row, int32_t first, int32_t second) {
  LayerTwoOpRecord pair{first, second};
  return Send(call, row, PayloadOf(&pair));
}

int DuplicateLayer(const SParamCall& call, const SParamRow& row) {
  return SendLayerPair(call, row, Value(call), Value(call) + 1);
}

// The bottom layer has nothing to merge into: nothing is done or recorded.
int MergeLayerDown(const SParamCall& call, const SParamRow& row) {
  const int32_t layer = Value(call);
  if (layer < 1) return 0;
  SendLayerPair(call, row, layer, layer - 1);
  call.ui.RecordUInt32Param(call.id, layer);
  return 0;
}

SLayerStateQuery QueryLayerState(const SParamCall& call) {
  SLayerStateQuery query;
  query.index = Value(call);
  call.ui.QueryBackbone(kLayerState, &call.ui, PayloadOf(&query));
  return query;
}

// Recorded by the layer the command was given.
int SendGroupState(const SParamCall& call, int32_t group, int32_t state) {
  SLayerValueArg arg;
  arg.index = group;
  arg.integer = state;
  call.ui.SendToBackbone(kGroupState, &call.ui, PayloadOf(&arg));
  call.ui.RecordUInt32Param(call.id, Value(call));
  return 0;
}

// A layer outside every group closes nothing and is not recorded.
int CloseEnclosingGroup(const SParamCall& call, const SParamRow&) {
  const int32_t group = QueryLayerState(call).state.headerIndex;
  if (group < 0) return 0;
  return SendGroupState(call, group, CLayerBase::kKindGroupClosed);
}

// A layer that is no group header is left alone and not recorded.
int ToggleGroupOpen(const SParamCall& call, const SParamRow&) {
  const int32_t kind = QueryLayerState(call).state.kind;
  if (kind != CLayerBase::kKindGroupOpen && kind != CLayerBase::kKindGroupClosed) return 0;
  return SendGroupState(call, Value(call),
                        kind == CLayerBase::kKindGroupOpen ? CLayerBase::kKindGroupClosed
                                                           : CLayerBase::kKindGroupOpen);
}

int CreateStencilFromLayer(const SParamCall& call, const SParamRow& row) {
  StencilFromLayerRequest request;
  request.layerIndex = Value(call);
  request.record = 1;
  return Send(call, row, PayloadOf(&request));
}

constexpr int kExportLayerFailedString = static_cast<int>(3000000238u);

// An export that ends with 14 or 16 has told why: the file's write with
// the file and the system's reason, a failed file choice with its own box.
template <int mode>
int ExportLayer(const SParamCall& call, const SParamRow&) {
  const int result = call.ui.ExportLayer(Value(call), nullptr, mode);
  if (result && result != kResultOpenFailed && result != kResultReadWriteFailed)
    ShowFailure(result, kExportLayerFailedString);
  return 0;
}

// The pressure is set within its range and recorded as it was given.
int SetToolPressure(const SParamCall& call, const SParamRow&) {
  CToolBase::SPropertyValue property{CToolProperty::kMousePressureId,
                                     std::clamp(call.parameter.GetReal(), 0.0f, 1.0f)};
  call.ui.SendToBackbone(CToolBase::kMessageProperty, &call.ui, PayloadOf(&property));
  call.ui.SendToBackdrop(kMessageToolPickerRefresh, nullptr, 0);
  return 0;
}

int SetCanvasColour(const SParamCall& call, const SParamRow&) {
  CCanvasInfo paper;
  QueryPaperSettings(call.ui, &paper, kCanvasPaper);
  paper.colour = static_cast<uint32_t>(Value(call));
  SendPaperSettings(call.ui, &paper, kCanvasPaper);
  return 0;
}

int LoadSpecificFile(const SParamCall& call, const SParamRow&) {
  const tCFRef* file = call.parameter.GetRecord<tCFRef>();
  return call.ui.OpenFile(file->IsSet() ? file : nullptr, 0);
}

int InstallPackageFile(const SParamCall& call, const SParamRow&) {
  const tCFRef* file = call.parameter.GetRecord<tCFRef>();
  return call.ui.InstallPackageFile(file->IsSet() ? file : nullptr);
}

// A failure is shown by the text of its code, as the dispatcher shows one.
int LoadReferenceImage(const SParamCall& call, const SParamRow&) {
  const tCFRef* file = call.parameter.GetRecord<tCFRef>();
  const int result = call.ui.LoadReferenceImage(file->IsSet() ? file : nullptr);
  if (!result) return 0;
  const bool isCode = result >= 1 && result <= 31;
  ReportWithString(kResultReadWriteFailed,
                   isCode ? CTN3UIManager::kFailureStringBase + result : result);
  return 0;
}

int SetLanguage(const SParamCall& call, const SParamRow&) {
  return call.ui.SwitchLanguage(Value(call));
}

// No parameter saves into the library's first category.
int AddCanvasPreset(const SParamCall& call, const SParamRow&) {
  const int64_t category = call.parameter.GetInteger();
  return call.ui.AddCanvasPreset(category == 0 ? -1 : static_cast<int32_t>(category));
}

int CreateRuler(const SParamCall& call, const SParamRow&) {
  return call.ui.CreateRulerAtPoint(call.parameter.GetInteger());
}

int SetStencilsVisibility(const SParamCall& call, const SParamRow&) {
  return call.ui.SetStencilsVisibility(*call.parameter.GetRecord<int32_t>() ? 1 : 0);
}

int OpenOpacityPrompt(const SParamCall& call, const SParamRow&) {
  return call.ui.OpenLayerOpacityPrompt(Value(call));
}

int OpenNamePrompt(const SParamCall& call, const SParamRow&) {
  return call.ui.OpenLayerNamePrompt(Value(call));
}

int ShowPaneWithValue(const SParamCall& call, const SParamRow& row) {
  void* dock = row.flags & kInMainBackdrop ? call.ui.GetBackdrop() : nullptr;
  call.ui.ShowPane(row.pane, call.parameter.GetInteger(), call.requester, 0, 1, dock);
  return 0;
}

// The pane edits the item of the index: it is told the index, then opens
// with 0 so that it reloads for it. One already shown keeps what it shows.
int ShowPaneForIndex(const SParamCall& call, const SParamRow& row) {
  CTN3Pane* pane = call.ui.FindPane(row.pane, call.requester, 1, nullptr);
  if (!pane) {
    call.ui.ShowPane(row.pane, 0, call.requester, 0, 1, nullptr);
    return 0;
  }
  if (pane->IsShown()) return 0;
  if (auto* indexed = dynamic_cast<CTN3IndexedPane*>(pane)) indexed->SetEditedIndex(Value(call));
  call.ui.ShowPane(row.pane, 0, call.requester, 0, 1, nullptr);
  return 0;
}

// A prompt asks one requester at a time: one already asking answers busy,
// as a second request would never be answered. The setup's address, of the
// kind the prompt reads, is what the prompt opens with.
int ShowPrompt(const SParamCall& call, const SParamRow& row, int64_t opened) {
  if (CTN3Pane* asking = call.ui.FindPane(row.pane, call.requester, 0, nullptr);
      asking && (asking->IsOpen() || asking->IsShown()))
    return CTN3UIManager::kPromptAlreadyShown;
  return call.ui.ShowPane(row.pane, opened, call.requester, 0, 1, nullptr);
}

template <class Setup>
int ShowPromptWith(const SParamCall& call, const SParamRow& row) {
  return ShowPrompt(call, row, PayloadOf(call.parameter.GetRecord<Setup>()));
}

// A pane that opens with a record of its own copies what it needs of it
// while it opens; one already shown is left as it is.
template <class Record>
int ShowPaneWithRecord(const SParamCall& call, const SParamRow& row) {
  if (CTN3Pane* shown = call.ui.FindPane(row.pane, nullptr, 0, nullptr); shown && shown->IsShown())
    return 0;
  call.ui.ShowPane(row.pane, PayloadOf(call.parameter.GetRecord<Record>()), call.requester, 0, 1,
                   nullptr);
  return 0;
}

// The low half with its sign: the prompt hands the action back as it came.
int ShowSavePrompt(const SParamCall& call, const SParamRow& row) {
  return ShowPrompt(call, row, Value(call));
}

// The cursor settings belong to the cursor manager, which takes each
// command as a message of its own id; without it the command is refused.
int ToCursorManager(const SParamCall& call, int64_t payload) {
  CTN3UIBaseObject* cursors = call.ui.GetManager(InterfaceManager::kCursors);
  if (!cursors) return kResultNotImplemented;
  return cursors->OnMessage(call.id, call.requester, payload, 1);
}

int SetCursorValue(const SParamCall& call, const SParamRow&) {
  return ToCursorManager(call, call.parameter.GetInteger());
}

int SetCursorFlag(const SParamCall& call, const SParamRow&) {
  return ToCursorManager(call, PayloadOf(call.parameter.GetRecord<int32_t>()));
}

int SetGlobalPanelScale(const SParamCall& call, const SParamRow&) {
  call.ui.GetPanelStateManager().SetGlobalPanelScale(call.parameter.GetReal());
  return 0;
}

int SetGlobalPanelRotation(const SParamCall& call, const SParamRow&) {
  call.ui.GetPanelStateManager().SetGlobalPanelRotation(call.parameter.GetReal());
  return 0;
}

int SetClearCanvas(const SParamCall& call, const SParamRow&) {
  return call.ui.GetPanelStateManager().SetClearCanvas(*call.parameter.GetRecord<int32_t>(), 1);
}

constexpr int kSoloOn = 1;

int SetPanelSolo(const SParamCall& call, const SParamRow&) {
  auto* pane = dynamic_cast<CTN3Pane*>(call.requester);
  CTN3PanelStateManager& states = call.ui.GetPanelStateManager();
  if (Value(call) == kSoloOn)
    states.BeginSolo(pane, 1);
  else
    states.EndSolo(pane, 1);
  return 0;
}

int SetPickerMode(const SParamCall& call, const SParamRow& row) {
  call.ui.SetPickerMode(Value(call));
  int32_t mode = call.ui.GetPickerMode();
  Send(call, row, PayloadOf(&mode));
  return 0;
}

int SetSwatchDisplayMode(const SParamCall& call, const SParamRow& row) {
  int32_t mode = Value(call);
  Send(call, row, PayloadOf(&mode));
  call.ui.SetSwatchNames(mode == 1 ? 1 : 0);
  return 0;
}

// Recorded first: the retint may take long and the colour is what counts.
int SetInterfaceTint(const SParamCall& call, const SParamRow& row) {
  call.ui.RecordPixelParam(call.id, static_cast<uint32_t>(Value(call)));
  uint32_t colour = static_cast<uint32_t>(Value(call));
  return Send(call, row, PayloadOf(&colour));
}

int SetTraceScaleMode(const SParamCall& call, const SParamRow&) {
  CBackdrop* backdrop = call.ui.GetBackdrop();
  if (backdrop) backdrop->HoldPresent(1);
  call.ui.SendToBackbone(kMessageTraceShown, &call.ui, 1);
  if (backdrop) backdrop->HoldPresent(0);
  int32_t mode = Value(call);
  call.ui.SendToBackbone(kMessageTraceScaleMode, &call.ui, PayloadOf(&mode));
  call.ui.SendToBackbone(kMessageTraceFitted, &call.ui, 0);
  return 0;
}

// The speech-bubble note editor is not built yet: the command fails and
// the record controls take back the pause they made for it.
int ShowSpotlightEditor(const SParamCall& call, const SParamRow&) {
  return call.ui.ShowSpotlightEditor(call.parameter.GetRecord<CTN3SpotlightData>());
}

// Recorders.

void NoRecord(const SParamCall&, const SParamRow&) {}

void RecordLayer(const SParamCall& call, const SParamRow&) {
  call.ui.RecordUInt32Param(call.id, Value(call));
}

void RecordInt(const SParamCall& call, const SParamRow&) {
  call.ui.RecordInt32Param(call.id, Value(call));
}

void RecordPixel(const SParamCall& call, const SParamRow&) {
  call.ui.RecordPixelParam(call.id, static_cast<uint32_t>(Value(call)));
}

void RecordTool(const SParamCall& call, const SParamRow&) {
  call.ui.RecordToolParam(call.id, Value(call));
}

void RecordReal(const SParamCall& call, const SParamRow&) {
  call.ui.RecordRealParam(call.id, call.parameter.GetReal());
}

void RecordFlag(const SParamCall& call, const SParamRow&) {
  call.ui.RecordFlagParam(call.id, *call.parameter.GetRecord<int32_t>());
}

void RecordLayerProp(const SParamCall& call, const SParamRow&) {
  const LayerPropRecord* record = call.parameter.GetRecord<LayerPropRecord>();
  call.ui.RecordLayerPropParam(call.id, record->index, record->number);
}

void RecordLayerTwoOp(const SParamCall& call, const SParamRow&) {
  const LayerTwoOpRecord* record = call.parameter.GetRecord<LayerTwoOpRecord>();
  call.ui.RecordLayerTwoOpParam(call.id, record->first, record->second);
}

constexpr SParamRow kParamCommands[] = {
    // Layers.
    {0xB2DFA13Eu, SendValue, NoRecord, nullptr, kBeginTransform, 0, kRequesterSends | kReturns},
    {0xB2DFA13Fu, CloseEnclosingGroup, NoRecord},
    {0xB2DFA140u, ToggleGroupOpen, NoRecord},
    {0xB2DFA141u, SendValue, RecordLayer, nullptr, 0xFF00100Du, 0, kToBackdrop | kRequesterSends},
    {0xB2DFA142u, SendValue, RecordLayer, nullptr, kDeleteLayer},
    {0xB2DFA143u, SendValue, RecordLayer, nullptr, kClearLayer},
    {0xB2DFA144u, ExportLayer<0>, NoRecord},
    {0xB2DFA145u, ExportLayer<1>, NoRecord},
    {0xB2DFA146u, CreateStencilFromLayer, RecordLayer, nullptr, 0xFF00108Eu, 0, kRequesterSends},
    {0xB2DFA147u, MergeLayerDown, NoRecord, nullptr, kMergePair},
    {0xB2DFA148u, SendValue, RecordLayer, nullptr, kMergeGroup},
    {0xB2DFA149u, DuplicateLayer, RecordLayer, nullptr, kDuplicateLayer},
    {0xB2DFA14Au, SendRecord<LayerTwoOpRecord>, RecordLayerTwoOp, Holds<LayerTwoOpRecord>,
     kDuplicateLayer},
    {0xB2DFA14Bu, ShowPaneForIndex, NoRecord, nullptr, 0, 124600},
    {0xB2DFA14Cu, SendIndexAddress, RecordLayer, nullptr, kCurrentLayer},
    {0xB2DFA14Du, OpenOpacityPrompt, NoRecord, nullptr, 0, 0, kNotFromScript},
    {0xB2DFA14Eu, OpenNamePrompt, NoRecord, nullptr, 0, 0, kNotFromScript},
    {0xB2DFA14Fu, SendVisibility, RecordLayerProp, Holds<LayerPropRecord>, kVisibility},
    {0xB2DFA150u, SendRecord<LayerPropRecord>, RecordLayerProp, Holds<LayerPropRecord>,
     kTransparencyLock},
    {0xB2DFA151u, SendValue, RecordLayer, nullptr, kConvertToPaint},
    {0xB2DFA152u, SendLayerMode, RecordLayerTwoOp, Holds<LayerTwoOpRecord>, kBlendMode},
    {0xB2DFA153u, SendLayerMode, RecordLayerTwoOp, Holds<LayerTwoOpRecord>, kBumpBlendMode},
    {0xB2DFA154u, SendRecord<LayerTwoOpRecord>, RecordLayerTwoOp, Holds<LayerTwoOpRecord>,
     kMoveLayer},
    // Tools, canvas and language.
    {0xB2DFA155u, SendValue, RecordTool, nullptr, kToolSelected},
    {0xB2DFA156u, SendReal, RecordReal, nullptr, CToolBase::kMessageSize},
    {0xB2DFA157u, SetToolPressure, RecordReal},
    {0xB2DFA158u, SetLanguage, NoRecord, nullptr, 0, 0, kReturns},
    {0xB2DFA159u, SendReal, RecordReal, nullptr, 0xFF001054u},
    {0xB2DFA15Au, SetCanvasColour, RecordPixel},
    {0xB2DFA15Bu, SendRecord<int32_t>, RecordFlag, Holds<int32_t>, 0xFF0010AAu},
    {0xB2DFA15Du, AddCanvasPreset, NoRecord, nullptr, 0, 0, kReturns | kNotFromScript},
    {0xB2DFA15Eu, LoadSpecificFile, NoRecord, Holds<tCFRef>, 0, 0, kReturns | kNotFromScript},
    {0xB2DFA162u, SetClearCanvas, RecordFlag, Holds<int32_t>, 0, 0, kReturns},
    // Panes and prompts. The panes that open with a setup record of their
    // own (the grain picker, the shadow, precise colour and drop dialogs,
    // the preset icon) come with their records.
    {0xB2DFA15Fu, ShowSavePrompt, NoRecord, nullptr, 0, 1000, kReturns | kNotFromScript},
    {0xB2DFA160u, ShowPromptWith<CTN3StringPromptSetup>, NoRecord, Holds<CTN3StringPromptSetup>, 0,
     101000, kReturns | kNotFromScript},
    {0xB2DFA161u, ShowPromptWith<CTN3StringPromptSetup>, NoRecord, Holds<CTN3StringPromptSetup>, 0,
     129500, kReturns | kNotFromScript},
    {0xB2DFA164u, ShowPromptWith<CTN3YesNoDialogSetup>, NoRecord, Holds<CTN3YesNoDialogSetup>, 0,
     124800, kReturns | kNotFromScript},
    // The assign shortcut dialog is the yes/no dialog with the key shown.
    {0xB2DFA165u, ShowPromptWith<CTN3YesNoDialogSetup>, NoRecord, Holds<CTN3YesNoDialogSetup>, 0,
     124820, kReturns | kNotFromScript},
    {0xB2DFA171u, ShowPaneWithValue, NoRecord, nullptr, 0, 122200},
    {0xB2DFA15Cu, ShowPaneWithRecord<int32_t>, NoRecord, Holds<int32_t>, 0, 124500,
     kNotFromScript},
    // The precise colour pane opens on the colour the record holds and
    // answers its requester.
    {0xB2DFA167u, ShowPaneWithRecord<uint32_t>, NoRecord, Holds<uint32_t>, 0, 112181,
     kNotFromScript},
    {0xB2DFA172u, ShowPaneWithValue, NoRecord, nullptr, 0, 104000, kInMainBackdrop},
    {0xB2DFA183u, ShowPaneWithValue, NoRecord, nullptr, 0, 128600},
    // Interface and settings.
    {0xB2DFA168u, SetGlobalPanelScale, RecordReal},
    {0xB2DFA17Cu, SetCursorValue, RecordInt, nullptr, 0, 0, kReturns},
    {0xB2DFA17Eu, SetCursorFlag, RecordFlag, Holds<int32_t>, 0, 0, kReturns},
    {0xB2DFA17Fu, SetCursorValue, RecordInt, nullptr, 0, 0, kReturns},
    {0xB2DFA169u, SetGlobalPanelRotation, RecordReal},
    // "CID_PromptForAutoUpdate" asks its question once the application
    // takes the answer: a question nobody answers would stand in front of
    // every first start.
    {0xB2DFA16Cu, SetPanelSolo, RecordInt},
    {0xB2DFA16Du, SetPickerMode, RecordInt, nullptr, 0xFF0010F6u, 0, kToBackdrop},
    {0xB2DFA16Eu, SendValue, NoRecord, nullptr, 0xFF001067u},
    {0xB2DFA16Fu, SendRecord<CImage>, NoRecord, Holds<CImage>, 0xFF0010F5u, 0,
     kToBackdrop | kNotFromScript},
    {0xB2DFA170u, SendRecord<int32_t>, RecordFlag, Holds<int32_t>, 0xFF00111Bu},
    {0xB2DFA173u, SetSwatchDisplayMode, RecordInt, nullptr, 0xFF0010F7u, 0, kToBackdrop},
    {0xB2DFA17Bu, SetInterfaceTint, NoRecord, nullptr, 0xFF001109u, 0, kToBackdrop | kReturns},
    {0xB2DFA180u, SendFlagCopy, NoRecord, Holds<int32_t>, 0xFF001064u},
    {0xB2DFA181u, SendFlagCopy, NoRecord, Holds<int32_t>, 0xFF001065u},
    // Tracing, stencils, references and packages.
    {0xB2DFA13Cu, LoadReferenceImage, NoRecord, Holds<tCFRef>, 0, 0, kNotFromScript},
    {0xB2DFA174u, SendRecord<int32_t>, RecordFlag, Holds<int32_t>, 0xFF00002Au, 0, kRequesterSends},
    {0xB2DFA175u, SendFlagAsValue, RecordFlag, Holds<int32_t>, kMessageTraceShown, 0,
     kRequesterSends},
    {0xB2DFA176u, SetTraceScaleMode, RecordInt},
    {0xB2DFA177u, SendReal, RecordReal, nullptr, 0xFF00002Eu},
    {0xB2DFA179u, SendValue, NoRecord, nullptr, 0xFF00108Au},
    {0xB2DFA17Au, CreateRuler, NoRecord},
    {0xB2DFA184u, InstallPackageFile, NoRecord, Holds<tCFRef>, 0, 0, kReturns | kNotFromScript},
    {0xB2DFA185u, ShowPaneWithRecord<int32_t>, NoRecord, Holds<int32_t>, 0, 140100,
     kNotFromScript},
    {0xB2DFA186u, ShowSpotlightEditor, NoRecord, Holds<CTN3SpotlightData>, 0, 0,
     kNotFromScript},
    {0xB2DFA178u, SetStencilsVisibility, RecordFlag, Holds<int32_t>},
    {0xB2DFA16Bu, ShowPaneWithRecord<tCArray<tCFRef>>, NoRecord, Holds<tCArray<tCFRef>>, 0, 128500,
     kNotFromScript},
    {0xB2DFA182u, ShowPaneWithValue, NoRecord, nullptr, 0, 128300, kInMainBackdrop | kNotFromScript},
    {0xB2DFA166u, ShowPaneWithRecord<CTN3ShadowEditSetup>, NoRecord, Holds<CTN3ShadowEditSetup>, 0,
     124850, kNotFromScript},
};

const SParamRow* FindParamRow(uint32_t id) {
  for (const SParamRow& row : kParamCommands)
    if (row.command == id) return &row;
  return nullptr;
}

}  // namespace

ScriptParamUse ScriptMayRunParamCommand(uint32_t id, const CommandParameter& parameter) {
  const CommandRecord* record = FindCommandRecord(static_cast<int32_t>(id));
  if (!record || !parameter.Fits(record->parameterKind)) return ScriptParamUse::kSkips;
  const SParamRow* row = FindParamRow(id);
  if (!row) return ScriptParamUse::kRuns;
  if (row->flags & kNotFromScript) return ScriptParamUse::kRefused;
  return row->holds && !row->holds(parameter) ? ScriptParamUse::kSkips : ScriptParamUse::kRuns;
}

int RunParamCommand(const SParamCall& call) {
  const SParamRow* row = FindParamRow(call.id);
  if (!row) return 0;
  if (row->holds && !row->holds(call.parameter)) return kResultBadParameter;
  const int result = row->action(call, *row);
  row->record(call, *row);
  return row->flags & kReturns ? result : 0;
}
