// The transfer manager's downloads: the server's file list, the updater
// program and announced files, all of which land only in the private
// download folder.
#include "framework/base/FileRef.h"
#include "framework/base/Result.h"
#include "framework/base/Stream.h"
#include "update/Downloads.h"
#include "update/TNUTransferManager.h"
#include "update/UpdateMessages.h"

namespace {

constexpr tChar kUpdaterName[] = u"TINTORAUPDATER.EXE";
// The updater names tried before the folder counts as full.
constexpr int kUpdaterNumbers = 1000;

tCString UpdaterName(int n) { return tCString(u"TintoraUpdater") + tCString(n) + u".exe"; }

// The stream's whole data; 16 when it is longer than the limit or cannot
// be read.
int ReadWhole(tCStream& stream, int64_t limit, std::vector<char>& data) {
  if (const int result = stream.SeekToStart()) return result;
  const int64_t length = stream.GetLength();
  if (length < 0 || length > limit) return kResultReadWriteFailed;
  data.resize(static_cast<size_t>(length));
  if (length > 0) return stream.Read(data.data(), static_cast<int>(length));
  return kResultSuccess;
}

bool IsUpdater(const CFileData& entry) {
  tCString name;
  if (SafeDownloadName(entry.source, name)) return false;
  name.MakeUpper();
  return name == kUpdaterName;
}

}  // namespace

int CTNUTransferManager::ParseFileListLine(const tCString& line, CFileData& entry) {
  ::ParseFileListLine(line, entry, m_versionText, m_textLines);
  return kResultSuccess;
}

int CTNUTransferManager::IsInstalled(const CFileData& entry) const {
  for (const CFileData& installed : m_installedEntries)
    if (installed.kind == entry.kind) return installed.version == entry.version ? 1 : 0;
  return 0;
}

int CTNUTransferManager::ReadFileList(tCStream& stream) {
  if (const int result = ReadWhole(stream, kLargestFileList, m_fileListCopy)) return result;
  m_textLines.RemoveAll();
  for (const tCString& line :
       FileListLines(std::string_view(m_fileListCopy.data(), m_fileListCopy.size()))) {
    CFileData entry;
    ParseFileListLine(line, entry);
    // A version or text line names no file: it would be an empty entry
    // that asks to be downloaded.
    if (line.View().starts_with(u'*') || line.View().starts_with(u'+')) continue;
    entry.needsDownload = IsInstalled(entry) ? 0 : 1;
    entry.flag = 0;
    if (IsUpdater(entry))
      m_updaterEntry = entry;
    else
      m_listedEntries.push_back(entry);
  }
  tCArray<tCString> texts;
  texts.Add(m_versionText);
  for (int i = 0; i < m_textLines.GetCount(); ++i) texts.Add(m_textLines[i]);
  const int sent = SendToBackbone(kMessageFileList, this, PayloadOf(&texts));
  if (sent) return sent;
  m_state = kFinished;
  return kResultSuccess;
}

tCString CTNUTransferManager::MakeUpdaterPath() const {
  const tCString folder = DownloadFolder();
  for (int n = 1; n <= kUpdaterNumbers; ++n) {
    const tCString path = folder + u"/" + UpdaterName(n);
    if (!tCFRef(path).Exists()) return path;
  }
  return tCString();
}

int CTNUTransferManager::SaveUpdater(tCStream& stream) {
  if (!m_currentEntry) return kResultBadParameter;
  std::vector<char> data;
  if (const int result = ReadWhole(stream, kLargestDownload, data)) return result;
  // Each name is taken only when free, also when one appears meanwhile.
  for (int n = 1; n <= kUpdaterNumbers; ++n) {
    tCString written;
    const int result = WriteDownload(UpdaterName(n), data.data(), data.size(), &written);
    if (result == kResultFileExists) continue;
    if (result) return result;
    m_currentEntry->localPath = written;
    return OnUpdaterSaved();
  }
  return kResultFileExists;
}

int CTNUTransferManager::AskSaveLocation(tCString& target) const {
  if (m_downloadFileName.IsEmpty()) return kResultSuccess;
  tCString name;
  if (const int result = SafeDownloadName(m_downloadFileName, name)) return result;
  const tCString folder = DownloadFolder();
  if (folder.IsEmpty()) return kResultReadWriteFailed;
  target = folder + u"/" + name;
  return kResultSuccess;
}
