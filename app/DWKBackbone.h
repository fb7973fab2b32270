#pragma once
#include <cstdint>
#include <memory>

#include "framework/base/CmdTarget.h"
#include "paint/LayerBackbone.h"
#include "paint/canvas/Renderer.h"
#include "paint/undo/UndoManager.h"
#include "script/recorder/ScriptHost.h"
#include "script/recorder/ScriptManager.h"
#include "update/UpdateClient.h"

class CCanvas;

// The document and tool hub: it owns the painting's canvas, the renderer
// and the undo history, and is the process-wide backbone target while it
// lives. Messages it does not handle go to its members in turn, the canvas
// among them, and a set message that none of them takes then goes on to the
// interface target, and a message nobody answered reaches the script
// manager last.
class CDWKBackbone : public tCCmdTarget {
 public:
  // Painting set-up: the undo history starts anew for the canvas.
  static constexpr uint32_t kMessagePaintingSetUp = 0xFF000002u;
  // Queries answered by their result: 1 when there is a step to undo or
  // redo.
  static constexpr uint32_t kMessageCanUndo = 0xFF00106Cu;
  static constexpr uint32_t kMessageCanRedo = 0xFF00106Du;
  // Undo and redo of one step; refused (0) while the canvas is busy.
  static constexpr uint32_t kMessageUndo = 0xFF000007u;
  static constexpr uint32_t kMessageRedo = 0xFF000008u;
  // Announced to the hub itself after a step: the painting has changed.
  static constexpr uint32_t kMessageDocumentModified = 0xFF00000Du;
  // Stencil changes kept for undo: the stencil (a CFrisketWidget) in the
  // payload, null for every stencil, before its state changes or the
  // stencils are removed; after one was added; the sender, created by a
  // request whose value is the payload.
  static constexpr uint32_t kMessageRecordStencils = 0xFF001071u;
  static constexpr uint32_t kMessageRecordStencilsRemoved = 0xFF001072u;
  static constexpr uint32_t kMessageRecordStencilAdded = 0xFF001073u;
  static constexpr uint32_t kMessageRecordStencilCreated = 0xFF001074u;

  CDWKBackbone();
  ~CDWKBackbone() override;
  CDWKBackbone(const CDWKBackbone&) = delete;
  CDWKBackbone& operator=(const CDWKBackbone&) = delete;

  // The end of the hub's initialisation.
  int Init();
  // One application tick of the hub's members.
  int Tick();
  // The update side sees every message first.
  int OnMessage(uint32_t code, tCCmdTarget* sender, int64_t payload, int set) override;

  // Takes the canvas over; its records go to the undo manager.
  void SetCanvas(std::unique_ptr<CCanvas> canvas);
  CCanvas* GetCanvas() const { return m_canvas.get(); }
  CDWKUndoManager& GetUndoManager() { return m_undo; }
  CTN3Renderer& GetRenderer() { return m_renderer; }
  CUpdateClient& GetUpdateClient() { return m_update; }
  CScriptManager& GetScriptManager() { return m_script; }
  // Reads a whole painting file from the stream onto the current painting,
  // its sizes scaled by the factor. The painting reader is not there yet:
  // 6.
  int ApplyStartupFeatures(tCStream* stream, float factor);

 private:
  // Undo (1) or redo (0) unless the automatic painter or a view gesture is
  // at work on the canvas.
  int ReplayStep(int undo);
  // The stencil records; kResultHandled for every one of the four messages.
  int RecordStencilChange(uint32_t code, tCCmdTarget* sender, int64_t payload);

  // What the layers reach of the backbone: the canvas with its selection
  // and the renderer's live transform.
  // The transform overlay is not part of the hub yet, so no layer is its
  // target.
  class CLayerServices : public CLayerBackbone {
   public:
    explicit CLayerServices(CDWKBackbone& owner) : m_owner(owner) {}
    tCCmdTarget* GetTransformTarget() override { return nullptr; }
    void SetTransformShown(int, int) override {}
    void EndTransform(tCCmdTarget*, int) override {}
    SLayerXFormState* GetLiveLayerXForm() override;
    CTN3Renderer* GetRenderer() override { return &m_owner.m_renderer; }
    int HasCanvas() override { return m_owner.m_canvas ? 1 : 0; }
    CImage16* GetActiveSelectionMask() override;

   private:
    CDWKBackbone& m_owner;
  };

  // What the script manager asks of the application.
  class CScriptServices : public CScriptHost {
   public:
    explicit CScriptServices(CDWKBackbone& owner) : m_owner(owner) {}
    // The interface has no recording-controls pane yet.
    void ShowRecordingControls() override {}
    int IsEscapeHeld() override;
    int GetPaintingSize(int* width, int* height) override;
    int ApplyStartupFeatures(tCStream* stream, float factor) override {
      return m_owner.ApplyStartupFeatures(stream, factor);
    }

   private:
    CDWKBackbone& m_owner;
  };

  CDWKUndoManager m_undo;
  CTN3Renderer m_renderer;
  std::unique_ptr<CCanvas> m_canvas;
  CLayerServices m_layerServices{*this};
  CUpdateClient m_update;
  CScriptManager m_script;
  CScriptServices m_scriptServices{*this};
};
