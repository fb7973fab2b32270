#pragma once

class tCStream;
class tCString;

// Content files begin with a UTF-16 signature line.
// Longer than any signature: a first line this long is not one.
inline constexpr int kLongestSignatureLine = 256;

// The line from where the stream stands, without its line end (CR LF, LF
// or a zero unit) or the zero unit that follows CR LF in memory copies:
// 0, 17 for a line longer than the limit, else the stream's code (16 when
// it ends before the line does).
int ReadSignatureLine(tCStream* stream, tCString& line);
