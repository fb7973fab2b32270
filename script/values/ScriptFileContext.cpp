/*
 * Handles ownership of one script file's run state: moving it, rewinding it for another run, and
 * closing it.
 */
#include "script/values/ScriptFileContext.h"

#include <utility>

#include "framework/base/File.h"
#include "framework/base/FileRef.h"

ScriptFileContext::~ScriptFileContext() { DeleteFile(); }

// The pointers are exchanged for null, so the source's destructor has no file left to delete.
ScriptFileContext::ScriptFileContext(ScriptFileContext&& other) noexcept
    : callStack(std::move(other.callStack)),
      frame(std::move(other.frame)),
      functions(std::move(other.functions)),
      file(std::exchange(other.file, nullptr)),
      reference(std::exchange(other.reference, nullptr)),
      resumePosition(other.resumePosition),
      resumeLine(other.resumeLine),
      bodyStart(other.bodyStart) {}

ScriptFileContext& ScriptFileContext::operator=(ScriptFileContext&& other) noexcept {
  // Without this test a self-move would delete the file it is meant to keep.
  if (this != &other) {
    DeleteFile();
    callStack = std::move(other.callStack);
    frame = std::move(other.frame);
    functions = std::move(other.functions);
    file = std::exchange(other.file, nullptr);
    reference = std::exchange(other.reference, nullptr);
    resumePosition = other.resumePosition;
    resumeLine = other.resumeLine;
    bodyStart = other.bodyStart;
  }
  return *this;
}

void ScriptFileContext::DeleteFile() {
  delete file;
  delete reference;
  // Nulling makes a repeated call harmless, as when the destructor runs after Close.
  file = nullptr;
  reference = nullptr;
}

void ScriptFileContext::Reset() {
  callStack.RemoveAll();
  functions.DeleteAll();
  frame.Reset();
  resumePosition = 0;
  resumeLine = 0;
  bodyStart = 0;
  if (file) file->SeekToStart();
}

void ScriptFileContext::Close() {
  // Must come first: Reset then finds no file and skips the seek.
  DeleteFile();
  Reset();
}
