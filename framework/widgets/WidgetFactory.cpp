/*
 * Creates widgets from resource records by way of a table that maps a type code to a creation
 * function. CreateWidgetByName scans the file for a record with the name, takes the type code from
 * its header and goes on through CreateWidgetByType, which looks up the row, has it load the
 * widget and attaches the result to a parent if there is one. Libraries extend the table through
 * RegisterWidgetKind, which has to run before a widget of their kind is created. The table is
 * shared and has no lock, so registration must not run alongside lookups.
 */
#include "framework/widgets/WidgetFactory.h"

#include <vector>

#include "framework/base/AppResources.h"
#include "framework/base/ErrorReporter.h"
#include "framework/base/ResourceRecord.h"
#include "framework/base/Result.h"
#include "framework/base/Stream.h"
#include "framework/widgets/Backdrop.h"
#include "framework/widgets/CoWidget.h"
#include "framework/widgets/FrameWidget.h"
#include "framework/widgets/ImWidget.h"
#include "framework/widgets/MaskWidget.h"
#include "framework/widgets/RoRectWidget.h"
#include "framework/widgets/ShadWidget.h"
#include "framework/widgets/TxWidget.h"
#include "framework/widgets/WidgetDataBlock.h"

namespace {

// Gives the different widget classes one plain function signature, so that a table row can point
// to it.
template <class Widget>
CWidget* CreateByName(const tCString& name, tCStream* file) {
  return CreateLoadedWidget<Widget>(name, file, nullptr);
}

std::vector<SWidgetKind>& Kinds() {
  // Built on the first call, so a library that registers during static initialisation already
  // finds the toolkit's rows here.
  static std::vector<SWidgetKind> kinds = {
      {kWidgetTypePlain, CreateByName<CWidget>, u"Widget Constructor widget create failed.",
       &CWidget::DataChunks()},
      {kWidgetTypeComposite, CreateByName<CCoWidget>,
       u"Widget Constructor cowidget create failed.", &CCoWidget::DataChunks()},
      {kWidgetTypeImage, CreateByName<CImWidget>, u"Widget Constructor imwidget create failed.",
       &CImWidget::DataChunks()},
      {kWidgetTypeText, CreateByName<CTxWidget>, u"Widget Constructor txwidget create failed.",
       &CTxWidget::DataChunks()},
      {kWidgetTypeFrame, CreateByName<CFrameWidget>,
       u"Widget Constructor framewidget create failed.", &CFrameWidget::DataChunks()},
      {kWidgetTypeShadow, CreateByName<CShadWidget>,
       u"Widget Constructor shadwidget create failed.", &CShadWidget::DataChunks()},
      {kWidgetTypeRoundedRect, CreateByName<CRoRectWidget>,
       u"Widget Constructor rorectwidget create failed.", &CRoRectWidget::DataChunks()},
      {kWidgetTypeMask, CreateByName<CMaskWidget>, u"Widget Constructor maskwidget create failed.",
       &CMaskWidget::DataChunks()},
      {kWidgetTypeBackdrop, CreateByName<CBackdrop>, u"Widget Constructor backdrop create failed.",
       &CBackdrop::DataChunks()},
  };
  return kinds;
}

tCStream* ResourceFile(tCStream* file) {
  if (file) return file;
  tCAppResources* resources = GetAppResources();
  return resources ? &resources->GetFile(kSystemResourceFile) : nullptr;
}

CWidget* Fail(int code, const char16_t* detail) {
  ReportError(code, tCString(detail));
  return nullptr;
}

}  // namespace

int RegisterWidgetKind(const SWidgetKind& kind) {
  if (!kind.createByName || !kind.chunks || !kind.failure) return kResultBadParameter;
  // A replaced row keeps its place and no code is added twice, so the first match in
  // FindWidgetKind is the one in force.
  for (SWidgetKind& row : Kinds()) {
    if (row.typeCode != kind.typeCode) continue;
    row = kind;
    return kResultSuccess;
  }
  try {
    // Growing may move the rows: a pointer from FindWidgetKind or a span from GetWidgetKinds taken
    // before this must not be used afterwards.
    Kinds().push_back(kind);
  } catch (...) {
    return kResultOutOfMemory;
  }
  return kResultSuccess;
}

std::span<const SWidgetKind> GetWidgetKinds() { return Kinds(); }

const SWidgetKind* FindWidgetKind(int32_t typeCode) {
  for (const SWidgetKind& row : Kinds())
    if (row.typeCode == typeCode) return &row;
  return nullptr;
}

CWidget* CreateWidgetByType(const tCString& name, int32_t typeCode, CWidget* parent,
                            tCStream* file) {
  file = ResourceFile(file);
  if (name.IsEmpty()) return Fail(kResultBadParameter, u"No res name in widget constructor.");
  const SWidgetKind* kind = FindWidgetKind(typeCode);
  if (!kind) return Fail(kResultCreateFailed, u"Unrecognised type in widget constructor.");
  CWidget* widget = kind->createByName(name, file);
  if (!widget) return Fail(kResultCreateFailed, kind->failure);
  if (parent) {
    // Until AddChild succeeds the widget still belongs to this function, hence the delete. The
    // code reported is the one AddChild gave.
    if (const int result = parent->AddChild(widget, 0)) {
      delete widget;
      return Fail(result, u"Widget Constructor parent add failed.");
    }
  }
  return widget;
}

CWidget* CreateWidgetByName(const tCString& name, tCStream* file) {
  file = ResourceFile(file);
  if (!file || file->SeekToStart()) return nullptr;
  if (name.IsEmpty()) return Fail(kResultBadParameter, u"No res name in widget constructor.");
  const int64_t length = file->GetLength();
  tCResourceRecord record;
  // A rest of at most kHeaderSize bytes has no room for a name after the header, so the scan ends
  // there without a report.
  while (length - file->GetPosition() > tCResourceRecord::kHeaderSize) {
    int id = 0;
    tCString recordName;
    int result = record.ReadHeader(file, length);
    // The version record holds no id and no name.
    if (!result && record.GetType() != kResourceTypeVersion) {
      // The id is not used, but it stands before the name and has to be read to reach it.
      result = record.ReadInt32(file, &id);
      if (!result) result = record.ReadName(file, &recordName);
    }
    if (result) return Fail(result, u"Widget construct input error");
    if (record.GetType() != kResourceTypeVersion && recordName == name) {
      // The scan has left the position inside the matched record, so the file is rewound before it
      // is handed on.
      if (file->SeekToStart()) return nullptr;
      return CreateWidgetByType(name, record.GetType(), nullptr, file);
    }
    // Jumps to the record's end however much of it was read, which also skips the body of a
    // version record.
    if (file->SetPosition(record.End())) return nullptr;
  }
  return nullptr;
}
