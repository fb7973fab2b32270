/*
 * Lays out the tables of function pointers through which a running filter calls back into the
 * host, and declares the calls that bind these tables and hand them out. Set-up comes first, then
 * the filter asks the broker for a table by name and calls its members. A compiled filter finds a
 * member by its position alone, so the order, number and signatures of the members are a binary
 * contract: inserting, removing or reordering one sends filters to the wrong function.
 */
#pragma once
#include <cstdint>

#include "plugins/PIFilter.h"

class CPSFilter;

// The suite broker a filter finds in its record and the suites it serves
// by name: buffer, channel ports, handle, string, string dictionary,
// colour space and ExpressView. Every suite is unbound until the first
// set-up and is bound to the filter being run by each set-up after.

// The suite names, in the order the broker tries them.
inline constexpr const char* kBufferSuiteName = "Photoshop Buffer Suite for Plug-ins";
inline constexpr const char* kChannelPortsSuiteName = "Photoshop ChannelPorts Suite for Plug-ins";
inline constexpr const char* kHandleSuiteName = "Photoshop Handle Suite for Plug-ins";
inline constexpr const char* kZStringSuiteName = "AS ZString Suite";
inline constexpr const char* kZStringDictionarySuiteName = "AS ZString Dictionary Suite";
inline constexpr const char* kColorSpaceSuiteName = "Photoshop ColorSpace Suite for Plug-ins";
inline constexpr const char* kExpressViewSuiteName = "OS Direct ExpressView Suite";

// The suite members take no filter argument, so which filter they act for rests on the latest call
// made here. Call it before each filter is run.
void SetUpPluginSuites(CPSFilter* filter);
SPBasicSuite* PluginSuiteBroker();
bool IsColourSpaceSuiteBound();

// New and Dispose take the address of the caller's variable, while GetSize takes the buffer
// pointer itself. The requested size goes in by pointer so that New can write back the size it
// granted.
struct PSBufferSuite1 {
  char* (*New)(uint32_t* requestedSize, uint32_t minimumSize);
  void (*Dispose)(char** buffer);
  uint32_t (*GetSize)(char* buffer);
  uint32_t (*GetSpace)();
};

// A Handle is a pointer to a pointer, so its block may move when SetSize changes it. An address
// got from SetLock must be fetched again after that.
struct PSHandleSuite2 {
  Handle (*New)(int32_t size);
  void (*Dispose)(Handle h);
  void (*DisposeRegularHandle)(Handle h);
  void (*SetLock)(Handle h, Boolean lock, char** address, Boolean* oldLock);
  int32_t (*GetSize)(Handle h);
  OSErr (*SetSize)(Handle h, int32_t size);
  void (*RecoverSpace)(int32_t size);
};

// Left incomplete because only pointers to it are needed here. Copying an ASZString copies the
// pointer and counts no reference.
struct SPSZString;
using ASZString = SPSZString*;
using ASUnicode = uint16_t;
using ASStub = SPErr (*)(...);
// Positions of the members this host does some work in; the others are
// stubs of the shapes filters call them with.
struct ASZStringSuite1 {
  SPErr (*MakeFromUnicode)(const ASUnicode* text, size_t length, ASZString* out);
  SPErr (*MakeFromCString)(const char* text, size_t length, ASZString* out);
  SPErr (*MakeFromPascalString)(const uint8_t* text, size_t length, ASZString* out);
  SPErr (*MakeRomanizationOfInteger)(int32_t value, ASZString* out);
  SPErr (*MakeRomanizationOfFixed)(int32_t value, int16_t places, Boolean trim, Boolean sign,
                                   ASZString* out);
  SPErr (*MakeRomanizationOfDouble)(double value, ASZString* out);
  // Returns the string itself, so unlike the Make members it has no error code to report a failure
  // with.
  ASZString (*GetEmpty)();
  SPErr (*Copy)(ASZString source, ASZString* copy);
  SPErr (*Replace)(ASZString string, uint32_t index, ASZString replacement);
  SPErr (*TrimEllipsis)(ASZString string);
  SPErr (*TrimSpaces)(ASZString string);
  SPErr (*RemoveAccelerators)(ASZString string);
  SPErr (*AddRef)(ASZString string);
  // Each reference held needs one Release; the string is freed when its count reaches zero.
  SPErr (*Release)(ASZString string);
  Boolean (*IsAllWhiteSpace)(ASZString string);
  Boolean (*IsEmpty)(ASZString string);
  Boolean (*WillReplace)(ASZString string, uint32_t index);
  // The Length members let a caller size its buffer before calling the matching As member.
  uint32_t (*LengthAsUnicodeCString)(ASZString string);
  SPErr (*AsUnicodeCString)(ASZString string, ASUnicode* buffer, uint32_t size,
                            Boolean checkSize);
  uint32_t (*LengthAsCString)(ASZString string);
  SPErr (*AsCString)(ASZString string, char* buffer, uint32_t size, Boolean checkSize);
  uint32_t (*LengthAsPascalString)(ASZString string);
  SPErr (*AsPascalString)(ASZString string, char* buffer, uint32_t size, Boolean checkSize);
};

struct ASZStringDictionarySuite1 {
  SPErr (*MakeDictionary)(void** dictionary);
  // Takes the dictionary itself, whereas the colour space suite's Delete takes the address of the
  // caller's pointer.
  SPErr (*DisposeDictionary)(void* dictionary);
  SPErr (*GetString)(void* dictionary, const char* key, ASZString* out);
};

struct PSColorSpaceSuite1 {
  SPErr (*Make)(void** colour);
  SPErr (*Delete)(void** colour);
  // Holds positions 2 to 13, which keeps ConvertToMonitorRGB at position 14 and Last at 15,
  // counted from 0.
  SPErr (*stubs[12])(...);
  SPErr (*ConvertToMonitorRGB)(int32_t space, const uint32_t* input, uint32_t* output,
                               int16_t count);
  SPErr (*Last)(...);
};

struct PSExpressViewSuite {
  // All 50 positions share one loose shape, so the compiler checks no arguments here.
  SPErr (*members[50])(...);
};

struct tCRect;
struct PSScaling;
struct PixelMemoryDesc;
using PSChannelPortOperation = int32_t (*)(void* input, void* output, void* mask,
                                           void* parameters, const tCRect* rect,
                                           int32_t reference);
struct PSChannelPortsSuite1 {
  SPErr (*CountLevels)(PIChannelPort port, int32_t* count);
  SPErr (*GetDepth)(PIChannelPort port, int32_t level, int32_t* depth);
  SPErr (*GetDataBounds)(PIChannelPort port, int32_t level, tCRect* bounds);
  SPErr (*GetWriteLimit)(PIChannelPort port, int32_t level, tCRect* limit);
  SPErr (*GetTilingGrid)(PIChannelPort port, int32_t level, VPoint* origin, VPoint* size);
  SPErr (*FindSourceForward)(PIChannelPort port, int32_t level, const tCRect* rect,
                             int32_t* sourceLevel, tCRect* sourceRect);
  // The source level is an input here, passed by value; in FindSourceForward it is a result
  // written through a pointer.
  SPErr (*FindSourceBackward)(PIChannelPort port, int32_t level, const tCRect* rect,
                              int32_t sourceLevel, tCRect* sourceRect);
  SPErr (*CanRead)(PIChannelPort port, Boolean* canRead);
  SPErr (*CanWrite)(PIChannelPort port, Boolean* canWrite);
  SPErr (*ReadPixelsFromLevel)(PIChannelPort port, int32_t level, const tCRect* rect,
                               const PixelMemoryDesc* destination);
  // Has no level argument: pixels can be read from a chosen level but are written to the base
  // level only.
  SPErr (*WritePixelsToBaseLevel)(PIChannelPort port, const tCRect* rect,
                                  const PixelMemoryDesc* source);
  SPErr (*ReadScaledPixels)(PIChannelPort port, const tCRect* rect, const PSScaling* scaling,
                            const PixelMemoryDesc* destination);
  SPErr (*FindScaledSource)(PIChannelPort port, const tCRect* rect, const PSScaling* scaling,
                            void* ignored, int32_t* level, tCRect* sourceRect,
                            tCRect* limitRect);
  SPErr (*New)(PIChannelPort* port, const tCRect* rect, int32_t depth);
  // Like New, takes the address of the port variable; the reading and writing members take the
  // port itself.
  SPErr (*Dispose)(PIChannelPort* port);
  SPErr (*SupportsOperation)(const char* name, Boolean* supported);
  SPErr (*ApplyOperation)(const char* name, PIChannelPort input, PIChannelPort output,
                          PIChannelPort mask, void* parameters, const tCRect* rect);
  // The reference is 32 bits wide and is handed to the operation as its last argument, so it
  // cannot carry a 64-bit pointer. RemoveOperation gives it back through its own pointer.
  SPErr (*RegisterOperation)(const char* name, PSChannelPortOperation proc, int32_t reference);
  SPErr (*RemoveOperation)(const char* name, int32_t* reference);
  SPErr (*unimplemented[3])(...);
};
