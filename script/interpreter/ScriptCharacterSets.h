#pragma once
#include <string_view>

#include "framework/base/WideString.h"

// The characters that end a name anywhere in script text: in declarations,
// operands and function heads. Every other character can be part of a name.
inline constexpr tChar ScriptNameDelimiters[] = u" (<>=-/?~@#^&!.,;':\"\\[]{}+)*%\t\n\r";
static_assert(std::char_traits<tChar>::length(ScriptNameDelimiters) == 32);

// The white space that every reader of script text removes after what it read.
inline constexpr tChar ScriptWhiteSpace[] = u"\t \n\r";

// The characters before which an expression ends, for its caller to read.
inline constexpr tChar ScriptExpressionStops[] = u")],{};";
static_assert(std::char_traits<tChar>::length(ScriptExpressionStops) == 6);

// The characters that end a number literal. The "}" lets a brace list end
// on a number: "{1, 2, 3}".
inline constexpr tChar ScriptNumberDelimiters[] = u" \t\n\r()[]+=-*/<>,;}";
static_assert(std::char_traits<tChar>::length(ScriptNumberDelimiters) == 18);
