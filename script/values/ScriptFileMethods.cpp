/*
 * Runs the methods a script calls on a file variable. CallMethod looks the name up, reads that
 * method's arguments, acts on the file and wraps the outcome as a flag, int or string. Paths are
 * kept in the file reference, and Open and both dialogs end in OpenReferenced, which opens
 * whatever path the reference then holds. The line readers share one block-wise scanner that
 * leaves the file position just after the line end.
 */
#include <cstdint>
#include <string>
#include <string_view>

#include "framework/base/File.h"
#include "framework/base/FileRef.h"
#include "framework/base/Result.h"
#include "platform/FileDialog.h"
#include "script/interpreter/ScriptConfinedFile.h"
#include "script/interpreter/ScriptFileRoots.h"
#include "script/interpreter/ScriptText.h"
#include "script/interpreter/ScriptTypedEvaluation.h"
#include "script/values/ScalarOperands.h"
#include "script/values/ScriptFileVariable.h"
#include "script/values/ScriptMethodCall.h"

namespace CScriptVarDef {

namespace {

// The order must match the FileMethod enum below, because a name's index is used as the enum
// value: "ReadUint8" is entry 10, as is kReadUint8. Insert or move entries in both together.
constexpr std::u16string_view kFileMethodNames[] = {
    u"Open",        u"Close",       u"LoadDialog",      u"SaveDialog",   u"Name",
    u"FullPath",    u"Length",      u"SetLength",       u"Pos",          u"SetPos",
    u"ReadUint8",   u"ReadInt8",    u"ReadUint16",      u"ReadInt16",    u"ReadUint32",
    u"ReadInt32",   u"ReadString",  u"ReadAsciiString", u"WriteUint8",   u"WriteInt8",
    u"WriteUint16", u"WriteInt16",  u"WriteUint32",     u"WriteInt32",   u"WriteString",
    u"WriteAsciiString"};
enum FileMethod {
  kOpen, kClose, kLoadDialog, kSaveDialog, kName, kFullPath, kLength, kSetLength, kPos, kSetPos,
  kReadUint8, kReadInt8, kReadUint16, kReadInt16, kReadUint32, kReadInt32, kReadString,
  kReadAsciiString, kWriteUint8, kWriteInt8, kWriteUint16, kWriteInt16, kWriteUint32,
  kWriteInt32, kWriteString, kWriteAsciiString
};

// A line a script reads is bounded, so that a file without line ends
// cannot take all memory.
constexpr int64_t kLineCharacterLimit = 16 * 1024 * 1024;
// Beyond this SetLength is refused.
constexpr uint32_t kLengthLimit = 0x80000000u;

// Units of text from the position up to a CR or LF (taken, with a partner
// LF or CR directly after it), at most the line bound of them, read a block
// at a time. The line end found, 0 for none, and whether it had a partner.
template <typename Unit>
std::basic_string<Unit> ReadUnitsToLineEnd(tCFile& file, Unit* end, bool* paired) {
  std::basic_string<Unit> line;
  *end = 0;
  *paired = false;
  // Positions are worked out from here, since blocks are read ahead of the line end.
  const int64_t start = file.GetPosition();
  int64_t taken = 0;  // units
  Unit block[2048];
  while (*end == 0 && static_cast<int64_t>(line.size()) < kLineCharacterLimit) {
    if (file.Read(block, sizeof block) != kResultSuccess) break;
    // The number of units read is taken from how far the position moved. A full block of 16-bit
    // units from position 100 ends at 4196, which gives 4096 / 2 = 2048. An odd last byte is
    // dropped by the division.
    const int64_t got = (file.GetPosition() - start) / static_cast<int64_t>(sizeof(Unit)) - taken;
    if (got <= 0) break;
    int64_t i = 0;
    for (; i < got && static_cast<int64_t>(line.size()) < kLineCharacterLimit; ++i) {
      if (block[i] == Unit('\r') || block[i] == Unit('\n')) {
        *end = block[i];
        // Counts the line end as taken, though it is not added to the line.
        ++i;
        break;
      }
      line += block[i];
    }
    taken += i;
    if (i < got) break;
  }
  // Gives back what was read beyond the line. For 8-bit "ab", CR, LF from position 100, three
  // units are taken and the position becomes 103; the partner test then moves it to 104.
  file.SetPosition(start + taken * static_cast<int64_t>(sizeof(Unit)));
  if (*end) {
    const int64_t after = file.GetPosition();
    // Only the opposite character is a partner, so two LFs in a row are two line ends, the second
    // giving an empty line. The position is compared as well, to be sure a whole unit was read.
    Unit partner = 0;
    *paired = file.Read(&partner, sizeof partner) == kResultSuccess &&
              file.GetPosition() == after + static_cast<int64_t>(sizeof partner) &&
              partner == (*end == Unit('\r') ? Unit('\n') : Unit('\r'));
    // The unit belongs to the next line, so the read is undone.
    if (!*paired) file.SetPosition(after);
  }
  return line;
}

// 16-bit text; a CR LF or LF CR pair gives one line feed.
tCString ReadWideTextLine(tCFile& file) {
  char16_t end = 0;
  bool paired = false;
  std::u16string line = ReadUnitsToLineEnd<char16_t>(file, &end, &paired);
  // A lone CR or LF ends the line too but leaves no mark in the result.
  if (paired) line += u'\n';
  return tCString(line.data(), static_cast<int>(line.size()));
}

// 8-bit text, followed by the first character of its line end.
tCString ReadNarrowTextLine(tCFile& file) {
  char end = 0;
  bool paired = false;
  std::string line = ReadUnitsToLineEnd<char>(file, &end, &paired);
  // For a CR LF pair this adds the CR alone. A line cut off by the length bound or the end of the
  // file gets nothing added.
  if (end) line += end;
  tCString text;
  text.AssignNarrowBytes(line.data(), static_cast<int>(line.size()));
  return text;
}

}  // namespace

bool CFileVariable::OpenReferenced(bool readOnly) {
  // An empty reference fails before any open is tried.
  return m_reference->IsSet() && OpenConfinedScriptFile(*m_file, m_reference->GetPath(), readOnly);
}

int CFileVariable::OpenFromLoadDialog() {
  // The dialog appears only while no path is set. With a path from an earlier call, that file is
  // opened again without asking.
  if (!m_reference->IsSet()) {
    platform::FileDialogRequest request;
    request.kind = platform::FileDialogKind::kOpen;
    request.flags = platform::kFileDialogFileMustExist;
    request.initialFolder = GetUserScriptFolder();
    request.filters = {{u"All Files (*.*)", {u"*"}}};
    request.filterIndex = 1;
    const platform::FileDialogAnswer answer = platform::RunFileDialog(request);
    // Cancelling leaves the reference unset, so a later call asks again.
    if (!answer.chosen) return kResultCancelled;
    if (m_reference->SetPath(tCString(answer.path.c_str())) != kResultSuccess)
      return kResultOutOfMemory;
  }
  return OpenReferenced(true) ? kResultSuccess : kResultOpenFailed;
}

int CFileVariable::OpenFromSaveDialog(const tCString& suggested) {
  // The suggestion is stored before the dialog runs, so after a cancel the reference still holds
  // it and FullPath reports it.
  if (const int set = m_reference->SetPath(suggested)) return set;
  platform::FileDialogRequest request;
  request.kind = platform::FileDialogKind::kSave;
  request.flags = platform::kFileDialogOverwritePrompt;
  request.initialFolder = GetUserScriptFolder();
  request.proposedPath = std::u16string(suggested.View());
  const platform::FileDialogAnswer answer = platform::RunFileDialog(request);
  if (!answer.chosen) return kResultCancelled;
  if (answer.path.empty()) return kResultBadParameter;
  if (m_reference->SetPath(tCString(answer.path.c_str())) != kResultSuccess)
    return kResultOutOfMemory;
  return OpenReferenced(false) ? kResultSuccess : kResultOpenFailed;
}

// Failures of the file itself come back as a false flag or an empty value,
// never as the call's code.
int CFileVariable::CallMethod(CVariable** result, tCString& text,
                              const ScriptEvalContext& context) {
  *result = nullptr;
  if (!m_file || !m_reference) return kResultBadParameter;
  tCString name;
  if (const int opened = TakeMethodOpening(text, &name)) return opened;
  const int method = FindMethodName(name, kFileMethodNames);
  // An unknown name is no error here: the result stays null and the arguments stay unread in the
  // text.
  if (method < 0) return kResultSuccess;

  tCString textArgument;
  uint32_t number = 0;
  int32_t readOnly = 0;
  // All arguments are read before the file is touched, so a bad one returns while an open file is
  // still open and at its old position.
  switch (method) {
    case kOpen:
      if (const int read = EvaluateToString(&textArgument, text, context)) return read;
      // The second argument may be left out; the file is then opened for writing too.
      if (ConsumeScriptPrefix(text, u",")) {
        if (const int read = EvaluateToFlag(&readOnly, text, context)) return read;
      }
      break;
    case kSaveDialog:
    case kWriteString:
    case kWriteAsciiString:
      if (const int read = EvaluateToString(&textArgument, text, context)) return read;
      break;
    case kSetLength:
    case kSetPos:
    case kWriteUint8:
    case kWriteInt8:
    case kWriteUint16:
    case kWriteInt16:
    case kWriteUint32:
    case kWriteInt32:
      // Numbers travel as unsigned 32-bit copies, so -1 arrives as 4294967295.
      if (const int read = EvaluateToIntCopy(&number, text, context)) return read;
      break;
    default:
      break;
  }

  tCFile& file = *m_file;
  // Taken before the action; the cases that close or reopen the file do not use it.
  const bool open = file.IsOpen();
  switch (method) {
    case kOpen: {
      // The old file is closed first and stays closed even if the new one cannot be opened.
      file.Close();
      bool done = m_reference->SetPath(textArgument) == kResultSuccess;
      done = done && OpenReferenced(readOnly != 0);
      *result = NewFlagResult(done);
      break;
    }
    case kClose:
      *result = NewFlagResult(file.Close() == kResultSuccess);
      break;
    case kLoadDialog:
      file.Close();
      *result = NewFlagResult(OpenFromLoadDialog() == kResultSuccess);
      break;
    case kSaveDialog:
      file.Close();
      *result = NewFlagResult(OpenFromSaveDialog(textArgument) == kResultSuccess);
      break;
    case kName:
      *result = NewStringResult(m_reference->IsSet() ? m_reference->GetName() : tCString());
      break;
    case kFullPath:
      *result = NewStringResult(m_reference->IsSet() ? m_reference->GetPath() : tCString());
      break;
    case kLength:
      *result = NewIntResult(static_cast<int32_t>(open ? file.GetLength() : 0));
      break;
    // A negative length arrives as a number above the limit, -1 as 4294967295, and is refused with
    // a false flag.
    case kSetLength:
      *result = NewFlagResult(open && number <= kLengthLimit &&
                              file.SetLength(number) == kResultSuccess);
      break;
    case kPos:
      *result = NewStringResult(
          tCString(static_cast<int>(static_cast<uint32_t>(open ? file.GetPosition() : 0))));
      break;
    case kSetPos:
      *result = NewFlagResult(open && file.SetPosition(number) == kResultSuccess);
      break;
    // Both methods read the same byte and differ only in its sign: 0xFF gives 255 or -1. A closed
    // file gives 0, which a script cannot tell from a stored 0.
    case kReadUint8:
    case kReadInt8: {
      uint8_t value = 0;
      if (open) file.ReadUInt8(&value);
      *result = NewIntResult(method == kReadInt8 ? static_cast<int8_t>(value) : value);
      break;
    }
    case kReadUint16:
    case kReadInt16: {
      uint16_t value = 0;
      if (open) file.ReadUInt16(&value);
      *result = NewIntResult(method == kReadInt16 ? static_cast<int16_t>(value) : value);
      break;
    }
    // One case does for both, as the script's int is signed: a stored 4294967295 reads as -1
    // either way.
    case kReadUint32:
    case kReadInt32: {
      uint32_t value = 0;
      if (open) file.ReadUInt32(&value);
      *result = NewIntResult(static_cast<int32_t>(value));
      break;
    }
    case kReadString:
      *result = NewStringResult(open ? ReadWideTextLine(file) : tCString());
      break;
    case kReadAsciiString:
      *result = NewStringResult(open ? ReadNarrowTextLine(file) : tCString());
      break;
    // Keeps the low 8 bits, so 300 is written as 44 and -1 as 255; signed and unsigned need no
    // separate code.
    case kWriteUint8:
    case kWriteInt8:
      *result = NewFlagResult(open && file.WriteUInt8(static_cast<uint8_t>(number)) == 0);
      break;
    case kWriteUint16:
    case kWriteInt16:
      *result = NewFlagResult(open && file.WriteUInt16(static_cast<uint16_t>(number)) == 0);
      break;
    case kWriteUint32:
    case kWriteInt32:
      *result = NewFlagResult(open && file.WriteUInt32(number) == 0);
      break;
    case kWriteString:
      *result = NewFlagResult(open && file.WriteString(textArgument, 1) == 0);
      break;
    // A method added to the table without a case of its own would also land here.
    default:  // WriteAsciiString
      *result = NewFlagResult(open && file.WriteNarrowString(textArgument, 1) == 0);
      break;
  }
  // Only the result value is missing at this point; the file action has already been done.
  if (!*result) return kResultCreateFailed;
  // The closing is checked last, so an error in it does not undo the action, and the result is
  // already set.
  return TakeMethodClosing(text);
}

}  // namespace CScriptVarDef
