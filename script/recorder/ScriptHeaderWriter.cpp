/*
 * Starts a recording by writing the text that precedes its first event, or lets a recording that
 * already has an open file go on. The version and header blocks come first, then an optional
 * binary snapshot of the painting, then the opening of the events block, which is left open for
 * the event lines. Text lines pass through a small writer that holds on to its first failure, so
 * the code checks it at a few points only; the manager enters recording mode last, once the writes
 * have succeeded.
 */
#include "framework/app/AppBase.h"
#include "framework/base/File.h"
#include "framework/base/MemFile.h"
#include "framework/base/Result.h"
#include "script/recorder/ScriptBlockTable.h"
#include "script/recorder/ScriptHost.h"
#include "script/recorder/ScriptManager.h"
#include "script/recorder/ScriptTextFormats.h"

namespace {

constexpr int kTextVersionAndBuild = 100;
constexpr int kTextProductLine = 200;
constexpr float kScriptFormatVersion = 1.0f;

constexpr const tChar* kBanner =
    u"//===========================================================================";

tCString AppText(int id, int field) {
  tCString text;
  // Without an application object the text stays empty and the header line is still written.
  if (CAppBase* app = GetApp()) app->GetString(text, id, field);
  return text;
}

// Writes lines into the recording file, remembering the first failure and
// writing nothing after it.
class HeadWriter {
 public:
  explicit HeadWriter(tCFile* file) : m_file(file) {}
  HeadWriter& operator<<(const tCString& line) {
    // After a failure further lines are dropped, so a chain of << needs one check of Result() at
    // its end.
    if (m_result == kResultSuccess) m_result = m_file->WriteString(line, 1);
    return *this;
  }
  HeadWriter& operator<<(const tChar* line) { return *this << tCString(line); }
  int Result() const { return m_result; }

 private:
  tCFile* m_file;
  int m_result = kResultSuccess;
};

}  // namespace

int CScriptManager::WriteScriptHeader(ScriptFeatureFlags flags) {
  // Only an idle manager is cleared; in another mode a recording may be waiting to go on, and its
  // file must survive.
  if (m_mode == kScriptIdle) Reset();
  if (m_recordingFile && m_recordingFile->IsOpen()) {
    m_recordedTime = 0;
    // Makes the next event restart the clock, so the time since the last event does not count as a
    // wait. The flags have no effect on this path, as the head is already written.
    m_eventClockStarted = 0;
    return SetMode(kScriptRecording);
  }
  if (const int created = CreateRecordingFile()) return created;
  if (const int marked = m_recordingFile->WriteByteOrderMark()) return marked;

  HeadWriter head(m_recordingFile);
  head << kBanner << kBanner << u"//                            Tintora Script File." << kBanner
       << kBanner << u"" << u"" << kBanner
       << u"// Version Block - Script version and Tintora version:" << kBanner << u""
       << ScriptBlockTag(kBlockVersion, 1);
  tCString version = AppText(kTextProductLine, 0);
  version += u" ";
  version += AppText(kTextVersionAndBuild, 0);
  head << KeyedLine(u"    Tintora Version: ", version)
       << KeyedLine(u"    Tintora Build: ", AppText(kTextVersionAndBuild, 1))
       << KeyedLine(u"    Script Version: ", tCString().PlusReal(kScriptFormatVersion))
       << ScriptBlockTag(kBlockVersion, 0) << u"" << u"" << kBanner
       << u"// Header block - Info about the painting/person who generated this script:" << kBanner
       << u"" << ScriptBlockTag(kBlockHeader, 1);

  SScriptPaintingDescription painting;
  // A 0 answer leaves out only the painting's lines; the view size below is written either way, as
  // 0 by 0 when there is no host.
  if (m_host && m_host->DescribePainting(&painting)) {
    head << u"    // === Project data" << QuotedLine(u"    Painting Name: ", painting.name)
         << KeyedLine(u"    Painting Width: ", tCString(painting.width))
         << KeyedLine(u"    Painting Height: ", tCString(painting.height))
         << KeyedLine(u"    Painting DPI: ", tCString(painting.resolution));
  }
  head << KeyedLine(u"    Mask Edge Map Width: ", tCString(painting.viewWidth))
       << KeyedLine(u"    Mask Edge Map Height: ", tCString(painting.viewHeight));
  if (head.Result()) return head.Result();
  // Taken just before the block's closing tag, so that lines inserted here on saving fall inside
  // the Header block. The check above ensures that the lines before this position were written.
  m_headerInsertPosition = m_recordingFile->GetPosition();
  head << ScriptBlockTag(kBlockHeader, 0) << u"" << u"";
  if (head.Result()) return head.Result();
  m_header.featureFlags = flags;

  if (flags != 0) {
    tCMemFile features;
    if (!m_host) return kResultResourceNotFound;
    // The snapshot is built in memory before its block is opened, so a failure here leaves no
    // half-written features block in the file.
    if (const int written = m_host->WriteStartupFeatures(&features, flags)) return written;
    head << kBanner << u"// Tintora project features. Sets the startup state of the script:"
         << kBanner << u"" << ScriptBlockTag(kBlockStartupFeatures, 1)
         << u"    Script Startup Features: {";
    // The binary data goes to the file through the manager, not through head, so an earlier
    // failure of head must stop it here.
    if (head.Result()) return head.Result();
    if (const int data = WriteBinaryFromMemory(&features)) return data;
    head << u"    }    // End of Script startup feature binary data."
         << ScriptBlockTag(kBlockStartupFeatures, 0) << u"" << u"";
  }
  head << kBanner << u"// Script data follows:" << kBanner << u""
       << ScriptBlockTag(kBlockEvents, 1);
  if (head.Result()) return head.Result();

  m_unsaved = 1;
  m_recordedTime = 0;
  m_eventClockStarted = 0;
  return SetMode(kScriptRecording);
}
