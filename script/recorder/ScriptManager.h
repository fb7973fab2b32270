#pragma once
#include <cstdint>
#include <memory>

#include "canvas/CanvasPickWaiter.h"
#include "canvas/CanvasScriptRecorder.h"
#include "content/aids/AidScriptRecorder.h"
#include "framework/app/Timer.h"
#include "framework/base/Array.h"
#include "framework/base/CmdTarget.h"
#include "framework/base/Geometry.h"
#include "framework/base/MemBlock.h"
#include "framework/base/PenSample.h"
#include "framework/base/WideString.h"
#include "paint/layers/LayerScriptRecorder.h"
#include "script/interpreter/ScriptEvalContext.h"
#include "script/playback/BinaryBlockBuffer.h"
#include "script/playback/ScriptBlockRecords.h"
#include "script/playback/ScriptHeaderInfo.h"
#include "script/playback/ScriptPoint3.h"
#include "script/playback/ScriptStrokeState.h"
#include "script/recorder/ScriptAnnotationManager.h"
#include "script/recorder/ScriptDrawState.h"
#include "script/recorder/ScriptMode.h"
#include "script/values/ScriptFileContext.h"
#include "script/values/ScriptFileStack.h"
#include "script/values/ScriptFunction.h"
#include "script/values/ScriptVarList.h"
#include "script/values/ScriptVariable.h"
#include "tools/base/StrokeInputState.h"
#include "tools/base/HighlightRecorder.h"
#include "tools/base/SelectionRecorder.h"
#include "tools/base/StrokeRecorder.h"

class CCanvas;
class CFrisketWidget;
struct ReferenceImageQuery;
class CToolBase;
struct SPaintingResizeRequest;
struct SStrokeTarget;
class CScriptStatementLoop;
class CScriptHost;
class tCFile;
class tCFRef;
class tCMemFile;
class tCStream;
class tCProgress;

// The owner of the script system: the mode machine, the recording file and
// the timing of recorded events, the script being played with its nested
// files, call frames and variables, and the drawing state of a running
// script. It lives inside the backbone, which ticks it and hands it the
// messages nobody else answered. Everything runs on the interface thread.
class CScriptManager : public tCCmdTarget,
                       public CStrokeRecorder,
                       public CSelectionRecorder,
                       public CHighlightRecorder,
                       public CCanvasPickWaiter,
                       public CLayerScriptRecorder,
                       public CCanvasScriptRecorder,
                       public CAidScriptRecorder {
 public:
  // Every mode change, payload the mode (or 9 when a run has ended), to the
  // backdrop.
  static constexpr uint32_t kMessageModeChanged = 0xFF001148u;
  // To the backbone before a recording pauses or stops: a text layer ends
  // its pending edit, so the edit is recorded first.
  static constexpr uint32_t kMessageRecordingPausing = 0xFF001149u;
  static constexpr uint32_t kMessageAutoCleanTool = 0xFF000012u;
  static constexpr uint32_t kMessageToolWeight = 0xFF000024u;
  static constexpr uint32_t kMessageToolProperty = 0xFF00105Fu;
  static constexpr uint32_t kMessageMetallicValue = 0xFF001067u;
  static constexpr uint32_t kNoticeColourChanged = 0xF1000002u;
  static constexpr uint32_t kMessageCanvasChanged = 0xFF000011u;
  static constexpr uint32_t kQueryPaintingDescription = 0xFF000005u;
  static constexpr uint32_t kQueryCurrentColour = 0xFF000014u;
  static constexpr uint32_t kQueryCurrentTool = 0xFF0010E9u;
  static constexpr uint32_t kQueryCanvas = 0xFF00111Cu;
  // To the backbone, payload 0: a paint layer above the current one becomes
  // current.
  static constexpr uint32_t kMessageAddPaintLayer = 0xFF001030u;
  // To the backdrop before a stroke is painted, as the canvas sends it
  // before a live stroke.
  static constexpr uint32_t kNoticeStrokeStarting = 0xFF000010u;
  // Warning signs the canvas shows for a refused stroke: the tool cannot
  // work on this kind of layer, the layer refuses paint, the selection
  // leaves nothing to paint.
  static constexpr uint32_t kWarningLayerKind = 0xFF0010B6u;
  static constexpr uint32_t kWarningCannotPaint = 0xFF0010B1u;
  static constexpr uint32_t kWarningEmptySelection = 0xFF0010B2u;
  // To the backdrop before a wait longer than the notice threshold, payload
  // a pointer to the wait in seconds (a float).
  static constexpr uint32_t kNoticeLongWait = 0xFF00114Bu;

  // The block ids the playback tick and the line reader look at.
  static constexpr int kBlockSkipped = -1;
  static constexpr int kBlockNeutral = 0;
  static constexpr int kBlockHeader = 1;
  static constexpr int kBlockVersion = 2;
  static constexpr int kBlockStartupFeatures = 3;
  static constexpr int kBlockEvents = 4;
  static constexpr int kBlockBinaryData = 5;
  static constexpr int kBlockPointsArray = 7;
  static constexpr int kBlockStrokeEvent = 8;
  static constexpr int kBlockStrokeHeader = 9;
  static constexpr int kBlockSmooth = 10;
  static constexpr int kBlockPrevA = 11;
  static constexpr int kBlockPrevB = 12;
  static constexpr int kBlockOldHd = 13;
  static constexpr int kBlockNewHd = 14;
  static constexpr int kBlockEventPt = 15;
  static constexpr int kBlockRecorded = 16;
  static constexpr int kBlockRandSeed = 17;

  // How ReplayStroke takes its point.
  static constexpr int kReplayBegin = 0;
  static constexpr int kReplayContinue = -1;
  static constexpr int kReplayEnd = 1;

  // x and y of the point that marks the absence of a point.
  static constexpr float kNoPoint = -1e20f;

  // The longest line a script file may hold, in characters.
  static constexpr int kMaxLineLength = 16 * 1024 * 1024;

  CScriptManager();
  ~CScriptManager() override;
  CScriptManager(const CScriptManager&) = delete;
  CScriptManager& operator=(const CScriptManager&) = delete;

  int Initialise();
  int GetMode() const { return m_mode; }
  // The player of the script's audio notes.
  CScriptAnnotationManager& GetAnnotations() { return m_annotations; }

  // Opening a script: the file given, or chosen by the user when null,
  // replaces whatever the manager held (an unsaved recording is offered
  // for saving first) and its Version and Header blocks are read; the
  // manager then rests in mode 5. 0; 2 when the user cancelled the choice,
  // which changes nothing; 24 without memory; else the chooser's or the
  // loader's code.
  int OpenScriptForPlayback(const tCFRef* file);
  // Reads the Version and Header blocks of the current file, in either
  // order, and closes it. 0, also when the file lacks them; 4 when the file
  // ends inside one or a line of one failed (the user was told); 24 when no
  // file object can be made; else the opening's or a read's code.
  int LoadScript();
  // Readers of one front-trimmed line of the Header and the Version block:
  // 2 when handled, else the failing value's or binary block's code.
  int ReadHeaderLine();
  int ReadVersionLine();
  const ScriptHeaderInfo& GetHeader() const { return m_header; }
  // Takes the image over, replacing the one held.
  void SetPreviewImage(std::unique_ptr<CImage> image) { m_header.previewImage = std::move(image); }
  // The author data a saved script carries.
  void SetAuthorName(const tCString& name) { m_header.authorName = name; }
  void SetScriptName(const tCString& name) { m_header.scriptName = name; }
  void SetComment(const tCString& comment) { m_header.comment = comment; }
  // The share of the script file played since its body began: 0 to 0.99,
  // 1 only within the last 10 bytes; 0 without an open file.
  float GetProgress() const;

  // The stroke events of a recording, taken only in recording mode.
  bool IsRecordingStrokes() const override { return m_mode == kScriptRecording; }
  // Each answers 0: a line that could not be written must not cost the user
  // the stroke being painted.
  int RecordStrokeBegin(const SStrokeBeginRecord& record) override;
  int RecordStrokePoint(const SStrokePoint& point) override;
  int RecordStrokeEnd(const SStrokePoint& point) override;

  // The selection tool's command events, taken only in recording mode;
  // each answers 0, as the stroke events do.
  bool IsRecordingSelections() const override { return m_mode == kScriptRecording; }
  int RecordSelectionQuad(int mode, const tCPointF corners[4]) override;
  int RecordSelectionEllipse(int mode, tCPointF centre, float longRadius, float shortRadius,
                             float angle) override;
  // The outline's points as drawn, its first point not repeated at its end.
  int RecordSelectionPolygon(int mode, const tCPointF* points, int count) override;
  int RecordSelectionMagicWand(int mode, tCPointF point) override;
  // The move in canvas cells.
  int RecordSelectionPan(tCPointF offset) override;

  // The painting's and its layers' command events, each one line but the
  // import's and the text layer's, which carry their data after it. The
  // callers test the mode (the layer stack through IsRecording). Each
  // answers 0 unless told otherwise.
  int IsRecording() const override { return m_mode == kScriptRecording ? 1 : 0; }
  int RecordPaintingResize(const SPaintingResizeRequest& request);
  // The image file's bytes as they were read, as a block; the event's start
  // is the import's start mark. The stream's code when its bytes cannot be
  // copied, the closing line then left out.
  int RecordImportLayer(int index, tCStream* image, const tCString& name);
  int RecordExportLayer(int index, const tCString& path, int channels);
  // The rich text as wide RTF ending in a 16-bit zero, which is not
  // written; a failed copy leaves the closing line out.
  void RecordTextLayer(int index, tCPointF position, float rotation, tCMemFile* richText) override;
  void RecordLayerName(int index, tCString name) override;
  void RecordLayerXForm(int index, SLayerXFormState state) override;
  void RecordStickerDelete(int layerIndex, int stickerIndex) override;
  void RecordStickerXForm(int stickerIndex, const XFormRecord& record) override;
  int RecordStickerAdded(const StickerPlacement& request, const uint8_t* sheetId) override;
  // After the transform that placed a new layer: the span from its import
  // (or, for a layer no import recorded, from the transform) to here may be
  // dropped again.
  void MarkDroppableEventEnd() override;
  int DropLastEvent() override { return CutBackImport(); }

  // The view, paper and tool preset events. The view is written from the
  // canvas while recording only; the other two are tested by their callers.
  bool IsPlayingScript() const override { return m_mode == kScriptPlaying; }
  void RecordCanvasXForm(const CCanvas& canvas) override;
  void RecordTextLayerAutoAdded(int index) override;
  // With the grain flag the event says whether a grain image follows as a
  // block or the paper lost its grain.
  void RecordPaperChange(int index, const CCanvasInfo* info, int grainChanged) override;
  // The settings follow as a block. The binary writer's code when it fails,
  // the closing line then left out.
  int RecordToolPreset(uint32_t toolId, const tCString& toolName, tCMemFile* settings);

  // The drawing aids' events; the callers test the mode. The stencils are
  // named by id, the reference pictures by their place in the list.
  int RecordFrisketLoaded(const CFrisketWidget& stencil, tCStream* image) override;
  int RecordFrisketXForm(const CFrisketWidget& stencil) override;
  int RecordShowFrisket(uint32_t id, int visible) override;
  // The window's centre as a share of the main window, the picture view's
  // size, and the view's zoom, rotation in radians and pan. A window not
  // listed (index -1) writes nothing.
  int RecordReferenceImageXForm(int index, tCPointF location, tCPoint size, float scale,
                                float rotation, tCPointF offset);
  // Index -1 for all.
  int RecordShowReferenceImage(int index, int visible);
  int RecordDeleteReferenceImage(int index);
  // 6 without stream or picture; the encoding's or the block writer's code.
  int RecordLoadReferenceImage(const ReferenceImageQuery& query);
  int RecordTracingXForm(tCPoint offset, float scale) override;
  int RecordLoadTraceImage(tCStream* image) override;
  int RecordLoad(const ReferenceImageQuery& query) override {
    return RecordLoadReferenceImage(query);
  }
  int RecordShow(int index, int visible) override {
    return RecordShowReferenceImage(index, visible);
  }
  int RecordDelete(int index) override { return RecordDeleteReferenceImage(index); }
  int RecordTransform(int index, float rotation, tCPoint size, tCPointF centreFraction,
                      float zoom, tCPointF pan) override {
    return RecordReferenceImageXForm(index, centreFraction, size, zoom, rotation, pan);
  }

  // The note boxes and canvas highlights, each a statement of the script
  // language; the callers test the mode. Each answers 0.
  int RecordNoteBox(tCString text, tCPoint bubbleSize, tCPointF position, int pointerKind,
                    float pointerPosition, int noteNumber);
  int RecordDismissNoteBox(int noteNumber);
  // The id of the next live note of the recording, counted from 0.
  int TakeNoteNumber() { return m_nextNoteNumber++; }
  int RecordCanvasHighlight(tCPointF centre, float radius, uint32_t colour);
  int RecordDismissCanvasHighlight();
  // The canvas highlight's own statements, taken only in recording mode.
  bool IsRecordingHighlights() const override { return m_mode == kScriptRecording; }
  int RecordHighlight(tCPointF centre, float radius, uint32_t colour) override {
    return RecordCanvasHighlight(centre, radius, colour);
  }
  int RecordHighlightDismissed() override { return RecordDismissCanvasHighlight(); }

  // Mode machine.
  int SetMode(int mode);
  int SetPaused(int pause);
  int ResumeRecording();
  int StopRecording(int save);
  int StartPlayback(int realTime);
  int RewindPlayback();
  int StopAll();
  int Reset();
  int Close();
  int BeginRun();
  int EndRun(int resume);
  int GetScriptMode() const override { return m_mode; }
  // A run waiting for a canvas point gets one (canvas coordinates, with
  // the pointer source), or one sample with its event code (1 a move, 2
  // the release); both end the wait and resume the run.
  int DeliverPickedPoint(const SPenSample& sample, int32_t pointerSource) override;
  int DeliverPickedSample(const SPenSample& sample, int32_t pointerSource,
                          int32_t eventCode) override;
  // The sample the Mouse system variables read, with its source and event
  // code (-1 or 1 for a sample taken at once, button up or down).
  void StoreMouseSample(const SPenSample& sample, int32_t pointerSource, int32_t eventCode);
  tCPointF GetPickedPoint() const { return m_pickedPoint; }
  int IsPointPicked() const { return m_pointPicked; }
  const SStylusPoint& GetRequestedPoint() const { return m_requestedPoint; }

  // Playback.
  int Tick();
  int Step();
  // Runs the entered function's statements until its frame is gone: 0 when
  // its return filled the slot, 6 when it returned without a value; a
  // statement's failure is returned as it is, for the playback step to
  // report; 4 when the run stopped, ended or Escape is held, the call then
  // abandoned.
  int RunToEnd(CScriptVarDef::CVariable** returned);
  // Runs a user function called inside an expression: the slot is emptied
  // and then holds the function's return value, owned by the caller. The
  // argument values are taken over on every path.
  int CallScriptFunction(const CScriptVarDef::CFunction& function,
                         CScriptVarDef::CVariable** result,
                         tCArray<CScriptVarDef::CVariable*>& arguments);
  // Enters the function: seeks back to its parameter list, binds the
  // argument values to its typed parameters, keeps the rest of the calling
  // line and where reading goes on after it, pushes a call frame and opens
  // the body. The values are taken over on every path: the list is left
  // empty. 0 with the body's first statement at the front of the line; 6
  // for a parameter list or body that does not read, too few arguments or
  // a full stack; a seek's or the line reader's code. After a failure the
  // calling line is back as it was.
  int EnterScriptFunction(const CScriptVarDef::CFunction& function,
                          tCArray<CScriptVarDef::CVariable*>& arguments);
  // Declares from the current line after a type keyword: at the outer level
  // or directly in the Events block a head "name(...)" registers a user
  // function and passes over its body; otherwise one variable of the type,
  // with its initialiser, or else the initial value. 0, with the rest of the
  // statement left in the line; 6 for a file function or a head without ")";
  // 5 for a function name the file already has; the declaration's code.
  int ParseDeclaration(int type, const CScriptVarDef::CVariable* initial);
  // Passes over one statement without running it: up to and including the
  // next ";", a block in braces that starts it whole; in parenthesis mode
  // also up to, not including, a ")" that closes the surrounding bracket.
  // Quoted texts and comments are passed over. 0; 6 for a "{" after other
  // text; the comment or block skip's or line reader's code.
  int SkipStatement(int parenthesisMode);
  float GetRemainingWaitSeconds() const;
  int OnBlockOpened();
  // Before a block of the table closes: 2 to go on, 0 when closing it
  // replayed an event, else a failure.
  int OnBlockClosing();
  // Closes what a replayed stroke holds: the selection mode it changed,
  // its undo record, and (unless the application quits) tells the
  // backbone the canvas changed; the canvas is then forgotten.
  void FinishReplayedStroke();
  // Lets go of a replayed stroke without touching its canvas or tool, for
  // an owner that takes both down.
  void AbandonReplayedStroke() { m_replay = ScriptStrokeReplay(); }

  // The statement loop: runs the statement at the front of the current
  // line. 0 when the step ends here (an event was played or a wait
  // begun), 2 to call again at once, 4 when a message was shown, the run
  // stopped or Escape is held, anything else a failure to report.
  int RunStatements();
  // Ends the innermost scope; when the scope it returns to runs a loop or
  // a call, reading goes back to where that goes on. 0; 4 after telling
  // the user of a block end without an open block; a failed seek's code.
  int CloseBlock();
  // Removes the white space and "//" lines at the front of the current
  // line, reading further lines while it is empty; a line that then begins
  // "/*" has its comment skipped. 0 with text in the line, else the line
  // reader's or the comment skip's code. With withinFile set the end of
  // the script file is no failure: 0 with the line left empty, so the
  // caller can tell the user what the file left open.
  int SkipSpaceAndComments(int withinFile = 0);
  // Called after "/*" was taken: skips up to and including the first "*/",
  // leaving what follows it. 0; 4 after telling the user of a comment left
  // open at the end of its file, naming the line where it began; 6 when
  // comments opening at line starts nest too deep.
  int SkipBlockComment();
  // Skips a block in braces with its nested blocks, quoted texts and
  // comments; depth 1 when its "{" was taken, 0 when it is still ahead.
  // 0 with the text after the closing "}" in the line; 6 when no "{" comes;
  // 4 after telling the user of a block left open, naming the line where
  // the skip began; else the line reader's or the comment skip's code.
  int SkipBracedBlock(int depth);

  // Tells the user of an error on the line being run, with its file, line
  // number and text; 0.
  int ReportError(const tCString& message);
  // The same for a line that failed without a message of its own: the
  // reason is given where it is known (the readers' nesting limit). 0.
  int ReportFailedLine();
  // The same for an error that belongs to an earlier line, then stops the
  // run: the manager becomes idle. 0.
  int ReportErrorAt(const tCString& message, int line, const tCString& lineText);
  // A failed Assert of the script: the user chooses in a Yes/No box to go
  // on, or to stop the run, which leaves the manager idle. 0.
  int ReportAssertFailure();
  // A file path that a script was refused for lying outside the folders it
  // may use: the first of a run is told in the error box, so that authors
  // learn the rule; the run goes on. 0.
  int ReportRefusedPath(const tCString& path);
  // A speech-bubble note the program cannot show yet: the first of a run is
  // told, the run goes on without it. 0.
  int ReportSkippedNote();
  // An event naming a layer this painting lacks: the first of a run is
  // told, the event is skipped and the run goes on. 0.
  int ReportMissingLayer(const tChar* event);
  // The same for a sticker or sticker sheet the painting lacks, and for a
  // polygon whose points disagree with its declared count (its points are
  // used). 0.
  int ReportUnknownSticker(const tChar* event);
  int ReportPointCountMismatch();

  // Readers of recorded data that the statement loop hands lines to.
  // A binary block: one data character per byte, U+2500 + byte. Begin
  // starts the block of that name (current block kind 5), dropping one
  // left open; each data line then goes to ReadBinaryChars (2; a "}" after
  // the data stays in the line; 6 for other text after it; 5 beyond
  // kMaxBinaryBlockBytes, the bytes freed). Finish, after "}", hands the
  // bytes to the block's owner by name and closes the block: 0, else the
  // owner's code with the block left open.
  static constexpr int kMaxBinaryBlockBytes = 512 * 1024 * 1024;
  int BeginBinaryBlock(const tCString& name);
  int ReadBinaryChars();
  int FinishBinaryBlock();
  BinaryBlockBuffer& GetBinaryBlock() { return m_binaryBlock; }
  // What command events leave for the binary block that follows them.
  ScriptBlockRecords& GetBlockRecords() { return m_blockRecords; }
  int ReadPointsLine();
  int EndPointsArray();
  // A line inside one of the stroke event's blocks: 2 when read; a point
  // line's replay failure; 4 after telling of a 21st smoothing point; 6 for
  // a random seed without its second value; a field's code.
  virtual int ReadStrokeEvent();
  // Before a stroke block closes: the header's end begins the stroke, the
  // event's end ends it (0 then, which ends the step), a smoothing block
  // with another number of points than it declared is told of (4); else 2.
  int EndStrokeBlock();
  // Called after "EvType:" and "Command" were taken: reads and replays the
  // command; 0 when it ran, which ends the step; 2 when a binary block
  // opened for it; 4 after telling of a line it could not cut; 16 or 6 for
  // a malformed event; else the dispatch's code.
  virtual int ReadCommandEvent();
  // Replays one command event from its three texts: a setting, an event
  // with its own fields in the name text, or a command of the command
  // table run directly by its executor. 0 when replayed or skipped; 16 for
  // a setting of the wrong type; else the reader's, event's or executor's
  // code.
  int DispatchCommand(const tCString& name, const tCString& type, const tCString& value);
  // The event commands with a reader of their own; each takes the name
  // text with the event's fields.
  int ReplayTextLayer(const tCString& text);
  int ReplayImportLayer(const tCString& text);
  int ReplayFrisketLoaded(const tCString& text);
  // The stencil events name their stencil by its recorded id; one that
  // names no stencil changes nothing (0). A transform without "Idx:" is 6,
  // as are values that are not finite.
  int ReplayShowFrisket(const tCString& text);
  int ReplayFrisketXForm(const tCString& text);
  int ReplayDeleteFrisket(const tCString& text);
  // The reference events name a window by its place in the list, -1 for
  // all where the event allows it; a place past the end changes nothing.
  int ReplayReferenceImageXForm(const tCString& text);
  int ReplayShowReferenceImage(const tCString& text);
  int ReplayDeleteReferenceImage(const tCString& text);
  int ReplayLoadReferenceImage(const tCString& text);
  // 4 without a canvas.
  int ReplayTracingXForm(const tCString& text);
  int ReplayLoadTraceImage(const tCString& text);
  // The offscreen image a ruler's or guide's edges need on this painting,
  // at the recorded edge map's size scaled: 0 or its failure.
  int EnsureStencilEdgeImage();
  int ReplayPaintingResize(const tCString& text);
  int ReplayTextLayerAutoAdded(const tCString& text);
  int ReplayLayerName(const tCString& text);
  int ReplayExportLayer(const tCString& text);
  int ReplayLayerAdjustment(const tCString& text);
  // 0, also for a layer index beyond the stack (told once, skipped); 4
  // without a canvas or, for all layers, without layers; 6 for one layer
  // without layers; else a field's code.
  int ReplayLayerXForm(const tCString& text);
  int ReplayCanvasXForm(const tCString& text);
  int ReplayPaperChange(const tCString& text);
  int ReplayToolPreset(const tCString& text);
  int ReplayStickerDelete(const tCString& text);
  int ReplayStickerXForm(const tCString& text);
  // A placement on a sticker layer made when the current layer is none; a
  // sheet no library holds is told once and skipped (0). 6 for a sheet id
  // that does not read; else a field's or the placement's code.
  int ReplayStickerAdded(const tCString& text);
  // The selection events, played through the selection tool with their
  // positions and lengths mapped onto this painting; nothing happens
  // without the tool. 6 for a combine mode outside 0..4 and values that
  // are not finite; else a field's or the tool's code.
  int ReplaySelectionQuad(const tCString& text);
  int ReplaySelectionEllipse(const tCString& text);
  int ReplaySelectionMagicWand(const tCString& text);
  // The move in canvas cells, scaled to this painting; 4 without a canvas.
  int ReplaySelectionPan(const tCString& text);
  // Opens the polygon's points block, which ReadPointsLine fills and
  // EndPointsArray plays. 6 when "Points:" is not followed by "{"; 16 for
  // a declared count beyond kMaxPolygonPoints, the block then skipped.
  static constexpr int kMaxPolygonPoints = 1000000;
  int ReplaySelectionPolygon(const tCString& text);
  // The binary block of that name for the data after the key that ends at
  // keyEnd, which must begin with "{": 0, else 6.
  int OpenEventBlock(const tCString& text, int keyEnd, const tCString& name);
  // A picture from the stream into the layer of that index (made current
  // first), or as a new painting of that name for index -1: 0 or the
  // import's code.
  int ImportPicture(tCStream& stream, int32_t index, const tCString& name);
  // Hands the point to the current tool as a stroke on the painting:
  // begin (also whenever no stroke is open), continue or end. 0 when
  // replayed or nothing was to do; 4 without canvas, after a warning sign
  // or when the layer is gone; 5 for a grain or mask without pixels; 24
  // without memory; else the preparation's, a message's or the tool's code.
  int ReplayStroke(const SStylusPoint& point, int mode);
  ScriptStrokeState& GetStrokeState() { return m_stroke; }
  const ScriptStrokeReplay& GetStrokeReplay() const { return m_replay; }
  // Saves the recording as a script at the target, asking the user for one
  // when it is null, with the author data and preview of the header
  // record; the saved script becomes the one to play and the recording's
  // temporary file goes. Without a recording only the unsaved flag is
  // cleared. 0; the chooser's code (2 when cancelled); 14 or 16 when the
  // script cannot be written, the target and the recording then left as
  // they were and the recording unsaved.
  int SaveScriptAs(const tCFRef* target);

  // The head of a new recording, written into a new recording file: the
  // Version and Header blocks, the painting as it is now when the flags ask
  // for it, and the opening of the Events block; the manager then records
  // (mode 1) and the recording is unsaved. A paused recording only goes on.
  // 0; else the file's, a write's or the painting writer's code, the mode
  // left as it was.
  int WriteScriptHeader(ScriptFeatureFlags flags);
  // Binary data lines, 200 bytes each, of every byte of the stream (whose
  // position comes back) or of the memory stream's data. 0, else the first
  // failing read's or line's code.
  int WriteBinaryFromStream(tCStream* source);
  int WriteBinaryFromMemory(tCMemFile* source);
  // Whether a block of the stream's bytes stays within
  // kMaxBinaryBlockBytes, so that playback reads it back.
  static bool FitsBinaryBlock(tCStream* source);
  // Writes "\t\t" and the text as one line; an empty text writes nothing.
  int WriteIndentedLine(const tCString& text);

  // The recording inside a painting file: a container chunk of the
  // recording's bytes, whether it was paused, its header insert position
  // and its feature flags.
  static constexpr uint32_t kChunkRecording = 0xFF004280u;
  static constexpr uint32_t kChunkRecordingText = 0xFF004281u;
  static constexpr uint32_t kChunkRecordingPaused = 0xFF004282u;
  static constexpr uint32_t kChunkRecordingInsert = 0xFF004283u;
  static constexpr uint32_t kChunkRecordingFlags = 0xFF004284u;
  // Makes and opens a new temporary recording file unless one exists. 0; 1
  // when no name can be had; 5; the opening's code.
  int CreateRecordingFile();
  // Appends the container while recording or paused (else writes nothing),
  // the recording going on where it was. 0 or the first failing write's
  // code.
  int EmbedRecording(tCStream* stream);
  // Reads the container whose payload of size bytes starts at the stream's
  // position into a new recording file, leaving the stream after it. 0; 16
  // for a container beyond the stream or a recording that is missing, empty
  // or larger than the container, after which no recording file is left.
  int ExtractRecording(tCStream* stream, uint64_t size);
  // One chunk inside the container: 0, 16 for a bad value, or a read's or
  // write's code.
  int ReadRecordingChunk(tCStream* stream, uint32_t tag, int64_t size);

  // Recording support.
  int CutBackImport();
  int OnMessage(uint32_t code, tCCmdTarget* sender, int64_t payload, int set) override;

  // Field readers: one value of the line from start on (where a key ends),
  // evaluated as script text where the running script looks names up. 0
  // with out set, else out unchanged and the evaluator's code. All but the
  // string end at the first white space unless they begin with "(".
  int ReadStringField(tCString& out, const tCString& line, int start);
  int ReadFlagField(int32_t& out, const tCString& line, int start);
  int ReadIntField(int32_t& out, const tCString& line, int start);
  int ReadUIntField(uint32_t& out, const tCString& line, int start);
  int ReadRealField(float& out, const tCString& line, int start);
  // Tuples: "(" and values joined by "," up to ")", the "(" anywhere from
  // start on. 16 without it, 6 for a missing "," or ")"; the components
  // read before a failure stay stored. A rectangle's values are left, top,
  // bottom and right, in that order.
  int ReadPoint2DField(tCPoint& out, const tCString& line, int start);
  int ReadRPoint2DField(tCPointF& out, const tCString& line, int start);
  int ReadPoint3DField(ScriptPoint3<int32_t>& out, const tCString& line, int start);
  int ReadRPoint3DField(ScriptPoint3<float>& out, const tCString& line, int start);
  int ReadRectField(tCRect& out, const tCString& line, int start);
  int ReadRRectField(tCRectF& out, const tCString& line, int start);
  // Takes the current line's first word and the white space after it.
  void DropFirstWord();
  // The keys of a stroke event's point or head line in the current line,
  // in any order, the first of each counting; a missing key leaves its
  // field. The position lands on the current painting, placed and mapped;
  // one that is not finite becomes the no-point sentinel. 0, or the code of
  // the first field that failed, the later ones left unread.
  int ReadStrokePointFields(SStylusPoint& point);
  int ReadStrokeStateFields(SStrokeInputState& state);

  // The line writer.
  int WriteLine(const tCString& text);
  // A line of the stroke event being written: the block stays open.
  int WriteStrokeLine(const tCString& text);
  void CloseOpenStrokeBlock();
  tCString& BeginCommandEvent(tCString& out);
  tCString& RecordWait(tCString& out);
  void RecordGenericCommand(const tCString& name, const tCString& type, const tCString& value);
  void RecordCommandId(const tCString& name);
  // A command event whose fields the command wrote, each led by a tab.
  void RecordCommandFields(const tCString& fields);
  static tCString FormatWaitTime(uint64_t milliseconds);
  static void EscapeQuotedText(tCString& text);

  // The colour of a running script goes to the application; without force
  // only when the application's rounded colour or metal differs.
  int ApplyDrawColour(int force);
  // The PushState and PopState built-ins: at most 101 states are kept, and
  // a pop hands the colour of the state it restores to the application.
  // 6 for a push onto the full stack or a pop from the empty one.
  int PushDrawState();
  int PopDrawState();

  // The factor from the recorded painting to the current one, by which
  // replayed positions and lengths are multiplied; 1 after every reset.
  tCPointF GetPlaybackScale() const { return m_playbackScale; }
  void SetPlaybackScale(tCPointF scale) { m_playbackScale = scale; }
  // When playback fits the painting and the recorded feature flags allow
  // it, the scale of the chosen axes becomes the current painting's size
  // over the recorded one. A recorded size of 0 or below or above 32000
  // gives 1; without a painting the scale stays.
  static constexpr int kAxisX = 1;
  static constexpr int kAxisY = 2;
  void FitPlaybackScale(int axes);
  void SetFitToPainting(int fit) { m_fitToPainting = fit; }
  // The recorded painting as the script header gives it.
  void SetRecordedPainting(int width, int height, uint32_t featureFlags);

  // Script contexts.
  int ReadNextLine();
  int PushScriptFile(const tCString& path);
  int PopScriptFile();
  int PushCallFrame();
  void ResetContextStack();

  // Seams for the statement loop and the interface, not owned.
  void SetStatementLoop(CScriptStatementLoop* loop) { m_statements = loop; }
  void SetHost(CScriptHost* host) { m_host = host; }
  CScriptHost* GetHost() const { return m_host; }

  // Where the running statement looks names up: valid until a scope is
  // opened or closed.
  ScriptEvalContext GetEvalContext() {
    return {&m_context.frame.current.variables, &m_context.frame.scopes, &m_globals,
            &m_context.functions};
  }

  // State that the readers, the interpreter and the tests reach.
  ScriptFileContext& GetContext() { return m_context; }
  ScriptFileStack& GetFileStack() { return m_fileStack; }
  CScriptVarList& GetGlobals() { return m_globals; }
  tCString& GetCurrentLine() { return m_currentLine; }
  const tCString& GetLineCopy() const { return m_lineCopy; }
  int64_t GetLinePosition() const { return m_linePosition; }
  // The file position of the text at the front of the current line.
  int64_t GetFrontPosition() const;
  int GetCurrentBlockId() const { return m_context.frame.current.blockId; }
  void SetCurrentBlockId(int id) { m_context.frame.current.blockId = id; }
  uint32_t GetWaitDelay() const { return m_waitDelay; }
  void SetWaitDelay(uint32_t milliseconds) { m_waitDelay = milliseconds; }
  int GetRealTime() const { return m_realTime; }
  int GetSavedMode() const { return m_savedMode; }
  void SetSavedMode(int mode) { m_savedMode = mode; }
  ScriptDrawState& GetDrawState() { return m_drawState; }
  tCArray<ScriptDrawState>& GetSavedDrawStates() { return m_savedDrawStates; }
  tCPointF GetPlacementPoint() const { return m_placementPoint; }
  int IsPlacementPending() const { return m_placementPending; }
  void SetPlacement(tCPointF offset, int pending) {
    m_placementPoint = offset;
    m_placementPending = pending;
  }
  CCanvas* GetPlaybackCanvas() const { return m_replay.canvas; }
  // The recording file: the storage and head writers set it up.
  void SetRecordingFile(tCFile* file, tCFRef* reference);
  tCFile* GetRecordingFile() const { return m_recordingFile; }
  // Where saving inserts the author data; 0 for nowhere.
  int64_t GetHeaderInsertPosition() const { return m_headerInsertPosition; }
  int IsUnsaved() const { return m_unsaved; }
  void SetUnsaved(int unsaved) { m_unsaved = unsaved; }
  int IsStrokeBlockClosed() const { return m_strokeBlockClosed; }
  void SetStrokeBlockClosed(int closed) { m_strokeBlockClosed = closed; }
  void ClearEventClock() { m_eventClockStarted = 0; }
  void SetImportMarks(int64_t start, int64_t end) {
    m_importStart = start;
    m_importEnd = end;
  }

 private:
  int OpenScriptFile();
  // No whole line is left to read in the current script file.
  bool IsAtFileEnd() const;
  static constexpr int kWordNotTaken = -1;

  int RunStatement();
  int RunSkippedBlock();
  int RunBlockTag(ScriptFlowState previous);
  int RunStatementKinds(ScriptFlowState previous);
  // A recorded wait or point line whose first word the script left to
  // the recorder, run; else kWordNotTaken, the line untouched.
  int RunRecordedField();
  // The statement that begins with the word of that length: a variable, a
  // user function, a keyword or a built-in procedure; -1 when the word
  // names none of them.
  int RunWordStatement(const tCString& word, int length, ScriptFlowState previous);
  int RunVariableStatement(CScriptVarDef::CVariable& variable, int length);
  int RunCallStatement(const CScriptVarDef::CFunction& function, int length);
  int RunCloseBrace();
  int RunIf(int length);
  int RunElse(int length, ScriptFlowState previous);
  int RunFor(int length, ScriptFlowState previous);
  int RunWhile(int length, ScriptFlowState previous);
  // A loop head from its condition, read from the text given, on.
  int RunLoopCondition(tCString& condition, ScriptFlowState previous, ScriptFlowState running);
  // A loop head's body after its ")": a block, or one statement run here,
  // after which reading goes back to the head.
  int RunLoopBody(bool holds, ScriptFlowState running);
  int RunLoopExit(ScriptFlowState pending);
  int RunReturn(int length);
  int RunExit();
  // Skips the body after a head that does not run it.
  int SkipBody();
  // One statement of a body, run by a nested call. A user function it calls
  // runs to its end here; `returned` tells of a return that left the
  // running function, after which the head must end at once.
  int RunBodyStatement(bool* returned);
  // Runs the statements of the functions called above the caller's depth
  // until they have returned. 0; a statement's failure; 4 when the run was
  // stopped, ended or held by Escape, the calls then abandoned.
  int RunCallToEnd(int callerDepth);
  // Brings the caller back when its function returns: its frame, the rest
  // of its line and where reading it goes on.
  int ReturnToCaller();
  // Ends the run as a script's exit does, or, while a function called inside
  // an expression runs, once its caller's statement has unwound.
  void EndScriptRun();
  int RunWait();
  int RunBlockLine();
  int RunStartupFeaturesLine();
  int FinishNestedFile();
  void UnwindCallFrames();
  void ReportUnclosedBlock();
  void ResetDrawState();
  int ReadStrokeSampleFields(SPenSample& sample);
  int ReadSmoothLine();
  int ReadEventPoint();
  int ReadRandomSeed();
  // The begin of a replayed stroke: canvas, layer checks, undo and grain.
  int BeginReplayedStroke(CToolBase*& tool, const SStylusPoint& point);
  // The tool that paints the point: the eraser-end tool for an inverted pen
  // (the selection tool subtracts instead).
  CToolBase* ToolForPoint(CToolBase* tool, const SStylusPoint& point);
  int HandStrokeHeader(CToolBase* tool, const SStrokeTarget& target, const SStylusPoint& point);
  void RecordWhileRecording(uint32_t code, int64_t payload, int set);
  // Closes and deletes the recording file and forgets it.
  void DiscardRecordingFile();
  // A line into the open recording file; the host hears of its first
  // refusal.
  int WriteRecordingLine(const tCString& text);
  // The saved form of the recording: its bytes with the author data lines
  // (and the preview block) at the header insert position.
  int WriteScriptFile(tCFile* saved);
  int WriteAuthorData(tCFile* saved);
  void FollowApplication(uint32_t code, int64_t payload, int set);

  int m_mode = kScriptIdle;
  int m_unsaved = 0;
  tCFile* m_recordingFile = nullptr;
  tCFRef* m_recordingReference = nullptr;
  // Picks the letters of the next temporary recording file's name.
  uint32_t m_nameCounter;
  uint64_t m_recordedTime = 0;
  CTimer m_eventClock;
  int m_eventClockStarted = 0;
  int64_t m_headerInsertPosition = 0;
  int64_t m_importStart = 0;
  int64_t m_importEnd = 0;
  // An import whose placing transform has not been marked yet, and where
  // the last layer transform's event began.
  int m_importPending = 0;
  int64_t m_transformStart = 0;
  int m_strokeBlockClosed = 1;
  // A line of this recording file was refused and the host told of it.
  int m_refusalTold = 0;
  // The last point line of the stroke being recorded; none at its start.
  SStylusPoint m_previousStrokePoint{
      SPenSample(kNoPoint, kNoPoint, 0.0f, 1.0f, 0.0f, 0, 0.0f, 1.0f), 0};
  int m_realTime = 0;
  // Waits longer than this tell the interface, during real-time playback.
  float m_waitNoticeSeconds = 4.0f;
  tCPointF m_playbackScale{1.0f, 1.0f};
  int m_fitToPainting = 0;
  ScriptHeaderInfo m_header;
  int m_braceDepth = 0;
  // The millisecond clock when the current wait began: a tick restarts it
  // once per sample of a stroke replayed untimed, so only that clock is
  // read, not a timer's three.
  uint32_t m_playbackStart = 0;
  uint32_t PlaybackElapsedMilliseconds() const;
  void RestartPlaybackClock();
  uint32_t m_waitDelay = 0;
  tCString m_currentLine;
  BinaryBlockBuffer m_binaryBlock;
  ScriptBlockRecords m_blockRecords;
  tCArray<tCPointF> m_points{-1};
  tCPointF m_placementPoint{kNoPoint, kNoPoint};
  tCPointF m_pickedPoint{kNoPoint, kNoPoint};
  int m_pointPicked = 0;
  SStylusPoint m_requestedPoint;
  int m_placementPending = 0;
  int64_t m_linePosition = 0;
  // Where the first character of the line lies: after the line feed or byte
  // order mark that begins a line, or at the position read from.
  int64_t m_lineTextPosition = 0;
  tCString m_lineCopy;
  // Functions called inside expressions that are running their statements.
  int m_nestedCallRuns = 0;
  int m_endPending = 0;
  ScriptFileStack m_fileStack;
  ScriptFileContext m_context;
  CScriptVarList m_globals;
  ScriptDrawState m_drawState;
  tCArray<ScriptDrawState> m_savedDrawStates{-1};
  ScriptStrokeState m_stroke;
  ScriptStrokeReplay m_replay;
  int m_savedMode = kScriptIdle;
  int m_refusedPathReported = 0;
  int m_skippedNoteReported = 0;
  int m_nextNoteNumber = 0;
  int m_missingLayerReported = 0;
  // The polygon whose points block is being read: its combine mode and the
  // count its head declared; a count that disagrees is told once a run.
  int m_pointsMode = 0;
  int m_pointsDeclared = 0;
  int m_pointCountReported = 0;
  int m_unknownStickerReported = 0;
  CScriptAnnotationManager m_annotations;
  CScriptStatementLoop* m_statements = nullptr;
  CScriptHost* m_host = nullptr;
};

// The application's one script manager, which its owner registers for the
// lifetime of the application; null when there is none.
CScriptManager* GetApplicationScriptManager();
void SetApplicationScriptManager(CScriptManager* manager);
