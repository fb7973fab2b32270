/*
 * Lets a host and its filter modules work through one shared record. The host calls a FilterProc
 * with a selector, and the FilterRecord passed along carries settings, pixel requests and
 * procedure pointers. Some services are pointers in the record itself; others are reached through
 * tables that open with a version and a count. Further suites are asked for by name through
 * SPBasicSuite. Record procedures answer in 16 bits and suites in 32, so the two kinds of code are
 * kept apart.
 */
#pragma once
// The records, procedure tables and codes of the filter plug-in interface
// as this host serves it, in the published field order. Filter modules are
// compiled against the same declarations, so the layout is whatever this
// compiler gives them; nothing here is read from a file.
#include <cstddef>
#include <cstdint>

struct ReadChannelDesc;
struct ReadLayerDesc;

using OSErr = int16_t;
using SPErr = int32_t;
using Fixed = int32_t;
using OSType = uint32_t;
using Boolean = uint8_t;
// A movable block of the host's handle table: the address of its master
// pointer.
using Handle = char**;

// Selectors.
inline constexpr int16_t filterSelectorAbout = 0;
// Passed as the first argument of FilterProc, so one entry point serves each stage of a filter's
// run.
inline constexpr int16_t filterSelectorParameters = 1;
inline constexpr int16_t filterSelectorPrepare = 2;
inline constexpr int16_t filterSelectorStart = 3;
inline constexpr int16_t filterSelectorContinue = 4;
inline constexpr int16_t filterSelectorFinish = 5;

// Record procedure answers.
inline constexpr OSErr noErr = 0;
// These codes must fit the 16 bits of OSErr.
inline constexpr OSErr paramErr = -50;
inline constexpr OSErr hostFailure = -40;
inline constexpr OSErr memFullErr = -108;
inline constexpr OSErr userCanceledErr = -128;
inline constexpr OSErr eofErr = -39;

// Suite answers.
inline constexpr SPErr kSPNoError = 0;
// Codes packed from four characters need all 32 bits of SPErr; an OSErr would keep just the last
// two characters.
inline constexpr SPErr kSPSuiteNotFoundError = 0x53214664;  // 'S!Fd'
inline constexpr SPErr kSPBadParameterError = 0x66626172;   // 'fbar'
inline constexpr SPErr kSPOutOfMemoryError = -148;
inline constexpr SPErr kASBufferTooSmallErr = 0x42554646;  // 'BUFF'
inline constexpr SPErr kASMemoryErr = 0x4D454D20;          // 'MEM '
// The same number as paramErr, but typed for suite procedures.
inline constexpr SPErr kASParamErr = -50;

// Puts the first character in the highest byte, so 'M', 'E', 'M', ' ' gives 0x4D454D20. The casts
// through uint8_t keep a negative char from spreading its sign into the higher bytes.
constexpr uint32_t PIFourCC(char a, char b, char c, char d) {
  return uint32_t(uint8_t(a)) << 24 | uint32_t(uint8_t(b)) << 16 | uint32_t(uint8_t(c)) << 8 |
         uint32_t(uint8_t(d));
}

// 16-bit geometry: points are (v, h), rectangles top, left, bottom, right.
struct Point16 {
  // The vertical part comes first, so {10, 20} means row 10, column 20. Swapping the fields would
  // still compile but exchange the axes.
  int16_t v;
  int16_t h;
};
struct Rect16 {
  int16_t top;
  int16_t left;
  int16_t bottom;
  int16_t right;
};
struct VPoint {
  int32_t v;
  int32_t h;
};
// Same edge order as Rect16, but wide enough for coordinates above 32767.
struct VRect {
  int32_t top;
  int32_t left;
  int32_t bottom;
  int32_t right;
};
struct RGBColor {
  uint16_t red;
  uint16_t green;
  uint16_t blue;
};
using FilterColor = uint8_t[4];
using Str255 = uint8_t[256];
using PlaneMap = int16_t[16];

// Buffers.
using BufferID = void*;
// A buffer is known by an opaque id, and lockProc turns that id into an address. The size is a
// signed 32-bit number, so a single request cannot exceed 2147483647 bytes.
struct BufferProcs {
  int16_t bufferProcsVersion;
  int16_t numBufferProcs;
  OSErr (*allocateProc)(int32_t size, BufferID* bufferID);
  char* (*lockProc)(BufferID bufferID, Boolean moveHigh);
  void (*unlockProc)(BufferID bufferID);
  void (*freeProc)(BufferID bufferID);
  int32_t (*spaceProc)();
};

struct ResourceProcs {
  int16_t resourceProcsVersion;
  int16_t numResourceProcs;
  int16_t (*countProc)(OSType type);
  Handle (*getProc)(OSType type, int16_t index);
  void (*deleteProc)(OSType type, int16_t index);
  OSErr (*addProc)(OSType type, Handle data);
};

// The double pointer lets a block move while its handle stays the same: only the master pointer
// changes. An address read through the handle may therefore be stale after setSizeProc and must be
// read again.
struct HandleProcs {
  int16_t handleProcsVersion;
  int16_t numHandleProcs;
  Handle (*newProc)(int32_t size);
  void (*disposeProc)(Handle h);
  int32_t (*getSizeProc)(Handle h);
  // Takes the handle by value, so a resize cannot give the caller a different handle.
  OSErr (*setSizeProc)(Handle h, int32_t newSize);
  char* (*lockProc)(Handle h, Boolean moveHigh);
  void (*unlockProc)(Handle h);
  void (*recoverSpaceProc)(int32_t size);
  void (*disposeRegularHandleProc)(Handle h);
};

using ImageServicesStub = int16_t (*)(void*, void*, void*, void*);
struct ImageServicesProcs {
  int16_t imageServicesProcsVersion;
  int16_t numImageServicesProcs;
  // An array of six procedure pointers takes the same space as six separate pointer fields, so the
  // table keeps its layout.
  ImageServicesStub procs[6];
};

struct PropertyProcs {
  int16_t propertyProcsVersion;
  int16_t numPropertyProcs;
  // Two outputs serve two kinds of property: plain numbers come back through simpleProperty,
  // larger data as a handle through complexProperty.
  OSErr (*getPropertyProc)(OSType signature, OSType key, int32_t index, intptr_t* simpleProperty,
                           Handle* complexProperty);
  OSErr (*setPropertyProc)(OSType signature, OSType key, int32_t index, intptr_t simpleProperty,
                           Handle complexProperty);
};

// Declared by name alone, which is enough because the procedures below take pointers to them.
struct PSScaling;
struct PixelMemoryDesc;
struct tCRect;
// A port is the token of a channel descriptor (its readPort).
using PIChannelPort = void*;
struct ChannelPortProcs {
  int16_t channelPortProcsVersion;
  int16_t numChannelPortProcs;
  // The last argument is an output for the area written, which a caller should use instead of
  // assuming that the whole of writeRect was filled.
  OSErr (*readPixelsProc)(PIChannelPort port, const PSScaling* scaling, const tCRect* writeRect,
                          const PixelMemoryDesc* destination, tCRect* wroteRect);
  OSErr (*writeBasePixelsProc)(PIChannelPort port, const tCRect* writeRect,
                               const PixelMemoryDesc* source);
  OSErr (*readPortForWritePortProc)(PIChannelPort* readPort, PIChannelPort writePort);
};

// Descriptors: every procedure is a stub, so one generic shape serves.
using DescriptorStub = intptr_t (*)(void*, void*, void*, void*);
struct ReadDescriptorProcs {
  int16_t readDescriptorProcsVersion;
  int16_t numReadDescriptorProcs;
  DescriptorStub procs[18];
};
struct WriteDescriptorProcs {
  int16_t writeDescriptorProcsVersion;
  int16_t numWriteDescriptorProcs;
  DescriptorStub procs[16];
};
// Groups the descriptor with the write and read tables that work on it, so a filter reaches all
// three through one record field.
struct PIDescriptorParameters {
  int16_t descriptorParametersVersion;
  int16_t playInfo;
  int16_t recordInfo;
  void* descriptor;
  WriteDescriptorProcs* writeDescriptorProcs;
  ReadDescriptorProcs* readDescriptorProcs;
};

struct ReadImageDocumentDesc {
  int32_t minVersion;
  int32_t maxVersion;
  int32_t imageMode;
  int32_t depth;
  VRect bounds;
  Fixed hResolution;
  Fixed vResolution;
  uint8_t redLUT[256];
  uint8_t greenLUT[256];
  uint8_t blueLUT[256];
  // The channel pointers are heads of lists, followed through each descriptor's next.
  ReadChannelDesc* targetCompositeChannels;
  ReadChannelDesc* targetTransparency;
  ReadChannelDesc* targetLayerMask;
  ReadChannelDesc* mergedCompositeChannels;
  ReadChannelDesc* mergedTransparency;
  ReadChannelDesc* alphaChannels;
  ReadChannelDesc* selection;
  void* sSPBasic;
  void* plugInRef;
  // Head of the layer list, followed through ReadLayerDesc::next.
  ReadLayerDesc* layersDescriptor;
};

// Holds 32-bit forms of the record's 16-bit sizes and rectangles. An edge at 40000 does not fit
// there and would read as -25536.
struct BigDocumentStruct {
  int32_t PluginUsing32BitCoordinates;
  VPoint imageSize32;
  VRect filterRect32;
  VRect inRect32;
  VRect outRect32;
  VRect maskRect32;
  VPoint floatCoord32;
  VPoint wholeSize32;
};

// Pixels shown by displayPixels.
struct PSPixelMask {
  // Masks form a list that ends at a null next.
  PSPixelMask* next;
  void* maskData;
  int32_t rowBytes;
  int32_t colBytes;
  int32_t maskDescription;
};
struct PSPixelOverlay {
  PSPixelOverlay* next;
  void* data;
  int32_t rowBytes;
  int32_t colBytes;
  uint8_t r, g, b, opacity;
  int32_t overlayAlgorithm;
};
// Samples are reached by byte steps, so interleaved and planar pixels share one description. With
// rowBytes 300, colBytes 3 and planeBytes 1, row 2, column 5, plane 1 lies at 600 + 15 + 1 = 616
// bytes from baseAddr.
struct PSPixelMap {
  int32_t version;
  VRect bounds;
  int32_t imageMode;
  int32_t rowBytes;
  int32_t colBytes;
  int32_t planeBytes;
  void* baseAddr;
  void* mat;
  PSPixelMask* masks;
  int32_t maskPhaseRow;
  int32_t maskPhaseCol;
  PSPixelOverlay* pixelOverlays;
  uint32_t colorManagementOptions;
};

struct ColorServicesInfo {
  int32_t infoSize;
  int16_t selector;
  int16_t sourceSpace;
  int16_t resultSpace;
  Boolean resultGamutInfoValid;
  Boolean resultInGamut;
  void* reservedSourceSpaceInfo;
  void* reservedResultSpaceInfo;
  int16_t colorComponents[4];
  void* reserved;
  // The three members share storage, so selector must be looked at before one is read; the colour
  // picker uses pickerPrompt.
  union {
    Str255* pickerPrompt;
    Point16* globalSamplePoint;
    int32_t specialColorID;
  } selectorParameter;
};
inline constexpr int16_t plugIncolorServicesChooseColor = 0;

struct SPBasicSuite {
  // The suite comes back as an untyped pointer, and the caller must cast it to the table that fits
  // the name and version asked for.
  SPErr (*AcquireSuite)(const char* name, int32_t version, const void** suite);
  SPErr (*ReleaseSuite)(const char* name, int32_t version);
  int32_t (*IsEqual)(const char* token1, const char* token2);
  SPErr (*AllocateBlock)(size_t size, void** block);
  SPErr (*FreeBlock)(void* block);
  // The block may move, so the caller goes on with the address in newblock and not with the old
  // one.
  SPErr (*ReallocateBlock)(void* block, size_t newSize, void** newblock);
  SPErr (*Undefined)();
};

struct FilterRecord;
using FilterProc = void (*)(int16_t selector, FilterRecord* record, intptr_t* data,
                            int16_t* result);

// Modules reach these fields by offset. Inserting, removing, resizing or reordering one shifts
// those behind it and breaks modules already compiled.
struct FilterRecord {
  int32_t serialNumber;
  Boolean (*abortProc)();
  void (*progressProc)(int32_t done, int32_t total);
  Handle parameters;
  Point16 imageSize;
  int16_t planes;
  Rect16 filterRect;
  RGBColor background;
  RGBColor foreground;
  int32_t maxSpace;
  int32_t bufferSpace;
  Rect16 inRect;
  // The plane range includes both ends, so 0 to 2 means three planes.
  int16_t inLoPlane;
  int16_t inHiPlane;
  Rect16 outRect;
  int16_t outLoPlane;
  int16_t outHiPlane;
  void* inData;
  int32_t inRowBytes;
  void* outData;
  int32_t outRowBytes;
  Boolean isFloating;
  Boolean haveMask;
  Boolean autoMask;
  Rect16 maskRect;
  void* maskData;
  int32_t maskRowBytes;
  FilterColor backColor;
  FilterColor foreColor;
  OSType hostSig;
  void (*hostProc)(int16_t selector, intptr_t* data);
  int16_t imageMode;
  Fixed imageHRes;
  Fixed imageVRes;
  Point16 floatCoord;
  Point16 wholeSize;
  PlaneMap monitor;
  void* platformData;
  BufferProcs* bufferProcs;
  ResourceProcs* resourceProcs;
  Boolean (*processEvent)(void* event);
  OSErr (*displayPixels)(const PSPixelMap* source, const VRect* srcRect, int32_t dstRow,
                         int32_t dstCol, void* platformContext);
  HandleProcs* handleProcs;
  Boolean supportsDummyChannels;
  Boolean supportsAlternateLayouts;
  int16_t wantLayout;
  int16_t filterCase;
  int16_t dummyPlaneValue;
  void* premiereHook;
  OSErr (*advanceState)();
  Boolean supportsAbsolute;
  Boolean wantsAbsolute;
  // Has the same signature as getPropertyProc in PropertyProcs, so one function can fill both
  // places.
  OSErr (*getPropertyObsolete)(OSType signature, OSType key, int32_t index,
                               intptr_t* simpleProperty, Handle* complexProperty);
  Boolean cannotUndo;
  Boolean supportsPadding;
  int16_t inputPadding;
  int16_t outputPadding;
  int16_t maskPadding;
  char samplingSupport;
  char reservedByte;
  Fixed inputRate;
  Fixed maskRate;
  OSErr (*colorServices)(ColorServicesInfo* info);
  int16_t inLayerPlanes;
  int16_t inTransparencyMask;
  int16_t inLayerMasks;
  int16_t inInvertedLayerMasks;
  int16_t inNonLayerPlanes;
  int16_t outLayerPlanes;
  int16_t outTransparencyMask;
  int16_t outLayerMasks;
  int16_t outInvertedLayerMasks;
  int16_t outNonLayerPlanes;
  int16_t absLayerPlanes;
  int16_t absTransparencyMask;
  int16_t absLayerMasks;
  int16_t absInvertedLayerMasks;
  int16_t absNonLayerPlanes;
  int16_t inPreDummyPlanes;
  int16_t inPostDummyPlanes;
  int16_t outPreDummyPlanes;
  int16_t outPostDummyPlanes;
  // Byte steps from one column and one plane to the next, which together with inRowBytes locate a
  // sample in inData.
  int32_t inColumnBytes;
  int32_t inPlaneBytes;
  int32_t outColumnBytes;
  int32_t outPlaneBytes;
  ImageServicesProcs* imageServicesProcs;
  PropertyProcs* propertyProcs;
  int16_t inTileHeight;
  int16_t inTileWidth;
  Point16 inTileOrigin;
  int16_t absTileHeight;
  int16_t absTileWidth;
  Point16 absTileOrigin;
  int16_t outTileHeight;
  int16_t outTileWidth;
  Point16 outTileOrigin;
  int16_t maskTileHeight;
  int16_t maskTileWidth;
  Point16 maskTileOrigin;
  PIDescriptorParameters* descriptorParameters;
  // Points to a 256-byte string whose first byte is its length, which leaves room for 255
  // characters.
  Str255* errorString;
  ChannelPortProcs* channelPortProcs;
  ReadImageDocumentDesc* documentInfo;
  SPBasicSuite* sSPBasic;
  void* plugInRef;
  int32_t depth;
  Handle iCCprofileData;
  int32_t iCCprofileSize;
  int32_t canUseICCProfiles;
  int32_t hasImageScrap;
  BigDocumentStruct* bigDocumentData;
  char reserved[64];
};
