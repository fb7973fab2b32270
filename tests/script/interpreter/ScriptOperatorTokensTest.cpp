/*
 * Checks how an operator is taken from the front of a text. TakeLeadingOperator returns a code and
 * shortens the text it is given, so each row compares the two. Without an operator at the very
 * start the code is -1 and the text stays whole, even when only a blank precedes one.
 */
#include "script/interpreter/ScriptOperatorTokens.h"

#include <gtest/gtest.h>

#include <string>

#include "tests/framework/base/WideStringPrinter.h"

// Tokens with a common beginning are all tried: `<<=` gives 27, `<<` 8, `<=` 15 and `<` 13, so a
// match ending too early changes both the code and the rest.
TEST(TakeLeadingOperator, TakesTheLongestTokenAndTheWhiteSpaceAfterIt) {
  const struct {
    const char16_t* text;
    int code;
    const char16_t* rest;
  } cases[] = {
      {u"<<=  5", 27, u"5"},   {u"<<5", 8, u"5"},        {u"<=5", 15, u"5"},
      {u"<5", 13, u"5"},       {u">>= 1", 28, u"1"},     {u">>1", 9, u"1"},
      {u">=\t\r\n1", 14, u"1"}, {u">1", 12, u"1"},       {u"&&=", 16, u"="},
      {u"&=1", 24, u"1"},      {u"&1", 5, u"1"},         {u"||x", 17, u"x"},
      {u"|=x", 25, u"x"},      {u"|x", 6, u"x"},         {u"^=x", 26, u"x"},
      {u"^x", 7, u"x"},        {u"--1", 30, u"1"},       {u"- -1", 1, u"-1"},
      {u"-=1", 20, u"1"},      {u"++", 29, u""},         {u"+=1", 19, u"1"},
      {u"+1", 0, u"1"},        {u"*=1", 21, u"1"},       {u"*1", 2, u"1"},
      {u"/=1", 22, u"1"},      {u"/1", 3, u"1"},         {u"%=1", 23, u"1"},
      {u"%1", 4, u"1"},        {u"==1", 10, u"1"},       {u"=1", 18, u"1"},
      {u"!=1", 11, u"1"},      {u"!x", -1, u"!x"},       {u" +1", -1, u" +1"},
      {u"", -1, u""},          {u"x+1", -1, u"x+1"},
  };
  for (const auto& c : cases) {
    tCString text(c.text);
    EXPECT_EQ(TakeLeadingOperator(text), c.code) << tCString(c.text).ToNarrow();
    EXPECT_EQ(text, c.rest) << tCString(c.text).ToNarrow();
  }
}
