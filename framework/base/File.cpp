#include "framework/base/File.h"

#include <cerrno>
#include <climits>
#include <string>

#include "framework/base/ErrorReporter.h"
#include "framework/base/FileRef.h"
#include "framework/base/Result.h"
#include "framework/base/StreamUnitReader.h"
#include "platform/DiskFile.h"
#include "platform/FileOperations.h"

namespace {

// The fopen mode of an access; null for an unknown one. Read-write access
// opens an existing file (OpenAs creates a missing one when it may).
const char* ModeFor(int access) {
  switch (access) {
    case kFileReadWrite:
      return "r+b";
    case kFileRead:
      return "rb";
    case kFileWrite:
      return "wb";
    case kFileAppend:
      return "ab";
    default:
      return nullptr;
  }
}

}  // namespace

tCFile::tCFile() : tCStream(kStreamDiskFile) {}

tCFile::~tCFile() { Close(); }

int tCFile::Open(const tCFRef* file, int access) { return OpenAs(file, access, true); }

int tCFile::OpenExisting(const tCFRef* file, int access) { return OpenAs(file, access, false); }

int tCFile::OpenAs(const tCFRef* file, int access, bool mayCreate) {
  if (!file || !file->IsSet()) return kResultBadParameter;
  Close();
  const char* mode = ModeFor(access);
  if (!mode) {
    if (mayCreate) ReportError(kResultBadParameter, u"Unknown Access state passed to tCFile.");
    return kResultBadParameter;
  }
  tCString path = file->GetPath();
  m_file = platform::OpenDiskFile(path.View(), mode);
  if (!m_file && mayCreate && access == kFileReadWrite)
    m_file = platform::OpenDiskFile(path.View(), "w+b");
  if (!m_file) return kResultOpenFailed;
  m_path = std::move(path);
  return kResultSuccess;
}

int tCFile::AdoptStream(std::FILE* stream, const tCString& path) {
  if (!stream) return kResultBadParameter;
  Close();
  if (m_path.Assign(path) != kResultSuccess) {
    std::fclose(stream);
    return kResultOutOfMemory;
  }
  m_file = stream;
  return kResultSuccess;
}

int tCFile::Close() {
  if (!m_file) return kResultSuccess;
  // fclose ends the stream whatever it answers: the handle must not be
  // used again, not even for a second try.
  std::FILE* file = m_file;
  m_file = nullptr;
  return std::fclose(file) == 0 ? kResultSuccess : kResultCloseFailed;
}

int tCFile::Read(void* buffer, int count) {
  if (!m_file) return kResultInvalidFile;
  if (count < 0 || (count > 0 && !buffer)) return kResultBadParameter;
  if (count == 0) return kResultSuccess;
  // The end indicator is sticky; the position alone decides here.
  std::clearerr(m_file);
  const size_t got = std::fread(buffer, 1, static_cast<size_t>(count), m_file);
  // Nothing at all means the read started at the end (or failed); a short
  // read at the end succeeds with a partial value.
  if (got == 0) return kResultReadWriteFailed;
  if (got < static_cast<size_t>(count) && !std::feof(m_file)) return kResultReadWriteFailed;
  return kResultSuccess;
}

int tCFile::Write(const void* buffer, int count) {
  if (!m_file) return kResultInvalidFile;
  if (count < 0 || (count > 0 && !buffer)) return kResultBadParameter;
  // C stdio wants a positioning call between a read and a write on a
  // stream opened for update.
  std::fseek(m_file, 0, SEEK_CUR);
  // Nothing waits in a buffer between operations. A refusal is noted, so
  // that its teller can name the system's reason (a full disk).
  if (std::fwrite(buffer, 1, static_cast<size_t>(count), m_file) < static_cast<size_t>(count) ||
      std::fflush(m_file) != 0) {
    platform::NoteRefusedWrite(errno);
    return kResultReadWriteFailed;
  }
  return kResultSuccess;
}

int tCFile::WriteString(const tCString& text, int lineEnd) {
  if (m_narrowText) return WriteNarrowString(text, lineEnd);
  if (!m_file) return kResultInvalidFile;
  if (!text.IsEmpty()) {
    if (const int result = Write(text.GetText(), 2 * text.GetLength())) return result;
  }
  return lineEnd ? Write(u"\r\n", 4) : kResultSuccess;
}

int tCFile::WriteNarrowString(const tCString& text, int lineEnd) {
  if (!m_file) return kResultInvalidFile;
  int wrote = 0;
  return WriteNarrowLine(text, lineEnd, &wrote);
}

int tCFile::ReadNarrowString(tCString* out) {
  if (const int result = StartTextRead(m_file != nullptr, out)) return result;
  return ReadNarrowLine(out);
}

int tCFile::ReadString(tCString* out) {
  if (m_narrowText) return ReadNarrowString(out);
  if (const int result = StartTextRead(m_file != nullptr, out)) return result;
  return ReadWideLine(out);
}

int tCFile::ReadLine(tCString* out) {
  if (m_narrowText) return ReadNarrowString(out);
  if (const int result = StartTextRead(m_file != nullptr, out)) return result;
  return ReadToCarriageReturn(out, INT_MAX);
}

int tCFile::ReadLineUpTo(tCString* out, int maxLength) {
  if (const int result = StartTextRead(m_file != nullptr, out)) return result;
  return ReadToCarriageReturn(out, maxLength);
}

int tCFile::ReadNarrowLine(tCString* out) {
  const int64_t start = GetPosition();
  tCStreamUnitReader<char, 1024> source(this);
  // The bytes are decoded as one text: whether they are UTF-8 is decided for
  // the whole line.
  std::string line;
  int64_t consumed = 0;
  char byte = 0;
  int result = kResultSuccess;
  while (source.Next(&byte)) {
    if (line.size() == INT_MAX) {
      result = kResultOutOfMemory;
      break;
    }
    line += byte;
    ++consumed;
    if (byte == 0) break;
    if (byte == '\r' || byte == '\n') {
      const char partner = byte == '\r' ? '\n' : '\r';
      char next = 0;
      if (source.Peek(&next) && next == partner) ++consumed;
      break;
    }
  }
  const int seek = SetPosition(start + consumed);
  if (result == kResultSuccess)
    result = out->AssignNarrowBytes(line.data(), static_cast<int>(line.size()));
  return result ? result : seek;
}

int tCFile::ReadToCarriageReturn(tCString* out, int maxLength) {
  const int64_t start = GetPosition();
  tCStreamUnitReader<char16_t, 4096> source(this);
  tCUnitCollector text(out);
  int64_t consumed = 0;
  int64_t kept = 0;
  bool stopped = false;
  int result = kResultSuccess;
  char16_t unit = 0;
  while (result == kResultSuccess) {
    const bool firstOfBlock = source.AtBlockStart();
    if (!source.Next(&unit)) break;
    ++consumed;
    unit = SwappedUnit(unit, m_byteSwap);
    // A block may begin with a byte-order mark or with the LF of the CR LF
    // that ended the previous line.
    const LineUnitKind kind = ClassifyLineUnit(unit, firstOfBlock, &m_byteSwap);
    if (kind == LineUnitKind::kSkipped) continue;
    if (kind == LineUnitKind::kLineEnd) {
      stopped = true;
      break;
    }
    if (kept == maxLength) {
      --consumed;
      result = kResultReadWriteFailed;
      break;
    }
    ++kept;
    result = text.Add(unit);
  }
  if (result == kResultSuccess) result = text.Flush();
  const int seek = stopped || result ? SetPosition(start + 2 * consumed) : SeekToEnd();
  return result ? result : seek;
}

int tCFile::SeekToStart() {
  if (!m_file) return kResultInvalidFile;
  std::rewind(m_file);
  return kResultSuccess;
}

int tCFile::SeekToEnd() {
  if (!m_file) return kResultInvalidFile;
  SetPosition(GetLength());
  return kResultSuccess;
}

int64_t tCFile::GetPosition() { return m_file ? platform::DiskFilePosition(m_file) : -1; }

int tCFile::GetPosition64(int64_t* position) {
  if (!m_file) return kResultInvalidFile;
  *position = platform::DiskFilePosition(m_file);
  return *position < 0 ? kResultReadWriteFailed : kResultSuccess;
}

int tCFile::SetPosition(int64_t position) {
  if (!m_file) return kResultInvalidFile;
  return platform::SeekDiskFile(m_file, position) == 0 ? kResultSuccess : kResultReadWriteFailed;
}

int tCFile::IsEOF() {
  if (!m_file) return 1;
  const int64_t position = platform::DiskFilePosition(m_file);
  // A position that cannot be told ends every read loop.
  return position < 0 || position >= GetLength() ? 1 : 0;
}

int64_t tCFile::GetLength() {
  if (!m_file) return 0;
  const int64_t length = platform::DiskFileLength(m_file);
  return length < 0 ? 0 : length;
}

int tCFile::SetLength(int64_t length) {
  if (!m_file || length < 0 || length > GetLength()) return kResultBadParameter;
  if (const int result = SetPosition(length)) return result;
  return platform::SetDiskFileLength(m_file, length) == 0 ? kResultSuccess
                                                          : kResultReadWriteFailed;
}
