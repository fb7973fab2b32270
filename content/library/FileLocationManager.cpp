#include "content/library/FileLocationManager.h"

#include "framework/base/Result.h"

int CTN3FileLocationManager::ChooseFile(SChooseFileRequest&) { return kResultBadParameter; }
