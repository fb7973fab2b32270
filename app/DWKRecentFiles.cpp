// The recent-file list, most recent first. Paths are compared exactly: the
// file system tells letter cases apart, so two spellings are two files.
#include <algorithm>

#include "app/DWKBackbone.h"

namespace {

// Adding and removing trim by the same set; otherwise a path stored without its line end could not
// be removed by the untrimmed text.
const tCString& Blanks() {
  static const tCString blanks(u"\t \n\r");
  return blanks;
}

}  // namespace

// Serves the recent-file messages, with set choosing between writing and reading where a message
// allows both. Only clearing works without a payload; the others would dereference it, so they are
// forwarded untouched. Handled messages are forwarded as well.
CDWKBackbone::SOwnAnswer CDWKBackbone::RecentFiles(uint32_t code, int64_t payload, int set) {
  if (code != kMessageRecentClear && payload == 0) return Forward();
  switch (code) {
    case kMessageRecentAdd:
      AddRecentFile(*PointerOf<tCString>(payload));
      break;
    case kMessageRecentRemove:
      RemoveRecentFile(*PointerOf<tCString>(payload));
      break;
    case kMessageRecentCount:
      if (!set) *PointerOf<int32_t>(payload) = m_recentFiles.GetCount();
      break;
    case kMessageRecentEntry: {
      auto* const request = PointerOf<RecentFileRequest>(payload);
      const int at = request->position;
      // A position outside the list gives an empty path rather than an error.
      request->path = at >= 0 && at < m_recentFiles.GetCount() ? m_recentFiles[at] : tCString();
      break;
    }
    case kMessageRecentLimit: {
      auto* const limit = PointerOf<int32_t>(payload);
      if (set) {
        m_recentFileLimit = std::clamp(*limit, 0, kMaxRecentFiles);
        CutRecentFiles();
      } else {
        *limit = m_recentFileLimit;
      }
      break;
    }
    default:  // kMessageRecentClear
      m_recentFiles.RemoveAll();
      break;
  }
  return Forward();
}

void CDWKBackbone::AddRecentFile(const tCString& path) {
  if (m_recentFiles.InsertAt(0, path.Trimmed(Blanks())) != kResultSuccess) return;
  // The new path is already in front, so only later duplicates go. Adding C to A, B, C gives C, A,
  // B, C and then C, A, B. Running backwards keeps a removal from shifting entries not yet
  // compared.
  for (int i = m_recentFiles.GetCount() - 1; i >= 1; --i) {
    if (m_recentFiles[i] == m_recentFiles[0]) m_recentFiles.RemoveAt(i, 1);
  }
  CutRecentFiles();
}

void CDWKBackbone::RemoveRecentFile(const tCString& path) {
  const tCString trimmed = path.Trimmed(Blanks());
  for (int i = m_recentFiles.GetCount() - 1; i >= 0; --i) {
    if (m_recentFiles[i] == trimmed) m_recentFiles.RemoveAt(i, 1);
  }
}

void CDWKBackbone::CutRecentFiles() {
  const int count = m_recentFiles.GetCount();
  // The oldest entries are at the end: with 6 paths and a limit of 4, the two from index 4 on are
  // dropped.
  if (count > m_recentFileLimit) m_recentFiles.RemoveAt(m_recentFileLimit, count - m_recentFileLimit);
}
