#include "framework/widgets/ModalLoopDepth.h"

namespace {

// The UI thread's alone.
int gDepth = 0;

}  // namespace

int GetModalLoopDepth() { return gDepth; }

CModalLoopScope::CModalLoopScope() { ++gDepth; }
CModalLoopScope::~CModalLoopScope() { --gDepth; }
