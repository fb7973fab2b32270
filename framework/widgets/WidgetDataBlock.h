#pragma once
#include <cstdint>
#include <functional>
#include <new>

#include "framework/base/Array.h"
#include "framework/base/BaseObject.h"
#include "framework/base/WideString.h"
#include "framework/widgets/Widget.h"

class tCMemFile;
class tCStream;

// The frame of a widget data block: an int32 byte count, then chunks of a
// 32-bit tag and a payload whose layout the tag decides. Each chunk goes to
// the parser, which reads exactly its payload; a non-zero answer ends the
// read. The block must lie before recordEnd, the end of the widget's record:
// a count that is negative or reaches past it fails with 16 before any
// memory is taken. Failures are reported (code 23) and their code answered.
using WidgetChunkParser = std::function<int(int32_t tag, tCMemFile* chunk)>;
// The texts a class reports for the frame's failures; an empty block
// answers emptyResult.
struct SWidgetBlockTexts {
  const char16_t* size;
  const char16_t* memory;
  const char16_t* block;
  const char16_t* empty;
  int emptyResult;
  const char16_t* chunkType;
  const char16_t* parse;
};
extern const SWidgetBlockTexts kWidgetBlockTexts;
int ReadWidgetDataBlock(tCStream* file, int64_t recordEnd, const WidgetChunkParser& parse,
                        const SWidgetBlockTexts& texts = kWidgetBlockTexts);

// A chunk's string: UTF-16 units up to a zero unit, which is not kept.
int ReadChunkString(tCMemFile* chunk, tCString* text);

// How deep loaded hierarchies may nest; a hierarchy that names itself or
// an ancestor would otherwise load for ever.
inline constexpr int kMaxWidgetHierarchyDepth = 64;

// What a block says about the children before they are built: their names
// and type codes in the order of the 'hier' entries.
class CWidget::CWidgetDataHolder : public tCBaseObject {
 public:
  ~CWidgetDataHolder() override = default;

  tCArray<int32_t> childTypes{-1};
  tCArray<tCString> childNames{-1};
};

// A new widget of the class, loaded by id or name; null, and nothing left,
// when the load fails.
template <class Widget>
Widget* CreateLoadedWidget(int id, tCStream* file, tCResourceDirectory* directory) {
  Widget* widget = new (std::nothrow) Widget();
  if (widget && widget->LoadFromResourceId(id, file, directory)) {
    delete widget;
    return nullptr;
  }
  return widget;
}

template <class Widget>
Widget* CreateLoadedWidget(const tCString& name, tCStream* file, tCResourceDirectory* directory) {
  Widget* widget = new (std::nothrow) Widget();
  if (widget && widget->LoadFromResourceName(name, file, directory)) {
    delete widget;
    return nullptr;
  }
  return widget;
}
