/*
 * Keeps the bytes of the settings file in memory from start-up and answers each lookup by walking
 * them again, without an index. Init reads the file and hands the bytes to TakeContent, which
 * walks them once to find damage; the ReadChunk overloads then reach them through FindChunk.
 * Saving does not touch these bytes, so lookups go on showing the state at start-up.
 * ResetPreferences is final for the object, because it clears the saving flag on which both
 * lookups and saves depend.
 */
#include "settings/PersistencyManager.h"

#include <climits>
#include <cmath>
#include <cstring>

#include "framework/base/ChunkWalker.h"
#include "framework/base/ErrorReporter.h"
#include "framework/base/MemFile.h"
#include "framework/base/Result.h"
#include "platform/FileOperations.h"
#include "settings/SettingsFile.h"
#include "settings/SettingsFolder.h"
#include "settings/SettingsTagTypes.h"

namespace {

constexpr tChar kDamagedNotice[] =
    u"The settings file is damaged. What could be read is used and everything else starts "
    u"from its default; the file is kept as \"Tintora.prs.damaged\" when the settings are "
    u"next saved:\n";

// Types other than float accept any bit pattern. For a float, overload resolution prefers the
// plain function below, which refuses infinities and NaN.
template <class T>
bool IsNumber(const T&) {
  return true;
}
bool IsNumber(const float& value) { return std::isfinite(value); }

}  // namespace

int CTN3PersistencyManager::Init() {
  tCString path;
  if (const int result = GetSettingsPath(kSettingsFileName, path)) {
    // No folder to keep settings in: every owner runs on its defaults.
    return result == kResultOutOfMemory ? result : kResultCreateFailed;
  }
  CMemBlock bytes;
  const int read = ReadSettingsFile(path, bytes);
  if (read == kResultHandled) {
    TakeContent(nullptr, 0, path);
    // TakeContent has just set this flag, so it can be cleared only after the call. A first run
    // then has no file to search or delete, and no damage.
    m_hasFile = 0;
    return 0;
  }
  // A file that could not be read goes in with size 0, which TakeContent accepts as an empty file
  // without damage. The damage flag and the notice therefore have to follow the call.
  TakeContent(bytes.GetBuffer(), read ? 0 : bytes.GetSize(), path);
  if (read) {
    m_damaged = 1;
    NoticeDamage();
  }
  return 0;
}

void CTN3PersistencyManager::TakeContent(const void* data, int64_t size, const tCString& path) {
  m_path = path;
  m_hasFile = 1;
  m_damaged = 0;
  m_bytes.Resize(0, 0);
  if (size <= 0 || !data) return;
  // The block is sized with an int, so a longer file is refused before the cast could cut its
  // length.
  if (size > INT_MAX || !m_bytes.Resize(static_cast<int>(size), 0)) {
    m_damaged = 1;
    NoticeDamage();
    return;
  }
  std::memcpy(m_bytes.GetBuffer(), data, static_cast<size_t>(size));
  tCMemFile stream(&m_bytes);
  tCChunkWalker walk(&stream);
  // Walking to the end without using the chunks shows whether the structure holds. The bytes stay
  // even if it does not, since the chunks before the damage can still be found.
  while (walk.Next()) {
  }
  if (walk.Error()) {
    m_damaged = 1;
    NoticeDamage();
  }
}

void CTN3PersistencyManager::NoticeDamage() const {
  tCString detail(kDamagedNotice);
  detail.Append(m_path);
  ReportError(kResultReadWriteFailed, detail);
}

// The start given back is an offset into the stored bytes. When a tag occurs twice, the first
// chunk wins.
int CTN3PersistencyManager::FindChunk(int tag, int64_t* start, int64_t* size) const {
  if (!m_hasFile || !m_saving || m_bytes.GetSize() == 0) return kResultHandled;
  // The walk only reads the bytes it borrows.
  tCMemFile stream(const_cast<CMemBlock*>(&m_bytes));
  tCChunkWalker walk(&stream);
  while (walk.Next()) {
    if (walk.Tag() != tag) continue;
    *start = walk.PayloadStart();
    *size = walk.Size();
    return 0;
  }
  return kResultHandled;
}

// The type is checked as well as the size, because a 64-bit integer and a point both take 8 bytes.
// The payload is copied into a local first, so a failure leaves the owner's default untouched, and
// memcpy lets it start at an unaligned offset.
template <class T>
int CTN3PersistencyManager::ReadFixed(int tag, T* value, int type) const {
  if (SettingsTagType(tag) == SettingsValueType::kUnreadable) return kResultHandled;
  if (!value || static_cast<int>(SettingsTagType(tag)) != type) return kResultBadParameter;
  int64_t start = 0;
  int64_t size = 0;
  if (const int found = FindChunk(tag, &start, &size)) return found;
  if (size != static_cast<int64_t>(sizeof(T))) return kResultReadWriteFailed;
  T read;
  std::memcpy(&read, m_bytes.GetBuffer() + start, sizeof(T));
  if (!IsNumber(read)) return kResultReadWriteFailed;
  *value = read;
  return 0;
}

int CTN3PersistencyManager::ReadChunk(int tag, int32_t* value) const {
  return ReadFixed(tag, value, static_cast<int>(SettingsValueType::kInt32));
}

int CTN3PersistencyManager::ReadChunk(int tag, int64_t* value) const {
  return ReadFixed(tag, value, static_cast<int>(SettingsValueType::kInt64));
}

int CTN3PersistencyManager::ReadChunk(int tag, float* value) const {
  return ReadFixed(tag, value, static_cast<int>(SettingsValueType::kFloat));
}

int CTN3PersistencyManager::ReadChunk(int tag, tCPoint* value) const {
  struct SPoint {
    int32_t x;
    int32_t y;
  } point;
  // A null destination is passed on as null, so that ReadFixed answers 6 for it. The local point
  // has no content unless the result is 0.
  const int result =
      ReadFixed(tag, value ? &point : nullptr, static_cast<int>(SettingsValueType::kPoint));
  if (result == 0) *value = tCPoint(point.x, point.y);
  return result;
}

int CTN3PersistencyManager::ReadChunk(int tag, tCStream* destination) const {
  const SettingsValueType type = SettingsTagType(tag);
  if (type == SettingsValueType::kUnreadable) return kResultHandled;
  if (!destination || type != SettingsValueType::kData) return kResultBadParameter;
  int64_t start = 0;
  int64_t size = 0;
  if (const int found = FindChunk(tag, &start, &size)) return found;
  // An empty payload is a valid answer: nothing is written, and the stream is still rewound.
  if (size > 0 && destination->Write(m_bytes.GetBuffer() + start, static_cast<int>(size)))
    return kResultCreateFailed;
  destination->SeekToStart();
  return 0;
}

int CTN3PersistencyManager::ResetPreferences() {
  // Nothing in this class sets the flag again, so from here on lookups and saves both answer 2.
  m_saving = 0;
  if (m_hasFile && !m_path.IsEmpty()) platform::RemoveFile(m_path.View());
  m_hasFile = 0;
  m_bytes.Resize(0, 0);
  return 0;
}

int CTN3PersistencyManager::SaveSettingsFile(tCMemFile& content) {
  if (!m_saving) return kResultHandled;
  tCString path;
  if (const int result = GetSettingsPath(kSettingsFileName, path, 1)) return result;
  if (m_damaged && !m_damagedKept) {
    // The file on disk is still the one read at the start: nothing else
    // writes it during the run.
    tCString kept(path);
    kept.Append(kDamagedSuffix);
    // A failed copy ends the save before the new content can replace the damaged original. The
    // kept flag is set after the copy, so a later save tries again.
    if (platform::CopyFile(path.View(), kept.View(), true) != platform::FileOutcome::kDone)
      return kResultCreateFailed;
    m_damagedKept = 1;
  }
  return WriteSettingsFile(path, content);
}

int CTN3PersistencyManager::CopyContent(tCMemFile* destination) const {
  if (!destination) return kResultBadParameter;
  if (m_bytes.GetSize() > 0) {
    if (const int result = destination->Write(m_bytes.GetBuffer(), m_bytes.GetSize()))
      return result;
  }
  return destination->SeekToStart();
}
