#pragma once
#include <cstdint>
#include <new>

#include "framework/base/AppResources.h"
#include "framework/base/ResourceObject.h"
#include "framework/base/Result.h"
#include "framework/base/WideString.h"
#include "framework/widgets/WidgetDataBlock.h"

class CCoWidget;
class tCMemFile;
class tCStream;

// Loading the self-drawn widgets from their records: each kind reads its
// data block with ReadDataBlock(file) at the record's position.

// The composite colour ('colr'), then the chunks every widget understands.
int ParseCompositeChunk(CCoWidget& widget, int32_t tag, tCMemFile* chunk);

// The block at the file's position, each chunk through the widget's
// ParseDataChunk, then the layout (which gives a loaded widget its size).
template <class Widget>
int ReadWidgetBlockAndLayOut(Widget& widget, tCStream* file) {
  if (const int read = ReadWidgetDataBlock(
          file, widget.GetRecordEnd(),
          [&widget](int32_t tag, tCMemFile* chunk) { return widget.ParseDataChunk(tag, chunk); }))
    return read;
  return widget.UpdateLayout(0);
}

// Positions the file at the widget's record of its own type and reads it;
// a null file is the application's resource file.
template <class Widget>
int LoadWidgetFromResourceName(Widget& widget, const tCString& name, tCStream* file,
                               tCResourceDirectory* directory) {
  if (tCAppResources* resources = GetAppResources())
    resources->ChooseSource(kSystemResourceFile, &file, &directory);
  if (!file) return kResultBadParameter;
  if (const int result = widget.SeekByName(widget.GetTypeCode(), name, file)) return result;
  return widget.ReadDataBlock(file);
}

// A new widget loaded from its record; null (nothing left) on failure.
template <class Widget>
Widget* NewWidgetFromResourceName(const tCString& name, tCStream* file,
                                  tCResourceDirectory* directory) {
  Widget* widget = new (std::nothrow) Widget();
  if (widget && LoadWidgetFromResourceName(*widget, name, file, directory)) {
    delete widget;
    return nullptr;
  }
  return widget;
}
