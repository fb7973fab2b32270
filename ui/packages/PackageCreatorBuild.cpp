// Writing the package creator's state: the package file itself, and the
// project file that keeps the unfinished work by the paths of its files.
#include <memory>
#include <new>

#include "content/packages/PackageFile.h"
#include "content/packages/PackageGroup.h"
#include "content/packages/PackageProject.h"
#include "framework/base/BasePath.h"
#include "framework/base/ErrorReporter.h"
#include "framework/base/File.h"
#include "framework/base/FileRef.h"
#include "framework/base/MemFile.h"
#include "framework/base/Result.h"
#include "framework/imaging/Image.h"
#include "framework/imaging/ImageCopy.h"
#include "platform/FileOperations.h"
#include "ui/manager/UIManager.h"
#include "ui/packages/PackageCreator.h"
#include "ui/packages/PackageCreatorStrings.h"
#include "ui/packages/PackageText.h"

namespace {

// Limits the paths listed in OpenProject's question so that it still fits a dialog; m_missingFiles
// keeps the whole list.
constexpr int kMissingFilesShown = 7;

bool WriteWhole(const tCFRef& file, const void* data, size_t size) {
  return platform::WriteFileReplacing(file.GetPath().View(), data, size) ==
         platform::FileOutcome::kDone;
}

}  // namespace

void CTN3PackageCreator::RefuseBuild(int code, int stringId) {
  ReportError(code, PackageText(stringId));
}

// Walks the rows in list order: a group row opens a group, and the file rows below it belong to it
// until the next group row. Returns 0 on every path, success or not, so the result tells a caller
// nothing.
int CTN3PackageCreator::BuildPackage() {
  CTN3UIManager* ui = GetUIManager();
  if (!ui || !ui->GetFileChooser()) return 0;
  CTN3PackageFile package;
  package.SetName(m_packageName);
  package.SetAuthor(m_author);
  package.SetDescription(m_description);
  if (CImage* preview = GetPreviewImage()) package.SetPreview(preview);
  std::unique_ptr<CTN3PackageFileGroup> current;
  // Hands the open group over to the package, or drops it if it has no files. The release comes
  // before the reset, so a group that was handed over is not deleted here.
  const auto close = [&] {
    if (current && current->GetEntryCount() > 0) package.AddGroup(current.release());
    current.reset();
  };
  for (int i = 0; i < GetRowCount(); ++i) {
    const CWidget* row = GetRow(i);
    if (IsGroupRow(i)) {
      close();
      current.reset(new (std::nothrow) CTN3PackageFileGroup(
          row->GetUserValue(kValueKind), GetRowName(i), row->GetUserValue(kValueToolCommand)));
    } else if (current && current->AddFile(GetRowName(i))) {
      // A file gone since it was added fails the build: a package without
      // it would pass for whole.
      RefuseBuild(kResultFileNotFound, kNotWrittenString);
      return 0;
    }
  }
  // The loop closes a group only when it meets the next group row, so the last one has to be
  // closed here. Without this, a package with a single group would count none.
  close();
  // Told before a file is chosen for nothing.
  if (package.GetGroupCount() == 0) {
    // Groups without files were dropped on closing, so a list of two group rows and no file rows
    // ends here too.
    RefuseBuild(kResultBadParameter, kNoGroupsString);
    return 0;
  }
  tCFRef target;
  const int chosen = ui->ChooseFile(kPackageKind, 0, tCString(), &target);
  if (chosen == kResultHandled) return 0;
  if (chosen) {
    RefuseBuild(kResultReadWriteFailed, kChooserFailedString);
    return 0;
  }
  // The package would hold the file it replaces.
  if (ContainsFile(-1, target.GetPath())) {
    RefuseBuild(kResultBadParameter, kOwnPackageString);
    return 0;
  }
  // Written beside the target and put in its place whole: a failed build
  // leaves no half package, and an older one as it was.
  if (package.Write(target)) {
    RefuseBuild(kResultBadParameter, kNotWrittenString);
    return 0;
  }
  tCString message =
      PackageText(kWrittenString, 0) + target.GetPath() + PackageText(kWrittenString, 1);
  message.Replace(u"@", u"\n");
  Ask(kPaneId, message, kFineLabelString, -1, -1, 1);
  return 0;
}

// Rebuilds the project from the rows in the order BuildPackage reads them, but stores only paths
// and does not check that the files still exist. Returns 0 or an error code and leaves m_modified
// to SaveProject.
int CTN3PackageCreator::WriteProjectFile(const tCFRef& file) {
  SPackageProject project;
  project.name = m_packageName;
  project.author = m_author;
  project.description = m_description;
  if (CImage* preview = GetPreviewImage()) {
    // The project owns its preview, so it gets a copy and the pane keeps its own image. If the
    // copy cannot be made, the project is saved without a preview rather than not at all.
    project.preview.reset(new (std::nothrow) CImage(preview->GetWidth(), preview->GetHeight()));
    if (project.preview && CopyImage(project.preview.get(), preview)) project.preview.reset();
  }
  for (int i = 0; i < GetRowCount(); ++i) {
    const CWidget* row = GetRow(i);
    if (IsGroupRow(i)) {
      SPackageProjectGroup group;
      group.name = GetRowName(i);
      group.kind = row->GetUserValue(kValueKind);
      group.toolCommand = row->GetUserValue(kValueToolCommand);
      project.groups.push_back(std::move(group));
    } else if (!project.groups.empty()) {
      project.groups.back().files.push_back(GetRowName(i));
    }
  }
  // Built in memory first, so that an error in WritePackageProject returns before the file on disk
  // is touched.
  tCMemFile bytes;
  if (const int written = WritePackageProject(&bytes, project)) return written;
  return WriteWhole(file, bytes.GetData(), static_cast<size_t>(bytes.GetDataSize()))
             ? 0
             : kResultReadWriteFailed;
}

// Asks for a file when none is known or saveAs is set. kResultHandled is passed on from the
// chooser, with nothing written. Everything else returns 0, a reported failure included, so it is
// m_modified being cleared that marks a successful write.
int CTN3PackageCreator::SaveProject(int saveAs) {
  if (!m_projectFile || saveAs) {
    CTN3UIManager* ui = GetUIManager();
    if (!ui || !ui->GetFileChooser()) {
      ReportError(kResultCreateFailed, PackageText(kChooserFailedString));
      return 0;
    }
    tCFRef file;
    const int chosen = ui->ChooseFile(kProjectKind, 0, PackageText(kUntitledString), &file);
    if (chosen == kResultHandled) return kResultHandled;
    if (chosen) {
      // Forgets the earlier file as well, so the next save asks again.
      m_projectFile.reset();
      ReportError(kResultCreateFailed, PackageText(kChooserFailedString));
      return 0;
    }
    // Remembered before the write: if that fails, the next plain save tries the same path without
    // asking.
    m_projectFile = std::make_unique<tCFRef>(file);
  }
  if (WriteProjectFile(*m_projectFile)) {
    ReportError(kResultCreateFailed, PackageText(kNotSavedString));
    return 0;
  }
  m_modified = 0;
  return 0;
}

// Empties the pane before filling it, so nothing of the old package remains where the project has
// no value, such as a preview. It leaves m_projectFile empty, and rows added through AddFile set
// m_modified; OpenProject sets both right afterwards.
void CTN3PackageCreator::ApplyProject(const SPackageProject& project) {
  m_missingFiles.clear();
  m_projectFile.reset();
  ResetPreview();
  SetPackageName(tCString(), 1, 0);
  SetAuthor(tCString(), 1, 0);
  SetDescription(tCString(), 1, 0);
  DeleteAllRows();
  LayoutRows(0, 0);
  if (project.preview) SetPreviewImage(0, project.preview.get());
  SetPackageName(project.name, 1, 0);
  SetAuthor(project.author, 1, 0);
  SetDescription(project.description, 1, 0);
  for (const SPackageProjectGroup& group : project.groups) {
    CWidget* row = AddGroup(group.kind, group.name, 0, group.toolCommand);
    for (const tCString& path : group.files) {
      // Tested before AddFile, which with report 0 would refuse a missing file without a word. The
      // path is recorded even when the group's row could not be made.
      if (!RegularFileExists(tCFRef(path)))
        m_missingFiles.push_back(path);
      else if (row)
        AddFile(row, path, 0);
    }
  }
}

int CTN3PackageCreator::OpenProject() {
  CTN3UIManager* ui = GetUIManager();
  if (!ui || !ui->GetFileChooser()) {
    ReportError(kResultCreateFailed, PackageText(kChooserFailedString));
    return 0;
  }
  tCFRef file;
  const int chosen = ui->ChooseFile(kProjectKind, 1, tCString(), &file);
  if (chosen == kResultHandled) return 0;
  if (chosen) {
    ReportError(chosen, PackageText(kChooserFailedString));
    return 0;
  }
  tCFile stream;
  if (const int opened = stream.OpenExisting(&file, kFileRead)) {
    ReportError(opened, PackageText(kProjectNotOpenedString));
    return 0;
  }
  SPackageProject project;
  const int read = ReadPackageProject(&stream, &project);
  stream.Close();
  ApplyProject(project);
  // Set only now, because ApplyProject clears m_projectFile. Likewise m_modified is cleared after
  // the rows are in, since AddFile sets it.
  m_projectFile = std::make_unique<tCFRef>(file);
  m_modified = 0;
  LayoutContent(1);
  // What was read before the damage stays open.
  if (read) ReportError(read, PackageText(kProjectDamagedString));
  if (m_missingFiles.empty()) return 0;
  tCString message = PackageText(kMissingFilesString, 0) + u"\n";
  const int count = static_cast<int>(m_missingFiles.size());
  for (int i = 0; i < count && i < kMissingFilesShown; ++i) message += u"\n" + m_missingFiles[static_cast<size_t>(i)];
  if (count >= kMissingFilesShown) message += u"\n\n" + PackageText(kMissingFilesString, 1);
  message += u"\n\n" + PackageText(kMissingFilesString, 2);
  // The answer arrives in OnQuestionAnswered, where the second button, the one labelled here,
  // calls SaveMissingFilesList.
  Ask(kMissingFilesQuestion, message, -1, kSaveListLabelString, -1, 0);
  return 0;
}

int CTN3PackageCreator::SaveMissingFilesList() {
  CTN3UIManager* ui = GetUIManager();
  if (m_missingFiles.empty() || !ui || !ui->GetFileChooser()) return 0;
  tCFRef file;
  const int chosen = ui->ChooseFile(kReportKind, 0, tCString(), &file);
  if (chosen == kResultHandled) return 0;
  if (chosen) {
    ReportError(chosen, PackageText(kChooserFailedString));
    return 0;
  }
  // UTF-16 lines ending in CR LF, no byte-order mark.
  std::u16string text(PackageText(kMissingFilesString, 0).View());
  text += u"\r\n";
  for (const tCString& path : m_missingFiles) {
    text += path.View();
    text += u"\r\n";
  }
  // The size is in bytes, two for each UTF-16 unit: a text of 40 units is written as 80 bytes.
  if (!WriteWhole(file, text.data(), text.size() * sizeof(char16_t)))
    ReportError(kResultReadWriteFailed, PackageText(kNotSavedString));
  return 0;
}
