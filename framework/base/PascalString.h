#pragma once

// Length-prefixed byte strings of the PSD and plug-in formats, converted in
// place in the caller's buffer. Each returns its argument; null gives null.

// The text's n bytes move up one place and the first byte becomes n (its
// low 8 bits); an empty text already reads as length 0 and stays as it is.
unsigned char* CToPascalString(unsigned char* text);

// The n = first byte characters move down one place and byte n becomes 0;
// a length of 0 leaves the buffer unchanged.
unsigned char* PascalToCString(unsigned char* text);
