#pragma once

// Sorts in place with the caller's comparison. compare gets pointers to two
// elements plus the context and user value given to the sort, and answers
// <= 0 when the first belongs before or with the second.
//
// A quicksort with the middle element as pivot and one forward partition
// pass: it is not stable, and the order it leaves equal elements in is part
// of its behaviour (callers see it), so keep the algorithm as it is.
// A count below 2 or an element size below 1 does nothing.
using SortCompare = int (*)(const void* first, const void* second, void* context, int userValue);

void SortArray(void* base, int count, int elementSize, SortCompare compare, void* context,
               int userValue);

// An array of pointers (elements of sizeof(void*) bytes).
void SortPointerArray(void* base, int count, SortCompare compare, void* context, int userValue);
