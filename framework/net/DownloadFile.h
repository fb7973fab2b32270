#pragma once
#include <cstdint>

#include "framework/base/File.h"
#include "framework/base/WideString.h"

// The file that receives a downloaded body. It is written under a temporary
// name beside its target and takes the target's place only when the body is
// complete, so a failed download never harms the file already there; the
// temporary file goes when the object does, unless it was put in place.
class CDownloadFile : public tCFile {
 public:
  CDownloadFile() = default;
  ~CDownloadFile() override;

  // Opens the temporary file: empty, or, to continue a download, a copy of
  // the target, which must then hold exactly resumeAt bytes. 0; 16 when the
  // target holds another amount; 14 when no file can be made.
  int Begin(const tCString& target, uint64_t resumeAt);
  // Closes the file and puts it at the target's name; 0 or 16.
  int Commit();

 private:
  tCString m_target;
  tCString m_temporary;
};
