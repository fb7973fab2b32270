/*
 * Defines each thread's own nesting count and limit flag, both starting clear.
 */
#include "script/interpreter/ScriptNesting.h"

thread_local int ScriptNestingLevel::s_depth = 0;
thread_local bool ScriptNestingLevel::s_limitReached = false;
