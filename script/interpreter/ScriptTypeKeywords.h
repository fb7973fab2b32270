#pragma once
#include <string_view>

#include "script/values/ScriptVarType.h"

// The keywords that begin a declaration or a parameter, each with its one
// trailing blank, in the order they are tried: the blank keeps "string "
// from taking "stringarray ".
struct ScriptTypeKeyword {
  std::u16string_view text;
  ScriptVarType type;
};

inline constexpr ScriptTypeKeyword kScriptTypeKeywords[] = {
    {u"string ", kScriptVarString},        {u"real ", kScriptVarReal},
    {u"int ", kScriptVarInt},              {u"flag ", kScriptVarFlag},
    {u"stringarray ", kScriptVarStringArray}, {u"realarray ", kScriptVarRealArray},
    {u"intarray ", kScriptVarIntArray},    {u"flagarray ", kScriptVarFlagArray},
    {u"file ", kScriptVarFile},            {u"void ", kScriptVarNone},
};

// A parameter has a value: every keyword but the last, "void ".
inline constexpr int kScriptParameterKeywordCount = 9;
