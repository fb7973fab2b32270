/*
 * Picks the interface language at startup, loads its strings, and lists and switches languages on
 * request. InitLanguage has to run first: it fills m_languageFolders, and the numbers that
 * ListLanguages gives its entries and SwitchLanguage takes back are positions in that list. The
 * code it settles on, the name of the chosen folder, is what LoadLanguageStrings looks up again. A
 * switch loads no strings: it stores the choice in a file, which InitLanguage reads at the next
 * start.
 */
#include <iterator>

#include "app/DWKApp.h"
#include "content/library/ContentFolders.h"
#include "framework/app/AppWin.h"
#include "framework/base/BasePath.h"
#include "framework/base/ErrorReporter.h"
#include "framework/base/File.h"
#include "framework/base/FileRef.h"
#include "framework/base/FolderListing.h"
#include "framework/base/FolderRef.h"
#include "framework/base/Result.h"
#include "framework/base/ShowMessage.h"
#include "framework/base/StringTable.h"
#include "framework/text/TextList.h"
#include "platform/FileOperations.h"
#include "ui/manager/UIManager.h"

namespace {

constexpr int kChoiceFileString = 201;
constexpr int kLanguageStringFileString = 203;
constexpr int kDetectNoticeString = static_cast<int>(0xB2D05E01u);
constexpr uint32_t kDetectLanguageCommand = 0xB2DFA111u;
constexpr uint32_t kMenuSeparatorString = 0xB2DFA190u;
constexpr int kBadLanguageIndexString = static_cast<int>(0xB2D05ED1u);
constexpr int kChoiceNotStoredString = static_cast<int>(0xB2D05ED2u);
constexpr int kUpdateServerString = static_cast<int>(0xB2D05E06u);

// Stored in place of a language code when the system is to decide; InitLanguage treats it like no
// choice at all.
constexpr tChar kDetect[] = u"??";
constexpr tChar kEnglish[] = u"EN";
constexpr tChar kSystemStringFile[] = u"system.tsf";
constexpr tChar kUserLanguagesFolder[] = u"Languages";
constexpr tChar kDisplayNameKey[] = u"TN3_StringFileLanguage";
constexpr tChar kChangeNoticeKey[] = u"TN3_LanguageChangeNotification";
constexpr tChar kNoticeCaption[] = u"Message";
constexpr tChar kDefaultNotice[] = u"Please restart Tintora for changes to take effect.";
constexpr tChar kFolderFailure[] =
    u"Tintora couldn't access the 'Languages' folder in your Resources, you may need to "
    u"reinstall the application.";
constexpr tChar kNoLanguages[] =
    u"Tintora couldn't find any languages in your 'Languages' folder, you may need to "
    u"reinstall the application.";

// The folder of each language code of the system language; Greek has a
// folder of its own.
constexpr const tChar* kSystemLanguageFolders[] = {
    u"EN", u"FR", u"DE", u"IT", u"ES", u"NL", u"RU",   u"SCN",
    u"CN", u"JA", u"EL", u"TR", u"PT", u"PB", u"ESLA", u"KO",
};

// A text that could not be found is known by its leading "%%". An empty text therefore counts as
// set, and callers that mind test for it themselves.
bool IsUnset(const tCString& text) {
  return text.GetLength() >= 2 && text.View().substr(0, 2) == u"%%";
}

// Compares upper-case copies, so a folder named "fr" answers to the code "FR" and neither argument
// is changed.
bool SameCode(const tCString& a, const tCString& b) {
  tCString upperA(a);
  tCString upperB(b);
  upperA.MakeUpper();
  upperB.MakeUpper();
  return upperA == upperB;
}

// The first part of the text of the key in the language's string file;
// unset when the file is missing or unreadable or lacks the key.
tCString StringOfLanguage(const tCFolderRef& folder, const tCString& fileName,
                          const tCString& key) {
  // Starting from the error text makes each early return read as unset to the caller.
  tCString text(kStringTableError);
  tCFRef path;
  folder.GetChild(fileName, path);
  tCFile file;
  if (!ReadableFileExists(path) || file.OpenExisting(&path, kFileRead)) return text;
  FindStringInStream(text, &file, key, 0);
  return text;
}

// Every "|" field of the text, joined again.
tCString WholeText(const tCStringTable& strings, int id) {
  // Parts are read until the table answers with its error text: for "A|B", part 0 gives "A", part
  // 1 adds "|B" and part 2 ends the loop. An id the table lacks gives an empty string.
  tCString whole;
  for (int part = 0;; ++part) {
    tCString field;
    strings.GetString(field, id, part);
    if (field == kStringTableError) return whole;
    if (part) whole.Append(u"|");
    whole.Append(field);
  }
}

// The choice the user stored: empty when there is none or it cannot be
// read.
tCString ReadLanguageChoice(const tCString& fileName) {
  tCString code;
  tCFolderRef folder;
  if (IsUnset(fileName) || GetApplicationDataFolder(&folder)) return code;
  tCFRef path;
  folder.GetChild(fileName, path);
  tCFile file;
  if (!ReadableFileExists(path) || file.OpenExisting(&path, kFileRead)) return code;
  // A read that fails may have left part of a code behind, so it is cleared and counts as no
  // choice.
  if (file.ReadString(&code)) code.Empty();
  return code;
}

}  // namespace

int CDWKApp::InitLanguage() {
  tCString fileName;
  GetString(fileName, kLanguageStringFileString);
  if (IsUnset(fileName)) return kResultBadParameter;
  tCFolderRef languages;
  // Each step runs only if those before it succeeded. A missing folder is created so that there is
  // something to list.
  int result = languages.SetAppRelative(u"Resources:Languages", 0);
  if (!result && !FolderExists(languages) && languages.Create()) result = kResultCreateFailed;
  if (!result) result = ListFolder(languages, nullptr, &m_languageFolders);
  if (result) {
    ReportError(result, kFolderFailure);
    return result;
  }
  // Installed language packages go to the user's own languages folder; one
  // that cannot be listed offers nothing.
  tCFolderRef installed;
  if (!GetApplicationDataFolder(&installed) && !installed.AppendRelative(kUserLanguagesFolder) &&
      FolderExists(installed))
    ListFolder(installed, nullptr, &m_languageFolders);
  // Startup goes on without a language: the problem is reported, but 0 is returned and
  // m_languageCode is not set.
  if (!m_languageFolders.GetCount()) {
    ReportError(kResultFileNotFound, kNoLanguages);
    return 0;
  }
  tCString choiceName;
  GetString(choiceName, kChoiceFileString);
  tCString candidate = ReadLanguageChoice(choiceName);
  if (candidate.IsEmpty() || candidate == kDetect) {
    // The system's code is an index into the table: 1 gives "FR", 10 gives "EL". A code outside 0
    // to 15 leaves the candidate as it was, and the test below then turns it into English.
    const int code = CAppWin::GetUserLanguageCode();
    if (code >= 0 && code < static_cast<int>(std::size(kSystemLanguageFolders)))
      candidate = kSystemLanguageFolders[code];
  }
  if (candidate.IsEmpty() || candidate == kDetect) candidate = kEnglish;
  // Three tries in turn: the candidate, English, then the first folder in the list that is not
  // null.
  const tCFolderRef* chosen = FindLanguageFolder(candidate);
  if (!chosen) chosen = FindLanguageFolder(kEnglish);
  if (!chosen) {
    for (int i = 0; i < m_languageFolders.GetCount() && !chosen; ++i) chosen = m_languageFolders[i];
    if (!chosen) return 0;
  }
  // The folder's own spelling replaces the candidate's, so a choice of "fr" that found a folder
  // "FR" goes on as "FR" and the name built below matches the disk.
  candidate = chosen->GetLastComponent();
  m_languageCode = candidate;
  m_stringFileName = u"Languages:";
  m_stringFileName.Append(candidate);
  m_stringFileName.Append(u":");
  m_stringFileName.Append(fileName);
  return 0;
}

// The first match in list order wins when two folders share a code. The pointer belongs to
// m_languageFolders and must not be kept beyond a change to that list.
const tCFolderRef* CDWKApp::FindLanguageFolder(const tCString& code) const {
  if (code.IsEmpty()) return nullptr;
  for (int i = 0; i < m_languageFolders.GetCount(); ++i) {
    const tCFolderRef* folder = m_languageFolders[i];
    if (folder && SameCode(folder->GetLastComponent(), code)) return folder;
  }
  return nullptr;
}

int CDWKApp::LoadLanguageStrings() {
  const tCFolderRef* folder = FindLanguageFolder(m_languageCode);
  if (!folder) return 0;
  tCString fileName;
  GetString(fileName, kLanguageStringFileString);
  tCFRef path;
  folder->GetChild(fileName, path);
  // A folder without its string file keeps the system texts.
  if (!FileExists(path)) return 0;
  tCFile file;
  if (const int result = file.OpenExisting(&path, kFileRead)) return result;
  // An installed language package never redirects the update check.
  tCStringTable& strings = GetResources().GetStringTable();
  // Both reads have to come before Load, which can replace the text. The first field only tells
  // whether there is one; the joined text is what gets put back, so fields after a "|" are not
  // lost.
  tCString server;
  strings.GetString(server, kUpdateServerString, 0);
  const tCString serverText = WholeText(strings, kUpdateServerString);
  if (const int result = strings.Load(&file, 1)) return result;
  if (!IsUnset(server)) strings.SetString(kUpdateServerString, serverText);
  return 0;
}

int CDWKApp::ListLanguages(CTextList* list) {
  if (!list) return kResultBadParameter;
  list->Clear();
  tCString fileName;
  GetString(fileName, kLanguageStringFileString);
  if (IsUnset(fileName)) return kResultBadParameter;
  if (m_uiManager) {
    const tCString detect = m_uiManager->GetUIString(static_cast<int>(kDetectLanguageCommand));
    if (!IsUnset(detect)) list->Add(detect, static_cast<int>(kDetectLanguageCommand));
  }
  bool languageListed = false;
  // The number stored with an entry is the folder's position, not the entry's: if folder 1 has no
  // display name, the languages listed carry 0 and 2. SwitchLanguage depends on this.
  for (int i = 0; i < m_languageFolders.GetCount(); ++i) {
    if (!m_languageFolders[i]) continue;
    const tCString name = StringOfLanguage(*m_languageFolders[i], fileName, kDisplayNameKey);
    if (IsUnset(name)) continue;
    // Added once, just before the first language, and only if the detect entry stands above it, so
    // the menu neither starts nor ends with a separator.
    if (!languageListed && list->GetCount() && m_uiManager)
      list->Add(m_uiManager->GetUIString(static_cast<int>(kMenuSeparatorString)), 0);
    languageListed = true;
    list->Add(name, i);
  }
  return 0;
}

int CDWKApp::SwitchLanguage(uint32_t index) {
  tCString fileName;
  GetString(fileName, kLanguageStringFileString);
  if (IsUnset(fileName)) fileName = kSystemStringFile;
  const bool detect = index == kDetectLanguageIndex;
  const tCFolderRef* folder = nullptr;
  if (detect) {
    m_languageCode = kDetect;
  } else {
    // The index is unsigned, so a negative number passed in becomes a huge one and is refused here
    // too.
    if (index >= static_cast<uint32_t>(m_languageFolders.GetCount()))
      return kBadLanguageIndexString;
    folder = m_languageFolders[static_cast<int>(index)];
    if (!folder) return kBadLanguageIndexString;
    m_languageCode = folder->GetLastComponent();
  }
  // Writes m_languageCode, which therefore has to be set before this call.
  if (SaveLanguageChoice()) return kChoiceNotStoredString;
  tCString notice;
  if (detect) {
    GetString(notice, kDetectNoticeString);
  } else {
    tCFRef path;
    folder->GetChild(fileName, path);
    // The choice is already stored by now; a language without a readable string file just gets no
    // notice.
    if (!ReadableFileExists(path)) return 0;
    // Read from the chosen language's own file, so the notice appears in the language being
    // switched to.
    notice = StringOfLanguage(*folder, fileName, kChangeNoticeKey);
  }
  if (IsUnset(notice)) notice = kDefaultNotice;
  ShowMessage(notice, kNoticeCaption);
  return 0;
}

int CDWKApp::SaveLanguageChoice() {
  tCString fileName;
  GetString(fileName, kChoiceFileString);
  tCFolderRef folder;
  if (IsUnset(fileName) || GetApplicationDataFolder(&folder)) return kResultReadWriteFailed;
  tCFRef path;
  folder.GetChild(fileName, path);
  // Replaced whole: a disk that refuses the new choice keeps the old one.
  const platform::FileOutcome written =
      platform::WriteFileReplacing(path.GetPath().View(), m_languageCode.GetText(),
                                   static_cast<size_t>(m_languageCode.GetLength()) * sizeof(tChar));
  return written == platform::FileOutcome::kDone ? 0 : kResultReadWriteFailed;
}

int GetLanguageFolder(tCBasePath* folder) {
  const auto* app = dynamic_cast<const CDWKApp*>(GetApp());
  if (!folder || !app || app->GetLanguageCode().IsEmpty()) return kResultBadParameter;
  // The list is asked first because an installed language lies outside Resources, where the path
  // built below would miss it. On failure the caller's folder may already hold the path that was
  // tried.
  if (const tCFolderRef* listed = app->FindLanguageFolder(app->GetLanguageCode())) {
    if (const int result = folder->SetPath(listed->GetPath())) return result;
    return FolderExists(*folder) ? 0 : kResultCreateFailed;
  }
  tCString relative(u"Resources:Languages:");
  relative.Append(app->GetLanguageCode());
  if (const int result = folder->SetAppRelative(relative, 0)) return result;
  return FolderExists(*folder) ? 0 : kResultCreateFailed;
}
