#pragma once
#include "framework/base/ResourceObject.h"
#include "framework/base/WideString.h"

class tCResourceDirectory;
class tCStream;

// One interface text. 'text' record data: one string ended by its zero
// unit (ReadRecordString), kept whole, line ends included.
class CText : public tCResourceObject {
 public:
  CText() : tCResourceObject(kResourceTypeText) {}
  explicit CText(const tCString& text) : tCResourceObject(kResourceTypeText), m_text(text) {}
  ~CText() override = default;

  const tCString& GetText() const { return m_text; }
  int SetText(const tCString& text) { return m_text.Assign(text); }

  // A null file is the application's resource file. 0; the seek's code
  // without a report; after a reported failure the stream's code.
  virtual int LoadFromResourceName(const tCString& name, tCStream* file,
                                   tCResourceDirectory* directory);
  virtual int LoadFromResourceId(int id, tCStream* file, tCResourceDirectory* directory);

 private:
  int ReadText(tCStream* source);

  tCString m_text;
};
