#pragma once
#include "document/PsdIO.h"

class CImNav;
class tCStream;

// The one layer a flat file carries when its picture has transparency:
// "Background " over the whole image with the channels -1, 0, 1, 2, whose
// length fields are left to PsdWriteLayerChannels.
int PsdWriteFlatLayerRecord(tCStream* stream, const CImNav& nav, tCPsdIO::CLayerRecord* record);
// The channel data of that layer, alpha, red, green, blue, each packed when
// that is smaller than raw; the record's length fields are patched.
int PsdWriteLayerChannels(tCStream* stream, const CImNav& nav, tCPsdIO::CLayerRecord* record);
