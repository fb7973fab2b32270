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

// Positions the file at the widget's record of its own type, by name or by
// id, and reads it; a null file is the application's resource file.
template <class Widget, class Seek>
int LoadWidgetFromResource(Widget& widget, tCStream* file, tCResourceDirectory* directory,
                           Seek seek) {
  if (tCAppResources* resources = GetAppResources())
    resources->ChooseSource(kSystemResourceFile, &file, &directory);
  if (!file) return kResultBadParameter;
  if (const int result = seek(file)) return result;
  return widget.ReadDataBlock(file);
}

// A new widget loaded from its record found by name or by id; null
// (nothing left) on failure.
template <class Widget, class Seek>
Widget* NewWidgetFromResource(tCStream* file, tCResourceDirectory* directory, Seek seek) {
  Widget* widget = new (std::nothrow) Widget();
  if (widget && LoadWidgetFromResource(*widget, file, directory,
                                       [&](tCStream* stream) { return seek(*widget, stream); })) {
    delete widget;
    return nullptr;
  }
  return widget;
}

template <class Widget>
Widget* NewWidgetFromResourceName(const tCString& name, tCStream* file,
                                  tCResourceDirectory* directory) {
  return NewWidgetFromResource<Widget>(file, directory, [&](Widget& widget, tCStream* stream) {
    return widget.SeekByName(widget.GetTypeCode(), name, stream);
  });
}

template <class Widget>
Widget* NewWidgetFromResourceId(int id, tCStream* file, tCResourceDirectory* directory) {
  return NewWidgetFromResource<Widget>(file, directory, [&](Widget& widget, tCStream* stream) {
    return widget.SeekById(widget.GetTypeCode(), id, stream);
  });
}
