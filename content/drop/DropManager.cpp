#include "content/drop/DropManager.h"

#include "document/project/ProjectInfo.h"

int CTN3DropManager::OpenDroppedFiles(const tCArray<tCString>& paths) {
  for (int i = 0; i < paths.GetCount(); ++i) {
    CProjectInfo request;
    request.file = tCFRef(paths[i]);
    SendToBackbone(kMessageOpenPainting, this, PayloadOf(&request));
  }
  return 0;
}
