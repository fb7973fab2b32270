/*
 * Does nothing and touches no state, so calling it changes nothing.
 */
#include "tools/base/NoOp.h"

void NoOp() {}
