#pragma once
#include "framework/base/WideString.h"
#include "script/interpreter/ScriptEvalContext.h"
#include "script/values/ScriptVariable.h"

// The built-in functions of expressions, found by exact, case-sensitive
// name in four tables whose positions are the ids their handlers take. Every
// built-in is written as a call: "(" directly after the name, its arguments
// separated by ",", then ")"; the white space after each is removed and the
// text after the ")" stays for the caller.
inline constexpr const tChar* ScriptMathFunctionNames[] = {
    u"sin", u"cos",  u"tan", u"asin",  u"acos", u"atan", u"sqrt", u"abs",
    u"fabs", u"exp", u"log", u"log10", u"pow",  u"atan2", u"mod", u"fmod"};
inline constexpr const tChar* ScriptLayerPropertyNames[] = {
    u"LayerName", u"LayerOpacity", u"LayerVisible", u"LayerBlendMode", u"LayerBumpBlendMode",
    u"LayerType", u"LayerPreserveTrans"};
inline constexpr const tChar* ScriptSystemVariableNames[] = {
    u"TransScaleX",   u"TransScaleY",     u"TransCentreX",      u"TransCentreY",
    u"TransOffsetX",  u"TransOffsetY",    u"TransRotation",     u"ColourH",
    u"ColourL",       u"ColourS",         u"ColourR",           u"ColourG",
    u"ColourB",       u"ColourMetal",     u"PaintingWidth",     u"PaintingHeight",
    u"PaintingDPI",   u"MouseX",          u"MouseY",            u"MousePressure",
    u"MouseTilt",     u"MouseOrientation", u"MouseInverted",    u"MouseEventType",
    u"MouseButtonIsDown", u"KeyShiftIsDown", u"KeyCtrlIsDown",  u"KeyAltIsDown",
    u"CurrentToolID", u"CurrentToolSetting", u"CurrentLayerIndex", u"LayerCount",
    u"YesNoBox",      u"Random",          u"Noise",             u"Cloud"};
inline constexpr const tChar* ScriptFileFunctionNames[] = {u"FileExists", u"FileDelete",
                                                           u"FileRename", u"FileMove",
                                                           u"FileCopy"};

// Evaluates a call of the built-in function the name names, from the text
// after the name: 0 when it names none (the text untouched), 2 with the
// value in the slot, else a failure (6 for the built-ins' own refusals, 24
// when no result can be made, an argument's code), after which the slot may
// hold a value the caller deletes.
int CallBuiltinFunction(CScriptVarDef::CVariable** result, const tCString& name, tCString& text,
                        const ScriptEvalContext& context);

// The handlers, each 0 or a failure, reading from the text the "(" on.
// Ids 0-11 take one argument, 12-15 two; the result is a 32-bit float.
int CallUnaryMathBuiltin(int id, float* result, tCString& text, const ScriptEvalContext& context);
int CallBinaryMathBuiltin(int id, float* result, tCString& text, const ScriptEvalContext& context);
int CallSystemVariableBuiltin(int id, CScriptVarDef::CVariable** result, tCString& text,
                              const ScriptEvalContext& context);
int CallLayerPropertyBuiltin(int id, CScriptVarDef::CVariable** result, tCString& text,
                             const ScriptEvalContext& context);
int CallFileBuiltin(int id, CScriptVarDef::CVariable** result, tCString& text,
                    const ScriptEvalContext& context);
