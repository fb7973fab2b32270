#pragma once
#include "framework/base/WideString.h"
#include "script/interpreter/ScriptEvalContext.h"

// The built-in procedures: statements written as calls, even without
// arguments, that yield no value. The dispatcher scans the three tables in
// this order; a name's position is the id its handler takes. The file
// functions of expressions run here too, their result dropped.
inline constexpr const tChar* ScriptDrawStateSetterNames[] = {
    u"SetTransScale", u"SetTransCentre", u"SetTransOffset", u"SetTransRotation",
    u"SetColourHLS",  u"SetColourRGB",   u"SetColourMetal"};
inline constexpr const tChar* ScriptProcedureNames[] = {
    u"MessageBox", u"MessageTip",   u"NoteBox",  u"DismissNoteBox",    u"CanvasHighlight",
    u"DismissCanvasHighlight",      u"Randomize", u"ScriptFile",       u"PlaySoundFile",
    u"InputBox",   u"PushState",    u"PopState", u"Assert",            u"WaitResumeAtMouse",
    u"WaitSampleMouse", u"SampleMouse"};

enum ScriptProcedureId {
  kProcMessageBox,
  kProcMessageTip,
  kProcNoteBox,
  kProcDismissNoteBox,
  kProcCanvasHighlight,
  kProcDismissCanvasHighlight,
  kProcRandomize,
  kProcScriptFile,
  kProcPlaySoundFile,
  kProcInputBox,
  kProcPushState,
  kProcPopState,
  kProcAssert,
  kProcWaitResumeAtMouse,
  kProcWaitSampleMouse,
  kProcSampleMouse,
};

// Runs the statement as the built-in procedure the word names: 0 when it
// names none (the text untouched), 2 when the procedure ran, else its
// failure (6 for the procedures' own refusals).
int CallBuiltinProcedure(const tCString& word, int wordLength, tCString& text,
                         const ScriptEvalContext& context);

// The handlers, from the text after the name (and its white space): 0 or a
// failure. Each checks "(" before anything, acts once its arguments are
// read, then wants ")"; a failure after the action leaves it done.
int CallGlobalBuiltin(int id, tCString& text, const ScriptEvalContext& context);
int CallDrawStateSetter(int id, tCString& text, const ScriptEvalContext& context);

// The groups of procedures CallGlobalBuiltin hands on to, from the text
// after the "(" (and after the string argument for those that take one).
int CallNoteProcedure(int id, const tCString& argument, tCString& text,
                      const ScriptEvalContext& context);
int CallWaitProcedure(int id, const tCString& argument, tCString& text,
                      const ScriptEvalContext& context);
// ScriptFile and PlaySoundFile, the path read.
int CallFileProcedure(int id, const tCString& path, tCString& text);
