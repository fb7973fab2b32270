#pragma once
#include <cstdint>

#include "plugins/PIFilter.h"

class CImage;
class CPSFilter;

// The procedures and tables the host places in the filter record. Those
// that do work: the abort test, progress, buffers and handles, pixel
// display and the colour picker; the rest are present so that filters
// find no null entry, and succeed or answer a fixed code.

// Fills every table and suite for the filter and clears the record (but
// its parameters), the document description and the big-document record;
// runs once until ClearHostSetUp.
void SetUpHostCallbacks(CPSFilter* filter);
void ClearHostSetUp();
// Frees the record's parameters handle and clears the field.
void DisposeFilterParameters();

// Escape held, the run cancelled, or an Escape among the queued key
// presses (the first queued key press is taken either way).
Boolean AbortTest();
void ProgressProc(int32_t done, int32_t total);
OSErr AdvanceState();
OSErr ColorServices(ColorServicesInfo* info);
OSErr DisplayPixels(const PSPixelMap* source, const VRect* rect, int32_t row, int32_t column,
                    void* context);
// The pixels displayPixels shows for the rectangle of the map, drawn over
// the checkerboard fixed to the destination position: 0, -50 for a map it
// cannot read, -108 when the image cannot be made.
OSErr RenderPixelMap(const PSPixelMap* source, const VRect& rect, int32_t row, int32_t column,
                     CImage* out);
// The colours the picker offers and keeps for the process.
uint32_t* CustomColours();
// The free memory reported to filters, at most 0x7FFFFFFF.
int32_t AvailableSpace();
