// The writer of shortcut files: one line a record, in the language of the
// interface's keywords, put in place in one step so that an interrupted
// save never leaves a cut file.
#include "content/library/FileLocationManager.h"
#include "framework/app/AppBase.h"
#include "framework/base/BasePath.h"
#include "framework/base/ErrorReporter.h"
#include "framework/base/FileRef.h"
#include "framework/base/Result.h"
#include "platform/FileOperations.h"
#include "settings/SettingsFolder.h"
#include "settings/shortcuts/ShortcutManager.h"
#include "ui/manager/UIManager.h"

namespace {

// The unsigned value is past the range of int, so the cast wraps it to -1294967057, which is the
// id GetString gets.
constexpr int kNotWrittenString = static_cast<int>(3000000239u);
// The file chooser's answer when the user cancelled.
constexpr int kChooserCancelled = 2;

// The words shared by the lines of one file, fetched once before the first line is made.
struct SWrittenKeywords {
  tCString keyPrefix;
  tCString shift;
  tCString alt;
  tCString ctrl;
  tCString on;
  tCString off;
};

// As the string files hold them: 22 when one is unset.
int FetchKeywords(SWrittenKeywords& keywords) {
  CAppBase* app = GetApp();
  const struct {
    int id;
    tCString* text;
  } wanted[] = {
      {CTN3ShortcutManager::kKeyPrefixString, &keywords.keyPrefix},
      {CTN3ShortcutManager::kShiftLabelString, &keywords.shift},
      {CTN3ShortcutManager::kAltLabelString, &keywords.alt},
      {CTN3ShortcutManager::kCtrlLabelString, &keywords.ctrl},
      {CTN3ShortcutManager::kOnValueString, &keywords.on},
      {CTN3ShortcutManager::kOffValueString, &keywords.off},
  };
  // Stops at the first unset text, so the struct may be half filled and is of use only after a 0.
  // Without an application the first pass already returns 22.
  for (const auto& keyword : wanted) {
    if (app) app->GetString(*keyword.text, keyword.id);
    if (!app || IsUnsetStringText(*keyword.text)) return kResultResourceNotFound;
  }
  return 0;
}

void ReportNotWritten(int code) {
  tCString detail;
  if (CAppBase* app = GetApp()) app->GetString(detail, kNotWrittenString);
  // The failure is still reported when its detail text is unset, with an empty detail.
  if (IsUnsetStringText(detail)) detail = tCString();
  ReportError(code, detail);
}

int ResultOf(platform::FileOutcome outcome) {
  switch (outcome) {
    case platform::FileOutcome::kDone:
      return kResultSuccess;
    case platform::FileOutcome::kInUse:
      return kResultOpenFailed;
    // Every outcome but these two, one added later included, counts as a read or write failure.
    default:
      return kResultReadWriteFailed;
  }
}

// The record's line with its CR LF; 5 when memory runs out.
int ComposeLine(const tCString& command, const tCString& key, const CShortcutKeyData& record,
                const SWrittenKeywords& keywords, tCString& line) {
  // The results are gathered with OR and only tested against zero: mixed codes mean nothing, so
  // one fixed code is returned.
  int failed = line.Append(command);
  failed |= line.Append(u":\t");
  failed |= line.Append(keywords.keyPrefix);
  failed |= line.Append(key);
  failed |= line.Append(u", ");
  // Each modifier is written, held or not, in the order ctrl, shift, alt. With only ctrl held the
  // labels are followed by the on, off and off words, and the last ", " stays before the CR LF.
  const struct {
    const tCString& label;
    int32_t held;
  } modifiers[] = {
      {keywords.ctrl, record.ctrl},
      {keywords.shift, record.shift},
      {keywords.alt, record.alt},
  };
  for (const auto& modifier : modifiers) {
    failed |= line.Append(modifier.label);
    failed |= line.Append(modifier.held ? keywords.on : keywords.off);
    failed |= line.Append(u", ");
  }
  failed |= line.Append(u"\r\n");
  return failed ? kResultOutOfMemory : 0;
}

}  // namespace

int CTN3ShortcutManager::WriteShortcutFile(const tCBasePath* file, ShortcutList* list) {
  if (!list) list = &m_shortcuts;
  SWrittenKeywords keywords;
  // Fetched before the file is chosen, so an unset keyword returns without asking the user or
  // touching a file.
  if (const int result = FetchKeywords(keywords)) return result;
  CTN3UIManager* ui = GetOwningUIManager();
  tCString path;
  if (file) {
    path = file->GetPath();
  } else {
    CTN3FileLocationManager* locations = ui ? ui->GetFileLocationManager() : nullptr;
    tCFRef chosen;
    CTN3FileLocationManager::SChooseFileRequest request;
    request.kind = kShortcutFileKind;
    request.open = 0;
    request.file = &chosen;
    // Without an interface manager or file locations nothing can be asked, which is reported like
    // a failed chooser.
    const int result = locations ? locations->ChooseFile(request) : kResultCreateFailed;
    if (result == kChooserCancelled) return 0;
    if (result) {
      ReportNotWritten(result);
      return 0;
    }
    path = chosen.GetPath();
  }
  // A line that finds no memory is left out whole; the others are written.
  tCString content;
  for (int i = 0; i < list->GetCount(); ++i) {
    const CShortcutKeyData* record = (*list)[i];
    if (!record) continue;
    const tCString key = KeyCodeToFileText(record->GetKeyCode());
    // Code 0 and a named key whose name is unset have no written form, so their records get no
    // line.
    if (key.IsEmpty()) continue;
    tCString line;
    const tCString command = ui ? ui->GetCommandName(record->command) : tCString();
    if (ComposeLine(command, key, *record, keywords, line) == 0) content.Append(line);
  }
  // The size is in bytes, not characters: 10 characters of two bytes make 20. A list without
  // writable records still replaces the file, with empty content.
  const int written = ResultOf(platform::WriteFileReplacing(
      path.View(), content.GetText(), static_cast<size_t>(content.GetLength()) * sizeof(tChar)));
  if (written) ReportNotWritten(written);
  return 0;
}
