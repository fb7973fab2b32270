/*
 * Scope objects raise and lower one plain counter, so nested loops add up.
 */
#include "ui/manager/ModalLoopDepth.h"

namespace {

int g_modalLoopDepth = 0;

}  // namespace

CModalLoopScope::CModalLoopScope() { ++g_modalLoopDepth; }

CModalLoopScope::~CModalLoopScope() { --g_modalLoopDepth; }

int IsInModalLoop() { return g_modalLoopDepth > 0 ? 1 : 0; }
