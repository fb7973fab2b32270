/*
 * Creates, opens and deletes the temporary files that hold the history's levels. The arrays of
 * names and ends keep one entry for each level and are resized together, and a level that cannot
 * be added is trimmed from both. Opening a level makes it current and puts the position at its
 * end, ready for an undo or a further record.
 */
#include <string>

#include "framework/base/FileRef.h"
#include "framework/base/FileSystemOps.h"
#include "paint/undo/UndoManager.h"
#include "platform/DiskPath.h"
#include "platform/PrivateTemp.h"

namespace {

constexpr char kNameAlphabet[] = "ABCDEFGHJKLMNPQRSTUVWXYZ23456789";
constexpr int kNameAttempts = 100;

// "TNU_", six letters from the low 30 bits of the seed, lowest first, the
// level number and ".tmp".
std::string LevelFileName(uint32_t seed, int level) {
  std::string name = "TNU_";
  // Five bits pick one of the 32 characters: seed 33 gives B, B and four times A, so level 0
  // becomes "TNU_BBAAAA0.tmp".
  for (int j = 0; j < 6; ++j) name += kNameAlphabet[(seed >> (5 * j)) & 31];
  return name + std::to_string(level) + ".tmp";
}

}  // namespace

int CDWKUndoManager::NameNewLevel(int level) {
  const std::string folder = platform::PrivateTempFolder();
  if (folder.empty()) return kResultFailure;
  for (int attempt = 0; attempt < kNameAttempts; ++attempt) {
    // The seed moves on with every attempt, successful or not. Only a name already taken leads to
    // another try; any other failure ends the search.
    const std::string path = folder + "/" + LevelFileName(m_nameSeed++, level);
    switch (platform::CreateFileExclusive(path)) {
      case platform::ExclusiveCreate::kCreated:
        m_levelNames[level] = tCString(platform::FromDiskPath(path).c_str());
        return kResultSuccess;
      case platform::ExclusiveCreate::kExists:
        continue;
      case platform::ExclusiveCreate::kFailed:
        return kResultFailure;
    }
  }
  return kResultFailure;
}

int CDWKUndoManager::OpenLevelFile(int level) {
  CloseLevelFile();
  m_position = 0;
  if (level < 0) return kResultBadParameter;
  if (level >= m_levelNames.GetCount()) {
    if (m_levelNames.SetSize(level + 1) != kResultSuccess ||
        m_levelEnds.SetSize(level + 1) != kResultSuccess) {
      m_levelNames.SetSize(level);
      m_levelEnds.SetSize(level);
      return kResultOutOfMemory;
    }
    m_levelEnds[level] = 0;
    if (const int result = NameNewLevel(level); result != kResultSuccess) {
      m_levelNames.SetSize(level);
      m_levelEnds.SetSize(level);
      return result;
    }
  }
  const tCFRef file(m_levelNames[level]);
  if (m_levelFile.OpenExisting(&file, kFileReadWrite) != kResultSuccess) return kResultOpenFailed;
  m_currentLevel = level;
  m_position = m_levelEnds[level];
  return kResultSuccess;
}

void CDWKUndoManager::DeleteLevelFiles(int fromLevel) {
  for (int level = std::max(fromLevel, 0); level < m_levelNames.GetCount(); ++level)
    if (!m_levelNames[level].IsEmpty()) DeleteFilePath(m_levelNames[level]);
  m_levelNames.SetSize(std::max(fromLevel, 0));
  m_levelEnds.SetSize(std::max(fromLevel, 0));
}

void CDWKUndoManager::DiscardRedo() {
  DeleteLevelFiles(m_currentLevel + 1);
  // Only the start of a record is held to the level size, so a record that begins at or below it
  // may run past it.
  if (m_levelFile.IsOpen() && m_position <= m_levelSize) return;
  CloseLevelFile();
  OpenLevelFile(m_currentLevel + 1);
}
