/*
 * Keeps a package's groups and preview, passes messages to its owner and handles the answer to the
 * install question. The package deletes the groups given to AddGroup and the preview copied by
 * SetPreview. An accepted question arrives through OnMessage, which starts Install in the mode
 * that installs over the previous files.
 */
#include "content/packages/PackageFile.h"

#include "content/packages/PackageGroup.h"
#include "content/packages/signature/PackageSignature.h"
#include "framework/base/Result.h"
#include "framework/imaging/Image.h"
#include "framework/imaging/Resampling.h"
#include "ui/manager/Pane.h"

CTN3PackageFile::CTN3PackageFile() = default;

CTN3PackageFile::~CTN3PackageFile() {
  DeleteGroups();
  delete m_preview;
}

void CTN3PackageFile::DeleteGroups() {
  for (int i = 0; i < m_groups.GetCount(); ++i) delete m_groups[i];
  m_groups.RemoveAll();
}

int CTN3PackageFile::IsPackageFile(tCStream* stream) { return ::IsPackageFile(stream); }

int CTN3PackageFile::SetPreview(CImageBase* image) {
  if (!image) return kResultBadParameter;
  // The old preview goes first, so a failure after this leaves the package without one. A failed
  // resampling returns 0 all the same; GetPreview tells whether there is a preview.
  delete m_preview;
  m_preview = nullptr;
  auto* copy = new (std::nothrow) CImage(image->GetWidth(), image->GetHeight());
  if (!copy || !copy->HasPixels()) {
    delete copy;
    return kResultCreateFailed;
  }
  if (ResampleImage(copy, image, 0)) {
    delete copy;
    return 0;
  }
  m_preview = copy;
  return 0;
}

int CTN3PackageFile::AddGroup(CTN3PackageFileGroup* group) {
  if (!group) return kResultBadParameter;
  group->SetPackage(this);
  m_groups.Add(group);
  return 0;
}

CTN3PackageFileGroup* CTN3PackageFile::GetGroup(int index) const {
  return index >= 0 && index < m_groups.GetCount() ? m_groups[index] : nullptr;
}

void CTN3PackageFile::TellOwner(uint32_t code, tCCmdTarget* sender, int lowWord) {
  if (m_owner) m_owner->OnMessage(code, sender, lowWord, 1);
}

int CTN3PackageFile::OnMessage(uint32_t code, tCCmdTarget* sender, int64_t payload, int) {
  if (code != kMessageQuestionAnswered) return 0;
  // An answer counts only from a pane that asks this question. Payload 1 accepts; any other value
  // is reported to the owner as declined.
  const auto* dialog = dynamic_cast<const CTN3Pane*>(sender);
  if (!dialog || dialog->GetQuestionId() != kInstallQuestion) return 0;
  if (payload == 1)
    Install(nullptr, kModeOver);
  else
    TellOwner(kMessageOutcome, this, kOutcomeDeclined);
  return 0;
}
