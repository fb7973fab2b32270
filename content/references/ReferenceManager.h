#pragma once
#include <cstdint>
#include <vector>

#include "ui/manager/UIBaseObject.h"

class CTN2Reference;
class CWidget;
class tCFRef;
class tCStream;
struct ReferenceImageQuery;

// The floating reference pictures over the painting: the list of their
// windows in the reference container, loading them from files, streams and
// painting records, showing, hiding and removing them, and answering the
// painting writer's questions. Each change is recorded while a script is
// being recorded.
class CTN3ReferenceManager : public CTN3UIBaseObject {
 public:
  static constexpr int kContainerId = 100904;
  static constexpr uint32_t kMessageCount = 0xFF0010A1u;
  static constexpr uint32_t kMessageRemove = 0xFF0010A2u;
  static constexpr uint32_t kMessageAtIndex = 0xFF0010A3u;
  static constexpr uint32_t kMessageFromRecord = 0xFF0010A4u;
  static constexpr uint32_t kMessageFromStream = 0xFF0010A6u;
  static constexpr uint32_t kMessageAdded = 0xFF0010A7u;
  static constexpr uint32_t kMessageCursorQuery = 0xFF00104Bu;
  static constexpr uint32_t kMessagePaintingChanged = 0xFF00000Du;
  static constexpr uint32_t kMessageBackdropResized = 0xFF00104Au;
  static constexpr uint32_t kLoadFromStreamCommand = 0xB2DFA188u;
  static constexpr uint32_t kReferenceContentKind = 0xFF004102u;
  // Interface texts of the failures the commands show; ids of their own,
  // as the texts of the layer export, the package and recent-file choices
  // and the missing chooser hold the neighbouring ones.
  static constexpr int kNotAnImage = static_cast<int>(3000000627u);
  static constexpr int kChooserFailed = static_cast<int>(3000000628u);
  static constexpr int kCannotLoad = static_cast<int>(3000000629u);
  static constexpr int kNoMemoryForFile = static_cast<int>(3000000630u);

  CTN3ReferenceManager() = default;
  // Every window goes, without transitions or notices.
  ~CTN3ReferenceManager() override;

  // Finds the container below the interface's root widget.
  int Init();
  // For callers that own the container themselves (tests, other hosts).
  void SetContainer(CWidget* container) { m_container = container; }
  CWidget* GetContainer() const { return m_container; }

  int GetCount() const { return static_cast<int>(m_windows.size()); }
  CTN2Reference* GetReference(int index) const;
  // -1 for a window not listed (removed meanwhile, or never added).
  int IndexOf(const CTN2Reference* window) const;

  int AddFromRecord(tCStream* stream, int64_t limit);
  int AddFromQuery(ReferenceImageQuery* query);
  // A null window removes all.
  int Remove(CTN2Reference* window, int animate);
  // index -1 for all.
  int SetReferenceVisibility(int visible, int index, int redraw);
  // Null asks the user for a file.
  int UserLoadReferenceImage(const tCFRef* file);

  int OnMessage(uint32_t code, tCCmdTarget* sender, int64_t payload, int set) override;

 private:
  CWidget* FindContainer() const;
  // A window that failed after its widget was made leaves nothing behind.
  static void Discard(CTN2Reference* window);

  CWidget* m_container = nullptr;
  std::vector<CTN2Reference*> m_windows;
};
