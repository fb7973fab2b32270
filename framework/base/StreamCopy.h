#pragma once

class tCStream;

// Copies the whole source, from its start, to the target's position, in
// pieces of at most 256 KiB. It ends at the source's end however long the
// source is: a piece that brings nothing although the end is not reached
// fails with 16 instead of looping. 0; 6 for a missing stream; otherwise the
// first failing read's or write's code.
int CopyStreamContents(tCStream* source, tCStream* target);
