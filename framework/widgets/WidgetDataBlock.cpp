/*
 * Loads a widget from a resource record that holds a byte count and then tagged chunks. The load
 * functions find the record and pass its stream to ReadDataBlock, which gathers the chunks into a
 * temporary holder, creates the children listed there and lets FinishDataBlock use the same
 * holder. Failures while reading are reported and returned as result codes, and the first one ends
 * the load.
 */
#include "framework/widgets/WidgetDataBlock.h"

#include <memory>

#include "framework/base/ErrorReporter.h"
#include "framework/base/MemBlock.h"
#include "framework/base/MemFile.h"
#include "framework/base/Result.h"
#include "framework/widgets/WidgetFactory.h"

namespace {

// Hands the result back unchanged, so a caller can report and return in one statement; code goes
// only to the report.
int Report(int code, const char16_t* detail, int result) {
  ReportError(code, tCString(detail));
  return result;
}

// The nesting of the hierarchies being built; UI thread only.
int g_hierarchyDepth = 0;

}  // namespace

const SWidgetBlockTexts kWidgetBlockTexts{
    u"Error reading widget data block size.",  u"Error setting widget memfile size",
    u"Error reading widget data block.",       u"Error reading widget data chunk type.",
    kResultReadWriteFailed,                    u"Error reading widget data chunk type.",
    u"Error parsing widget data chunk type.",
};

int ReadWidgetDataBlock(tCStream* file, int64_t recordEnd, const WidgetChunkParser& parse,
                        const SWidgetBlockTexts& texts) {
  int32_t size = 0;
  if (const int result = file->ReadExactValue(&size))
    return Report(kResultResourceReadFailed, texts.size, result);
  // Checked before allocating, so a damaged size cannot ask for more memory than the record still
  // has bytes.
  if (size < 0 || size > recordEnd - file->GetPosition())
    return Report(kResultResourceReadFailed, texts.memory, kResultReadWriteFailed);
  // Even an empty block holds its first tag.
  if (size == 0) return Report(kResultResourceReadFailed, texts.empty, texts.emptyResult);
  CMemBlock block;
  if (!block.Resize(size, 0)) return Report(kResultResourceReadFailed, texts.memory, kResultOutOfMemory);
  if (const int result = file->ReadExact(block.GetBuffer(), size))
    return Report(kResultResourceReadFailed, texts.block, result);
  tCMemFile chunks(&block);
  chunks.SeekToStart();
  int32_t tag = 0;
  if (const int result = chunks.ReadExactValue(&tag))
    return Report(kResultResourceReadFailed, texts.chunkType, result);
  // A parser must consume its chunk's payload exactly, because the next tag is read from where it
  // stopped. In a block of 8 bytes with one int chunk, the tag ends at 4 and the payload at 8,
  // which ends the loop.
  for (;;) {
    if (const int result = parse(tag, &chunks)) return Report(kResultResourceReadFailed, texts.parse, result);
    if (chunks.GetPosition() >= chunks.GetLength()) return kResultSuccess;
    if (const int result = chunks.ReadExactValue(&tag))
      return Report(kResultResourceReadFailed, texts.chunkType, result);
  }
}

int ReadChunkString(tCMemFile* chunk, tCString* text) { return chunk->ReadString(text); }

CWidget::CWidgetDataHolder* CWidget::NewDataHolder() {
  return new (std::nothrow) CWidgetDataHolder();
}

int CWidget::ReadDataBlock(tCStream* file) {
  std::unique_ptr<CWidgetDataHolder> holder(NewDataHolder());
  if (!holder) return kResultOutOfMemory;
  if (const int result =
          ReadWidgetDataBlock(file, GetRecordEnd(), [&](int32_t tag, tCMemFile* chunk) {
            return ParseDataChunk(tag, chunk, *holder);
          }))
    return result;
  // Children come only after the whole block is read, so the stream already stands past it when
  // they are created from the same file.
  if (const int result = BuildHierarchy(*holder, file))
    return Report(kResultCreateFailed, u"Error constructing widget hierarchy.", result);
  return FinishDataBlock(*holder, file);
}

int CWidget::BuildHierarchy(CWidgetDataHolder& holder, tCStream* file) {
  if (holder.childNames.GetCount() == 0) return kResultSuccess;
  // Building a child may lead back here, and this limit keeps such nesting from going on without
  // end.
  if (g_hierarchyDepth >= kMaxWidgetHierarchyDepth) return kResultCreateFailed;
  ++g_hierarchyDepth;
  int result = kResultSuccess;
  // Names and types are paired by index. The first failure stops the loop, but control still
  // reaches the decrement below, which keeps the shared depth count right.
  for (int i = 0; i < holder.childNames.GetCount() && !result; ++i) {
    if (!CreateWidgetByType(holder.childNames[i], holder.childTypes[i], this, file)) {
      ReportError(kResultCreateFailed, holder.childNames[i]);
      result = kResultResourceReadFailed;
    }
  }
  --g_hierarchyDepth;
  return result;
}

int CWidget::LoadFromResourceId(int id, tCStream* file, tCResourceDirectory* directory) {
  SetType(GetTypeCode());
  tCStream* source = nullptr;
  if (const int result = FindRecordById(id, file, directory, &source)) return result;
  return ReadDataBlock(source);
}

int CWidget::LoadFromResourceName(const tCString& name, tCStream* file,
                                  tCResourceDirectory* directory) {
  SetType(GetTypeCode());
  tCStream* source = nullptr;
  if (const int result = FindRecordByName(name, file, directory, &source)) return result;
  return ReadDataBlock(source);
}

CWidget* CWidget::CreateFromResource(int id, tCStream* file, tCResourceDirectory* directory) {
  return CreateLoadedWidget<CWidget>(id, file, directory);
}

CWidget* CWidget::CreateFromResourceName(const tCString& name, tCStream* file,
                                         tCResourceDirectory* directory) {
  return CreateLoadedWidget<CWidget>(name, file, directory);
}
