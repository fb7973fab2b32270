/*
 * Keeps two process-wide targets and passes sends and queries to them along one path, Forward,
 * which ends in the target's own OnMessage and returns its answer unchanged.
 */
#include "framework/base/CmdTarget.h"

namespace {

// Both pointers are borrowed: a target must be replaced or set to null here before it is
// destroyed.
tCCmdTarget* gBackdropTarget = nullptr;
tCCmdTarget* gBackboneTarget = nullptr;

// With no target set the answer is 0, the same as for a message that was not handled.
int Forward(tCCmdTarget* target, uint32_t code, tCCmdTarget* sender, int64_t payload, int set) {
  return target ? target->OnMessage(code, sender, payload, set) : 0;
}

}  // namespace

int tCCmdTarget::OnNotify(uint32_t, tCCmdTarget*, int64_t) { return 0; }
int tCCmdTarget::OnMessage(uint32_t, tCCmdTarget*, int64_t, int) { return 0; }

int tCCmdTarget::SendToBackdrop(uint32_t code, tCCmdTarget* sender, int64_t payload) {
  return Forward(gBackdropTarget, code, sender, payload, 1);
}
int tCCmdTarget::SendToBackbone(uint32_t code, tCCmdTarget* sender, int64_t payload) {
  return Forward(gBackboneTarget, code, sender, payload, 1);
}
int tCCmdTarget::QueryBackdrop(uint32_t code, tCCmdTarget* sender, int64_t payload) {
  return Forward(gBackdropTarget, code, sender, payload, 0);
}
int tCCmdTarget::QueryBackbone(uint32_t code, tCCmdTarget* sender, int64_t payload) {
  return Forward(gBackboneTarget, code, sender, payload, 0);
}

void tCCmdTarget::SetBackdropTarget(tCCmdTarget* target) { gBackdropTarget = target; }
void tCCmdTarget::SetBackboneTarget(tCCmdTarget* target) { gBackboneTarget = target; }
tCCmdTarget* tCCmdTarget::GetBackdropTarget() { return gBackdropTarget; }
tCCmdTarget* tCCmdTarget::GetBackboneTarget() { return gBackboneTarget; }
