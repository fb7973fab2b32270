/*
 * Loads a text from a resource record: both entry points first locate the record, by name or by
 * id, and then hand the stream they get to the shared ReadText.
 */
#include "framework/text/Text.h"

#include "framework/base/ErrorReporter.h"
#include "framework/base/RecordString.h"
#include "framework/base/Result.h"

int CText::ReadText(tCStream* source) {
  tCString text;
  // Reading into a local string first leaves m_text as it was when the read fails.
  if (const int result = ReadRecordString(source, GetRecordEnd(), &text)) {
    ReportError(kResultResourceReadFailed, tCString(u"Error reading CText string."));
    return result;
  }
  return m_text.Assign(text);
}

int CText::LoadFromResourceName(const tCString& name, tCStream* file,
                                tCResourceDirectory* directory) {
  tCStream* source = nullptr;
  if (const int result = FindRecordByName(name, file, directory, &source)) return result;
  return ReadText(source);
}

int CText::LoadFromResourceId(int id, tCStream* file, tCResourceDirectory* directory) {
  tCStream* source = nullptr;
  if (const int result = FindRecordById(id, file, directory, &source)) return result;
  return ReadText(source);
}
