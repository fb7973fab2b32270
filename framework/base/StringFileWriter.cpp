/*
 * Writes one string record as two int32 values followed by two text lines, and checks both texts
 * before the first write so that a rejected entry leaves the stream untouched.
 */
#include "framework/base/StringFileWriter.h"

#include "framework/base/ResourceLine.h"
#include "framework/base/Result.h"
#include "framework/base/Stream.h"

int tCStringFileWriter::WriteEntry(int id, const tCString& key, const tCString& text,
                                   int value) {
  if (!m_stream || !IsResourceLine(key) || !IsResourceLine(text)) return kResultBadParameter;
  if (const int result = m_stream->WriteInt32(id)) return result;
  if (const int result = m_stream->WriteInt32(value)) return result;
  if (const int result = WriteResourceLine(m_stream, key)) return result;
  return WriteResourceLine(m_stream, text);
}
