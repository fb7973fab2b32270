#pragma once
#include "script/values/ScriptCallFrame.h"
#include "script/values/ScriptCallStack.h"
#include "script/values/ScriptFuncList.h"

class tCFile;
class tCFRef;

// One script file being run: its call frames, its functions and the open
// file with its reference, all owned. Moved, never copied: the context
// moved from holds nothing, though its first scope keeps its block id.
struct ScriptFileContext {
  ScriptFileContext() = default;
  ~ScriptFileContext();
  ScriptFileContext(ScriptFileContext&& other) noexcept;
  // Deletes everything this context held before.
  ScriptFileContext& operator=(ScriptFileContext&& other) noexcept;

  // Deletes every frame, function and variable; an open file stays open,
  // back at its first byte, with its reference.
  void Reset();
  // Closes and deletes the file and its reference, then resets.
  void Close();

  ScriptCallStack callStack;
  ScriptCallFrame frame;
  CScriptFuncList functions;
  tCFile* file = nullptr;
  tCFRef* reference = nullptr;
  // While the file runs a nested file: where its reading goes on, and the
  // line number that goes with it. Kept apart from the scopes' resume
  // points, which a loop around the nested file still needs.
  int64_t resumePosition = 0;
  int32_t resumeLine = 0;
  // Where the body begins, after the painting's recorded start state:
  // playback progress is measured from there.
  int64_t bodyStart = 0;

 private:
  void DeleteFile();
};
