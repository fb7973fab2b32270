#pragma once
#include <cstdint>

#include "framework/base/WideString.h"

class CImage;
class CMemBlock;
class CTN3FileLocationManager;
class CTN3FrisketManager;
class tCCmdTarget;
class tCProgress;
class tCStream;

// Starts the interface, runs commands by id and name, and holds the
// interface's managers. So far it knows the commands that take a stream,
// which a script's binary blocks run; their executors, the tracing image
// and new paintings from images come with the command system, and each
// answers 6 until then.
class CTN3UIManager {
 public:
  // The stream commands, in the command table's order.
  static constexpr uint32_t kCreateReferenceFromStream = 0xB2DFA188u;
  static constexpr uint32_t kCanvasLoadGrainFromStream = 0xB2DFA189u;
  static constexpr uint32_t kLoadCustomPickerFromStream = 0xB2DFA18Au;
  static constexpr uint32_t kLoadTraceImageFromStream = 0xB2DFA18Bu;
  static constexpr uint32_t kLoadStencilFromStream = 0xB2DFA18Cu;
  static constexpr uint32_t kLayerImportFromStream = 0xB2DFA18Du;
  // Takes a file reference, though it lies among the stream commands.
  static constexpr uint32_t kFileImportFromStream = 0xB2DFA18Eu;

  virtual ~CTN3UIManager() = default;

  // The id of the command whose name equals the text ignoring letter
  // case; -1 when none does.
  int FindCommandByName(const tCString& name) const;
  // Runs the command with its parameter: a number, or the address of the
  // value (for a stream command, of the stream). The command's result.
  virtual int ExecuteCommand(uint32_t id, int64_t parameter, tCCmdTarget* requester, int flag);
  // Runs the stream command of that name on a memory stream over the
  // block: its result. A name of no stream command does nothing (0); the
  // file import, whose parameter is a file reference, is refused (6).
  int RunStreamCommandByName(const tCString& name, CMemBlock* block);
  virtual int LoadTraceImageFromStream(tCStream* stream);
  // A new painting the size of the image, with the image in it.
  virtual int NewPaintingFromImage(CImage* image, const tCString& name, float dpi,
                                   tCProgress* progress);

  // Not owned; null when absent.
  CTN3FrisketManager* GetFrisketManager() const { return m_frisketManager; }
  void SetFrisketManager(CTN3FrisketManager* manager) { m_frisketManager = manager; }
  CTN3FileLocationManager* GetFileLocationManager() const { return m_fileLocations; }
  void SetFileLocationManager(CTN3FileLocationManager* manager) { m_fileLocations = manager; }

 private:
  CTN3FrisketManager* m_frisketManager = nullptr;
  CTN3FileLocationManager* m_fileLocations = nullptr;
};

// The application's interface manager, registered by its owner for its
// lifetime; null when there is none.
CTN3UIManager* GetUIManager();
void SetUIManager(CTN3UIManager* manager);
