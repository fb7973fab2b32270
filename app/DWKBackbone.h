#pragma once
#include <cstdint>
#include <memory>

#include "app/DWKPrintManager.h"
#include "app/DWKScriptControl.h"
#include "app/RestartPaintingClaim.h"
#include "canvas/input/CanvasPointerInput.h"
#include "document/PaintingHost.h"
#include "document/project/PaintingResizeRequest.h"
#include "document/project/ProjectInfo.h"
#include "framework/app/Timer.h"
#include "framework/base/Array.h"
#include "framework/base/CmdTarget.h"
#include "framework/base/Result.h"
#include "framework/base/WideString.h"
#include "framework/imaging/PixelARGB.h"
#include "framework/text/RichTextFontList.h"
#include "paint/GrainPool.h"
#include "paint/LayerBackbone.h"
#include "paint/ToolIds.h"
#include "paint/undo/UndoManager.h"
#include "script/recorder/ScriptHost.h"
#include "script/recorder/ScriptManager.h"
#include "tools/base/ToolPaintSource.h"
#include "tools/base/ToolRequest.h"
#include "tools/base/XFormOverlayManager.h"
#include "update/UpdateClient.h"

class CCanvas;
class CPicturizer2000;
class CPSFilterPluginManager;
class CStickerManager;
class CTN3Renderer;
class CTabletManager;
class CToolBase;

// The document and tool hub, one per process: it owns the painting's
// canvas and renderer, every tool, the undo history, the script manager
// and the other document-wide managers, keeps the painting's description,
// the current tool, paint colour and metallic value and the recent files,
// and is the process-wide backbone target while it lives. A message gets
// the hub's own work first and is then passed on to its members (see
// OnMessage).
class CDWKBackbone : public tCCmdTarget {
 public:
  // Announced whenever the canvas is made or deleted; payload the canvas
  // or null.
  static constexpr uint32_t kMessageCanvasChanged = 0xFF001007u;
  static constexpr uint32_t kMessageRedraw = 0xFF001001u;
  static constexpr uint32_t kMessageMainWindowBuilt = 0xFF000001u;
  // Document requests and the description: payload a CProjectInfo.
  static constexpr uint32_t kMessageNewPainting = 0xFF000002u;
  static constexpr uint32_t kMessageSavePainting = 0xFF000003u;
  static constexpr uint32_t kMessageOpenPainting = 0xFF000004u;
  // Query: the address of the hub's description goes to the pointer.
  static constexpr uint32_t kMessageProject = 0xFF000005u;
  // Payload a tCFRef; null, which asks the user for one, is refused while
  // no file chooser is reachable from the backbone.
  static constexpr uint32_t kMessageExportPainting = 0xFF000006u;
  static constexpr uint32_t kMessageUndo = 0xFF000007u;
  static constexpr uint32_t kMessageRedo = 0xFF000008u;
  static constexpr uint32_t kMessagePrint = 0xFF000009u;
  // Set marks the painting changed; the flag itself through an int.
  static constexpr uint32_t kMessageDocumentModified = 0xFF00000Du;
  static constexpr uint32_t kMessageModifiedFlag = 0xFF00000Eu;
  static constexpr uint32_t kMessageLayerChanged = 0xFF000011u;
  static constexpr uint32_t kMessageAutoClean = 0xFF000012u;
  static constexpr uint32_t kMessageGiveToolColour = 0xFF000013u;
  static constexpr uint32_t kMessagePaintColour = 0xFF000014u;
  static constexpr uint32_t kMessagePressureBias = 0xFF000023u;
  static constexpr uint32_t kMessageToolWeight = 0xFF000024u;
  static constexpr uint32_t kMessageToolSize = 0xFF000025u;
  static constexpr uint32_t kMessageImageChanged = 0xFF000028u;
  static constexpr uint32_t kMessagePaintingChanged = 0xFF00002Du;
  // Tools: pick by id (value), drop the current one, its id.
  static constexpr uint32_t kMessagePickTool = 0xFF000032u;
  static constexpr uint32_t kMessageDropTool = 0xFF000033u;
  static constexpr uint32_t kMessageToolId = 0xFF000034u;
  static constexpr uint32_t kMessageToolList = 0xFF00105Du;
  static constexpr uint32_t kMessageResetTool = 0xFF001061u;
  static constexpr uint32_t kMessageCanAutoClean = 0xFF001063u;
  static constexpr uint32_t kMessagePenMode = 0xFF001064u;
  static constexpr uint32_t kMessageMetallicValue = 0xFF001067u;
  static constexpr uint32_t kMessageResizePainting = 0xFF001069u;
  static constexpr uint32_t kMessageResolution = 0xFF00106Au;
  static constexpr uint32_t kMessageSizeUnit = 0xFF00106Bu;
  // The painting's picture resampled into the image of the payload (a
  // CImage), for the size panes' previews.
  static constexpr uint32_t kMessagePaintingPicture = 0xFF001044u;
  // Queries answered through an int: 1 when there is a step to undo or
  // redo.
  static constexpr uint32_t kMessageCanUndo = 0xFF00106Cu;
  static constexpr uint32_t kMessageCanRedo = 0xFF00106Du;
  // Stencil changes kept for undo: the stencil (a CFrisketWidget) in the
  // payload, null for every stencil, before its state changes or the
  // stencils are removed; after one was added; the sender, created by a
  // request whose value is the payload.
  static constexpr uint32_t kMessageRecordStencils = 0xFF001071u;
  static constexpr uint32_t kMessageRecordStencilsRemoved = 0xFF001072u;
  static constexpr uint32_t kMessageRecordStencilAdded = 0xFF001073u;
  static constexpr uint32_t kMessageRecordStencilCreated = 0xFF001074u;
  static constexpr uint32_t kMessageAutoUpdateCheck = 0xFF001084u;
  static constexpr uint32_t kMessageLighting = 0xFF0010AAu;
  // The colour of the window around the canvas (an int32 ARGB).
  static constexpr uint32_t kMessageBackdropColour = 0xFF00110Cu;
  // The recent-file list: add (and the painting's path), remove (the path
  // about to be opened), count, entry, limit, clear.
  static constexpr uint32_t kMessageRecentAdd = 0xFF0010ABu;
  static constexpr uint32_t kMessageRecentRemove = 0xFF0010ACu;
  static constexpr uint32_t kMessageRecentCount = 0xFF0010ADu;
  static constexpr uint32_t kMessageRecentEntry = 0xFF0010AEu;
  static constexpr uint32_t kMessageRecentLimit = 0xFF0010AFu;
  static constexpr uint32_t kMessageRecentClear = 0xFF0010B0u;
  static constexpr uint32_t kMessageCurrentTool = 0xFF0010E9u;
  static constexpr uint32_t kMessageToolHasSize = 0xFF0010ECu;
  static constexpr uint32_t kMessageToolRequest = ::ToolRequest::kMessage;
  static constexpr uint32_t kMessageRestartFileExists = 0xFF00113Au;
  static constexpr uint32_t kMessageRestoreRestartPainting = 0xFF00113Bu;
  // To the interface.
  static constexpr uint32_t kMessageRefreshTitle = 0xFF001083u;
  static constexpr uint32_t kMessagePaintingReady = 0xFF0010A2u;
  static constexpr uint32_t kMessageResizeEnded = 0xFF001087u;
  static constexpr uint32_t kMessagePaintingResized = 0xFF001096u;
  static constexpr uint32_t kMessageSelectionShown = 0xFF001099u;
  static constexpr uint32_t kMessageTransformEnding = 0xFF00111Eu;
  // The title of a failed resize.
  static constexpr uint32_t kStringResizeFailed = 3000000250u;
  // What the painter is told when the undo history ended, and when a
  // recording's line could not be written.
  static constexpr uint32_t kStringHistoryLost = 3000001260u;
  static constexpr uint32_t kStringRecordingRefused = 3000001261u;

  static constexpr PixelARGB kStartColour = 0xFF6060FFu;
  static constexpr int kEraserToolId = tool_id::kEraser;
  static constexpr int kMaxRecentFiles = 100;

  // Payload of kMessageRecentEntry: the position asked for; the answer.
  struct RecentFileRequest {
    int32_t position = 0;
    tCString path;
  };
  // Payload of kMessageToolRequest.
  using ToolRequest = ::ToolRequest;

  CDWKBackbone();
  ~CDWKBackbone() override;
  CDWKBackbone(const CDWKBackbone&) = delete;
  CDWKBackbone& operator=(const CDWKBackbone&) = delete;

  // Canvas, renderer, sticker manager, automatic painter, fonts and every
  // tool, then the network; the first failure ends it (and is reported)
  // with what was made before it kept.
  virtual int Init();
  int OnMessage(uint32_t code, tCCmdTarget* sender, int64_t payload, int set) override;

  // Makes the tool of the id and appends it to the tool list; null for an
  // id without a tool or when it cannot be made.
  CToolBase* CreateTool(int id);
  // A new tool of the id on its own, in no list, the caller's; null as
  // above.
  static CToolBase* MakeToolOfId(int id);
  // The listed tool of the id, made when missing and create is non-zero.
  CToolBase* GetTool(int id, int create);
  // A new renderer with its lighting; on failure none at all.
  int SelectStandardRenderer();
  // One application tick: the update transfer, the automatic painter, the
  // script, and the end of the undo history once the change that ended it
  // is over.
  int TickWork();
  // The restart painting, a copy of the painting against a session that
  // is killed (DWKRestartPainting.cpp). 1 when it waits to be offered; 0
  // without it or the application-data folder.
  int RestartFileExists();
  // The answer to the start-up offer: with open, the kept painting becomes
  // the current one, untitled and modified, so that a save asks for a
  // name, and is copied again at once; a failed open is shown once, by the
  // open. Either way the file moves aside as the old restart painting, and
  // the copies may start. 17
  // without the file, else 0 or the open's failure.
  int RestoreRestartPainting(int open);
  // Copies the painting there, when modified or always, once the copies
  // started: neither its name, file, recent files nor modified flag
  // change. 0 when written, 2 when there was nothing to keep, or the
  // write's failure.
  int KeepRestartPainting(int always);
  // The copies start after the offer was answered, or at once when there
  // was nothing to offer: until then the file waits for its answer. Where
  // the restart painting is another copy's, none is written or deleted.
  void StartRestartCopies();
  int AreRestartCopiesStarted() const { return m_restartCopies; }
  // On each tick: a copy once the interval has passed since the last one,
  // the painting changed since then and no button is held (as during a
  // stroke); a painting no longer modified drops its copy.
  static constexpr uint32_t kRestartCopyMilliseconds = 60000;
  int KeepRestartPaintingOnTick(uint32_t now);
  // At a quit that loses nothing: no copy is left to offer.
  int DropRestartPainting();

  // Takes the canvas over; its records go to the undo manager.
  void SetCanvas(std::unique_ptr<CCanvas> canvas);
  CCanvas* GetCanvas() const { return m_canvas.get(); }
  CTN3Renderer* GetRenderer() const { return m_renderer.get(); }
  // The owner of the automatic painter, which the tick advances.
  CPicturizer2000* GetAutoPainter() const { return m_autoPainter.get(); }
  CToolBase* GetCurrentTool() const { return m_currentTool; }
  const tCArray<CToolBase*>& GetToolList() const { return m_tools; }
  const CProjectInfo& GetProject() const { return m_project; }
  CDWKUndoManager& GetUndoManager() { return m_undo; }
  CDWKPrintManager& GetPrintManager() { return m_print; }
  CUpdateClient& GetUpdateClient() { return m_update; }
  CScriptManager& GetScriptManager() { return m_script; }
  // The script manager as the interface's commands use it.
  CTN3ScriptControl& GetScriptControl() { return m_scriptControl; }
  // What the painting file's writer reads of the document, as a script's
  // head records the painting's starting features.
  CPaintingHost& GetPaintingHost() { return m_paintingServices; }
  // Turns presses on every canvas the hub makes into strokes of the
  // current tool.
  CCanvasPointerInput& GetPointerInput() { return m_pointerInput; }
  CXFormOverlayManager& GetTransformOverlay() { return m_xform; }
  // Stamped after every live update of a layer transform.
  const CTimer& GetLiveUpdateTimer() const { return m_liveUpdate; }
  CStickerManager* GetStickerManager() const { return m_stickers.get(); }
  CPSFilterPluginManager* GetFilterPluginManager() const { return m_filters.get(); }
  // Reads a whole painting file from the stream onto the current painting,
  // its sizes scaled by the factor: 0, 6 without a stream, or the reader's
  // refusal with the painting left as it was.
  int ApplyStartupFeatures(tCStream* stream, float factor);

  // Read by the tools and the renderer directly; worker jobs read them
  // only while the UI thread waits for them.
  PixelARGB paintColour = kStartColour;
  float metallicValue = 0.0f;

 protected:
  // Where the owned objects are made; null when they cannot be.
  virtual std::unique_ptr<CCanvas> NewCanvas();
  virtual std::unique_ptr<CTN3Renderer> NewRenderer();

 private:
  // The hub's own answer to a message and whether it goes on to the
  // members.
  struct SOwnAnswer {
    int result;
    bool forward;
  };
  static SOwnAnswer Forward() { return {0, true}; }
  static SOwnAnswer Stop(int result) { return {result, false}; }

  SOwnAnswer HandleOwn(uint32_t code, tCCmdTarget* sender, int64_t payload, int set);
  SOwnAnswer HandleDocument(uint32_t code, int64_t payload, int set);
  SOwnAnswer HandleTool(uint32_t code, int64_t payload, int set);
  SOwnAnswer HandleSetting(uint32_t code, int64_t payload, int set);
  SOwnAnswer BackdropColour(uint32_t* colour, int set);
  // Tells the painter that the undo history ended or a recording lost a
  // line, unless a stroke or a command still runs: a box then would stand
  // in the middle of it.
  void TellLossesWhenIdle();
  int ForwardToMembers(uint32_t code, tCCmdTarget* sender, int64_t payload, int set);

  SOwnAnswer NewPainting(CProjectInfo* request);
  SOwnAnswer OpenPainting(CProjectInfo* request);
  SOwnAnswer SavePainting(CProjectInfo* request);
  SOwnAnswer Print();
  SOwnAnswer ResizePainting(SPaintingResizeRequest* request);
  // What a resize did is taken back and the interface shown the painting
  // as it was.
  int FailResize(int code);
  SOwnAnswer PickTool(int id);
  // Undo (1) or redo (0) unless the automatic painter or a view gesture is
  // at work on the canvas.
  SOwnAnswer ReplayStep(int undo);
  SOwnAnswer RecentFiles(uint32_t code, int64_t payload, int set);
  void AddRecentFile(const tCString& path);
  void RemoveRecentFile(const tCString& path);
  void CutRecentFiles();
  void RecordStencilChange(uint32_t code, tCCmdTarget* sender, int64_t payload);
  void SetModified(int modified);
  // The painting's resolution and size unit as the hub stores them, each
  // announced to itself (and so marked as a change) when it differs.
  void TakeResolution(float resolution);
  void TakeSizeUnit(int unit);
  // The painting file operations on the request's name and file; export
  // asks for no file yet: 6 without one.
  int SaveDocument(CProjectInfo* request);
  int OpenDocument(CProjectInfo* request);
  int ExportDocument(tCFRef* file);
  // 1 while the application is closing: nothing is passed on.
  static int Quitting();
  void ReportFailure(int code, const char16_t* text);

  // What the layers reach of the backbone: the canvas with its view and
  // selection, the renderer's live transform, the transform overlay and
  // the paint colour (DWKLayerServices.cpp).
  class CLayerServices : public CLayerBackbone {
   public:
    explicit CLayerServices(CDWKBackbone& owner) : m_owner(owner) {}
    tCCmdTarget* GetTransformTarget() override { return m_owner.m_xform.GetTarget(); }
    void SetTransformShown(int shown, int present) override;
    void EndTransform(tCCmdTarget* target, int present) override;
    SLayerXFormState* GetLiveLayerXForm() override;
    CTN3Renderer* GetRenderer() override { return m_owner.m_renderer.get(); }
    int HasCanvas() override { return m_owner.m_canvas ? 1 : 0; }
    CImage16* GetActiveSelectionMask() override;
    int HasCanvasView() override;
    CLayerCanvas* GetLayerCanvas() override;
    const CRichTextFontList* GetInstalledFonts() override { return &m_owner.m_fonts; }
    tCPoint GetCanvasSize() override;
    int IndexOfLayer(const CLayerBase* layer) override;
    tCCmdTarget* GetCurrentLayerTarget() override;
    int AddLayerScreenRegion(CRegion& region, int layerIndex,
                             const SLayerXFormState& state) override;
    int RenderToImage(tCRect& rect, int layerIndex, int flags) override;
    int RedrawRect(const tCRect& rect, int present) override;
    float GetDisplayScale() override;
    int BeginTransform(const XFormRecord* record, XFormCallback callback, tCCmdTarget* target,
                       uint32_t userLow, uint32_t userHigh) override;
    int CommitTransform() override;
    // Through the interface's dispatcher that the pointer input carries
    // commands to.
    int ExecuteCommand(uint32_t id, int64_t parameter, tCCmdTarget* target) override;
    void RestartLiveUpdateTimer() override { m_owner.m_liveUpdate.Start(); }
    // The view changed: the overlay's frame follows it.
    void UpdateTransformHandles() override { m_owner.m_xform.UpdateHandles(0); }
    uint32_t GetPaintColour() override { return m_owner.paintColour; }
    float GetMetallicValue() override { return m_owner.metallicValue; }
    const CImage8* FindGrainImage(uint64_t identity) override {
      return m_owner.m_grainPool.Find(identity);
    }
    uint64_t KeepGrainImage(const CImage8& image, uint64_t identity) override {
      return m_owner.m_grainPool.Keep(image, identity);
    }
    void ReleaseGrainImages() override { m_owner.m_grainPool.Clear(); }
    CLayerScriptRecorder* GetLayerScriptRecorder() override { return &m_owner.m_script; }

   private:
    CDWKBackbone& m_owner;
  };

  // Where the tools read the paint colour and metallic value.
  class CPaintSource : public CToolPaintSource {
   public:
    explicit CPaintSource(CDWKBackbone& owner) : m_owner(owner) {}
    PixelARGB GetCurrentColour() override { return m_owner.paintColour; }
    float GetCurrentMetallic() override { return m_owner.metallicValue; }
    void SetCurrentColour(PixelARGB colour) override { m_owner.paintColour = colour; }
    void SetCurrentMetallic(float metallic) override { m_owner.metallicValue = metallic; }

   private:
    CDWKBackbone& m_owner;
  };

  // What the script manager asks of the application.
  class CScriptServices : public CScriptHost {
   public:
    explicit CScriptServices(CDWKBackbone& owner) : m_owner(owner) {}
    // The record controls, opened when hidden: a recording resumed (a
    // painting reopened with one) is thereby in the author's hands.
    void ShowRecordingControls() override;
    int IsEscapeHeld() override;
    int GetPaintingSize(int* width, int* height) override;
    int ApplyStartupFeatures(tCStream* stream, float factor) override {
      return m_owner.ApplyStartupFeatures(stream, factor);
    }
    int DescribePainting(SScriptPaintingDescription* description) override;
    int WriteStartupFeatures(tCStream* stream, uint32_t sections) override;
    int EnsureOffscreenImage(int width, int height) override;
    // Told once the painter can see it (TellLossesWhenIdle).
    void TellRecordingRefused() override;

   private:
    CDWKBackbone& m_owner;
  };

  // What the painting file's writer reads of the document and what its
  // reader hands back to it (DWKBackbonePainting.cpp).
  class CPaintingServices : public CPaintingHost {
   public:
    explicit CPaintingServices(CDWKBackbone& owner) : m_owner(owner) {}
    CLayerManager* GetLayerManager() override;
    tCString GetProjectName() override { return m_owner.m_project.name; }
    tCPoint GetPaintingSize() override;
    SPaintingSettings GetSettings() override;
    SPaintingView GetView() override;
    int GetToolCount() override { return m_owner.m_tools.GetCount(); }
    CToolBase* GetTool(int index) override { return m_owner.m_tools[index]; }
    int GetCurrentToolId() override;
    CImage* RenderComposite(int transparent) override;
    void RestoreComposite() override;
    int GetTracing(SPaintingTracing* tracing, CImage** image) override;
    int GetRecorderMode() override;
    int EmbedRecording(tCStream* stream) override {
      return m_owner.m_script.EmbedRecording(stream);
    }
    int CloseRecording() override { return m_owner.m_script.Close(); }
    void ExtractRecording(tCStream* stream, uint64_t size) override;
    int StartPainting(int width, int height) override;
    int ApplySettings(const SPaintingSettings& settings) override;
    int ApplyTracing(const SPaintingTracing& tracing, CImage* image) override;
    int WriteReferences(tCStream* stream) override;
    int WriteStickerSheets(tCStream* stream) override;
    void ApplyStickerSheets(tCStream* data, const SPaintingByteRange& record,
                            tCString* skipped) override;
    void ApplyReferences(tCStream* data, const std::vector<SPaintingByteRange>& records,
                         tCString* skipped) override;
    int WriteLocalSwatches(tCStream* stream) override;
    void ApplyLocalSwatches(tCStream* data, const SPaintingByteRange* swatches,
                            tCString* skipped) override;
    int WriteStencils(tCStream* stream) override;
    void ApplyStencils(tCStream* data, const std::vector<SPaintingByteRange>& records,
                       tCString* skipped) override;
    int SelectTool(int toolId) override;
    void FinishLoad(const tCString& name, const tCString& path,
                    const SPaintingView* view) override;
    void FinishSave(const tCString& name, const tCString& path) override;
    void ReportSkipped(const tCString& lines) override;
    void ReportFailure(int code, const tCString& detail) override;

   private:
    // A set message to the backbone from itself.
    int Send(uint32_t code, int64_t payload);
    // The document's name and file after a load or save, announced to the
    // recent files; the painting no longer differs from its file.
    void TakeFile(const tCString& name, const tCString& path);
    // 1 when the window showed the view; 0 leaves the view as it was.
    int ShowView(const SPaintingView& view);

    CDWKBackbone& m_owner;
  };

  CProjectInfo m_project;
  // Counts the changes, so that the restart copy knows whether it is old.
  uint32_t m_changes = 0;
  uint32_t m_changesCopied = 0;
  uint32_t m_lastRestartCopy = 0;
  int m_restartCopies = 0;
  int m_restartTimed = 0;
  CRestartPaintingClaim m_restartClaim;
  // Set once an open under way has replaced the painting.
  int m_paintingReplaced = 0;
  std::unique_ptr<CTN3Renderer> m_renderer;
  // Before the canvas that routes its presses to it.
  CCanvasPointerInput m_pointerInput;
  std::unique_ptr<CCanvas> m_canvas;
  std::unique_ptr<CStickerManager> m_stickers;
  CToolBase* m_currentTool = nullptr;
  tCArray<CToolBase*> m_tools{-1};
  CDWKPrintManager m_print;
  // The grain images the undo records name; before the history, which
  // lets them go as it ends.
  CGrainPool m_grainPool;
  CDWKUndoManager m_undo;
  // The undo history ended, or a recording's line was refused, and the
  // painter has not been told yet.
  int m_historyLostUntold = 0;
  int m_recordingRefusedUntold = 0;
  CRichTextFontList m_fonts;
  CUpdateClient m_update;
  int m_autoUpdateCheck = 1;
  tCArray<tCString> m_recentFiles{-1};
  int m_recentFileLimit = 5;
  std::unique_ptr<CPSFilterPluginManager> m_filters;
  CXFormOverlayManager m_xform;
  // Stamped after every live update of a layer transform.
  CTimer m_liveUpdate;
  std::unique_ptr<CPicturizer2000> m_autoPainter;
  CScriptManager m_script;
  CDWKScriptControl m_scriptControl{m_script};
  CLayerServices m_layerServices{*this};
  CPaintSource m_paintSource{*this};
  CScriptServices m_scriptServices{*this};
  CPaintingServices m_paintingServices{*this};
};

// The first tool of the list with the id, from the front; null when none.
// The list is the one kMessageToolList hands out.
CToolBase* FindToolById(const tCArray<CToolBase*>& tools, int id);

// The application's pen-input manager; null before the application has
// made it.
CTabletManager* GetTabletManager();
