/*
 * Keeps the nesting count that each scope raises when built and lowers when destroyed.
 */
#include "framework/app/WindowProcedureDepth.h"

namespace {

// The UI thread's alone.
int gDepth = 0;

}  // namespace

int GetWindowProcedureDepth() { return gDepth; }

CWindowProcedureScope::CWindowProcedureScope() { ++gDepth; }
CWindowProcedureScope::~CWindowProcedureScope() { --gDepth; }
