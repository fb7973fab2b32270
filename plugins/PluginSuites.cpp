/*
 * Supplies the function tables through which a filter asks its host for services. A filter calls
 * the broker's AcquireSuite with a name and version and gets a pointer to a static table for
 * buffers, handles, strings, colours or channel ports. SetUpPluginSuites must bind a filter before
 * the channel-port functions will read, write or create ports, and that one binding is shared by
 * the whole process. The broker's blocks and the buffer suite's use the same size header, so
 * either can free the other's. Several slots hold stubs that answer 0 and do nothing.
 */
#include "plugins/PluginSuites.h"

#include <cstring>
#include <new>

#include "framework/base/MemHooks.h"
#include "framework/base/WideString.h"
#include "plugins/ChannelPorts.h"
#include "plugins/HandleTable.h"
#include "plugins/HostCallbacks.h"
#include "plugins/PSChannelDesc.h"
#include "plugins/PSChannelPortSuite.h"
#include "plugins/PSFilter.h"
#include "plugins/ZString.h"

namespace {

constexpr SPErr kNotImplemented = 0x21494D50;  // '!IMP'

// The filter every suite is bound to; null until the first set-up.
CPSFilter* gBound = nullptr;

// Fills slots that need no work: it accepts whatever arguments come and writes to none of them.
SPErr Zero(...) { return 0; }

// Blocks handed to filters carry their size just before them, so that the
// buffer suite can tell it.
constexpr size_t kBlockHeader = 16;

// A request for 100 bytes allocates 116, writes 100 at the start and returns the address 16 bytes
// in. The first test keeps that sum from wrapping to a tiny block. A size of 0 still gets a block
// of its own.
void* AllocateSized(size_t size) {
  if (size > SIZE_MAX - kBlockHeader) return nullptr;
  auto* raw = static_cast<char*>(MemAllocate(size + kBlockHeader));
  if (!raw) return nullptr;
  std::memcpy(raw, &size, sizeof size);
  return raw + kBlockHeader;
}

// Valid only for a block made by AllocateSized or ReallocateBlock; a null must be caught by the
// caller, as SizeOf and FreeSized do.
char* RawOf(void* block) { return static_cast<char*>(block) - kBlockHeader; }

size_t SizeOf(void* block) {
  size_t size = 0;
  if (block) std::memcpy(&size, RawOf(block), sizeof size);
  return size;
}

void FreeSized(void* block) {
  if (block) MemFree(RawOf(block));
}

// The broker.
tCString WideOf(const char* token) {
  // A null token becomes an empty string, so IsEqual needs no null test of its own.
  tCString text;
  if (token) text.AssignNarrow(token);
  return text;
}

// Compares without regard to case, and treats null and "" as equal. AcquireSuite uses it as well,
// so suite names match in any case.
int32_t IsEqual(const char* a, const char* b) {
  tCString left = WideOf(a);
  tCString right = WideOf(b);
  if (left.IsEmpty() || right.IsEmpty()) return left.IsEmpty() == right.IsEmpty();
  left.MakeUpper();
  right.MakeUpper();
  return left.View() == right.View();
}

SPErr AllocateBlock(size_t size, void** block) {
  if (!block) return kSPBadParameterError;
  *block = AllocateSized(size);
  return *block ? 0 : kSPOutOfMemoryError;
}

SPErr FreeBlock(void* block) {
  FreeSized(block);
  return 0;
}

// With no old block this is a plain allocation. A failure sets the result to null, and a size too
// large for the header is refused before the old block is touched.
SPErr ReallocateBlock(void* block, size_t size, void** out) {
  if (!out) return kSPBadParameterError;
  if (!block) return AllocateBlock(size, out);
  if (size > SIZE_MAX - kBlockHeader) {
    *out = nullptr;
    return kSPOutOfMemoryError;
  }
  // The reallocation starts from the header, not from the address the filter holds, because that
  // is where the allocation begins.
  auto* raw = static_cast<char*>(MemReallocate(RawOf(block), size + kBlockHeader));
  if (!raw) {
    *out = nullptr;
    return kSPOutOfMemoryError;
  }
  // The header still carries the old size after the move, and BufferGetSize would go on reporting
  // it.
  std::memcpy(raw, &size, sizeof size);
  *out = raw + kBlockHeader;
  return 0;
}

// The tables live as long as the program and no use count is kept, so there is nothing to release.
SPErr ReleaseSuite(const char*, int32_t) { return 0; }
SPErr Undefined() { return 0; }

// Buffer suite.
char* BufferNew(uint32_t* requested, uint32_t minimum) {
  // Without a place to report the size, only the minimum is tried, and a minimum of 0 gives null.
  if (!requested) return minimum ? static_cast<char*>(AllocateSized(minimum)) : nullptr;
  if (void* block = AllocateSized(*requested)) return static_cast<char*>(block);
  // The full size could not be had, so the minimum is tried and reported back. Asking for 1000000
  // with a minimum of 4096 leaves 4096 in the request, or 0 if that fails too. When the first
  // attempt succeeds the request already holds the right figure.
  void* block = AllocateSized(minimum);
  *requested = block ? minimum : 0;
  return static_cast<char*>(block);
}
// Clears the filter's pointer, so a second call with the same variable does nothing.
void BufferDispose(char** buffer) {
  if (!buffer || !*buffer) return;
  FreeSized(*buffer);
  *buffer = nullptr;
}
uint32_t BufferGetSize(char* buffer) { return static_cast<uint32_t>(SizeOf(buffer)); }
uint32_t BufferGetSpace() { return static_cast<uint32_t>(AvailableSpace()); }

// Handle suite, over the same handles as the record's table.
Handle HandleNew(int32_t size) { return filter_handles::New(size); }
void HandleDispose(Handle h) {
  if (filter_handles::Size(h) != 0) filter_handles::Free(h);
}
void HandleSetLock(Handle h, Boolean lock, char** address, Boolean* oldLock) {
  // Locking has to hand back an address, so without a place for it nothing is locked and the old
  // state is not reported either.
  if (lock && !address) return;
  // Read before the lock changes, since the filter wants the earlier state in order to restore it.
  if (oldLock) *oldLock = filter_handles::LockCount(h) != 0;
  if (lock)
    *address = filter_handles::Lock(h);
  else
    filter_handles::Unlock(h);
}
int32_t HandleGetSize(Handle h) {
  const int64_t size = filter_handles::Size(h);
  // The table counts in 64 bits and the suite in 32: a 3 GB handle reports 2147483647 instead of a
  // negative size.
  return size > 0x7FFFFFFF ? 0x7FFFFFFF : static_cast<int32_t>(size);
}
OSErr HandleSetSize(Handle h, int32_t size) { return filter_handles::SetSize(h, size); }
void HandleRecoverSpace(int32_t) {}

// String suite.
SPErr MakeNothing(...) { return 0; }
// Null serves as the empty string here. AddRef and the length functions accept it, while AsUnicode
// answers kASParamErr.
ASZString GetEmpty() { return nullptr; }
SPErr AddRef(ASZString s) {
  if (s) ++s->refCount;
  return 0;
}
SPErr Release(ASZString s) {
  SPSZString::Release(s);
  return 0;
}
Boolean IsFalse(...) { return 0; }
// Counts the closing zero, so "Blur" gives 5, which is the smallest size AsUnicode accepts for it.
uint32_t LengthAsUnicode(ASZString s) { return s ? static_cast<uint32_t>(s->text.GetLength()) + 1 : 0; }
// The size counts characters, not bytes. A buffer that is too small is left unwritten rather than
// given a cut text.
SPErr AsUnicode(ASZString s, ASUnicode* buffer, uint32_t size, Boolean) {
  if (!s) return kASParamErr;
  const uint32_t length = static_cast<uint32_t>(s->text.GetLength());
  if (!buffer || size < length + 1) return kASBufferTooSmallErr;
  std::memcpy(buffer, s->text.GetText(), length * sizeof(ASUnicode));
  buffer[length] = 0;
  return 0;
}
uint32_t LengthAsC(ASZString s) { return s ? static_cast<uint32_t>(s->text.GetLength()) : 0; }
uint32_t ZeroLength(...) { return 0; }

// Dictionary suite: the lookup hands back the key's default text.
SPErr GetDictionaryString(void*, const char* key, ASZString* out) {
  if (!out) return kASParamErr;
  // The string is built in place in memory from MemAllocate, so a shortage is caught before the
  // constructor runs and reaches the filter as an error code rather than an exception.
  void* memory = MemAllocate(sizeof(SPSZString));
  if (!memory) {
    *out = nullptr;
    return kASMemoryErr;
  }
  auto* string = new (memory) SPSZString();
  // The default text follows the first '=': "$$$/Menu/Blur=Soft Blur" gives "Soft Blur". A key
  // without '=' is returned whole, and a null key gives an empty string.
  const char* text = key ? std::strchr(key, '=') : nullptr;
  // A text that cannot be had leaves the string empty.
  string->text.AssignNarrow(text ? text + 1 : key ? key : "");
  *out = string;
  return 0;
}

// Colour-space suite.
SPErr MakeColour(void** colour) {
  // The colour starts out as all zeros, and DeleteColour must give it back.
  if (!colour) return kSPBadParameterError;
  *colour = MemAllocateZeroed(20);
  return *colour ? 0 : kSPOutOfMemoryError;
}
SPErr DeleteColour(void** colour) {
  if (colour && *colour) {
    MemFree(*colour);
    *colour = nullptr;
  }
  return 0;
}
// Hands the colours back unchanged, four bytes each. The count must be tested as positive first,
// because a negative one would turn into an enormous size in the copy.
SPErr ConvertToMonitorRGB(int32_t, const uint32_t* input, uint32_t* output, int16_t count) {
  if (input && output && count > 0) std::memcpy(output, input, sizeof(uint32_t) * count);
  return 0;
}

// Channel-ports suite.
CPSChannelDesc* PortOf(PIChannelPort port) { return static_cast<CPSChannelDesc*>(port); }

// Returns from the function that uses it when no filter is bound. The code differs from
// kPortBadParameter, which reports a wrong argument.
#define TINTORA_PORT_BOUND() \
  if (!gBound) return kSPBadParameterError

// Every port has a single level, numbered 0, which is why the functions below refuse other levels
// or ignore the level.
SPErr CountLevels(PIChannelPort port, int32_t* count) {
  TINTORA_PORT_BOUND();
  if (!port || !count) return kPortBadParameter;
  *count = 1;
  return 0;
}
SPErr GetDepth(PIChannelPort port, int32_t level, int32_t* depth) {
  TINTORA_PORT_BOUND();
  if (!port || !depth || level != 0) return kPortBadParameter;
  *depth = PortOf(port)->desc.depth;
  return 0;
}
SPErr GetDataBounds(PIChannelPort port, int32_t level, tCRect* bounds) {
  TINTORA_PORT_BOUND();
  if (!port || !bounds || level != 0) return kPortBadParameter;
  *bounds = PortOf(port)->desc.bounds;
  return 0;
}
SPErr GetWriteLimit(PIChannelPort port, int32_t level, tCRect* limit) {
  TINTORA_PORT_BOUND();
  // A port without a write port gets a default rectangle in place of its bounds; CanWrite tests
  // the same member.
  if (!port || !limit || level != 0) return kPortBadParameter;
  *limit = PortOf(port)->desc.writePort ? PortOf(port)->desc.bounds : tCRect();
  return 0;
}
// The grid is fixed at 256 by 256 from the origin, whatever the port's size or depth.
SPErr GetTilingGrid(PIChannelPort port, int32_t level, VPoint* origin, VPoint* size) {
  TINTORA_PORT_BOUND();
  if (!port || !origin || !size || level != 0) return kPortBadParameter;
  *origin = {0, 0};
  *size = {256, 256};
  return 0;
}
// With one level there is nothing to convert, so the rectangle comes back as it was given, here
// and in FindSourceBackward.
SPErr FindSourceForward(PIChannelPort port, int32_t level, const tCRect* rect,
                        int32_t* sourceLevel, tCRect* sourceRect) {
  TINTORA_PORT_BOUND();
  if (!port || !rect || !sourceLevel || !sourceRect || level != 0) return kPortBadParameter;
  *sourceLevel = level;
  *sourceRect = *rect;
  return 0;
}
SPErr FindSourceBackward(PIChannelPort port, int32_t level, const tCRect* rect,
                         int32_t sourceLevel, tCRect* sourceRect) {
  TINTORA_PORT_BOUND();
  if (!port || !rect || !sourceRect || level != 0 || sourceLevel != 0) return kPortBadParameter;
  *sourceRect = *rect;
  return 0;
}
SPErr CanRead(PIChannelPort port, Boolean* flag) {
  TINTORA_PORT_BOUND();
  if (!port || !flag) return kPortBadParameter;
  *flag = 1;
  return 0;
}
SPErr CanWrite(PIChannelPort port, Boolean* flag) {
  TINTORA_PORT_BOUND();
  if (!port || !flag) return kPortBadParameter;
  *flag = PortOf(port)->desc.writePort ? 1 : 0;
  return 0;
}
SPErr ReadFromLevel(PIChannelPort port, int32_t, const tCRect* rect,
                    const PixelMemoryDesc* destination) {
  TINTORA_PORT_BOUND();
  // Tested here because the rectangle is dereferenced just below; the port and destination are
  // passed on as they came.
  if (!rect) return kPortBadParameter;
  // Source and target are the same rectangle, which makes the scaled read a one-to-one copy.
  const PSScaling unscaled{*rect, *rect};
  return ReadScaledPixels(PortOf(port), rect, &unscaled, destination);
}
SPErr WriteToBase(PIChannelPort port, const tCRect* rect, const PixelMemoryDesc* source) {
  TINTORA_PORT_BOUND();
  return WritePixelsToBaseLevel(PortOf(port), rect, source);
}
SPErr ReadScaled(PIChannelPort port, const tCRect* rect, const PSScaling* scaling,
                 const PixelMemoryDesc* destination) {
  TINTORA_PORT_BOUND();
  return ReadScaledPixels(PortOf(port), rect, scaling, destination);
}
// Ignores the scaling: the answer is level 0, the rectangle as asked for and the port's bounds as
// the limit.
SPErr FindScaledSource(PIChannelPort port, const tCRect* rect, const PSScaling*, void*,
                       int32_t* level, tCRect* sourceRect, tCRect* limitRect) {
  TINTORA_PORT_BOUND();
  if (!port || !rect || !level || !sourceRect || !limitRect) return kPortBadParameter;
  *level = 0;
  *sourceRect = *rect;
  *limitRect = PortOf(port)->desc.bounds;
  return 0;
}
SPErr NewPort(PIChannelPort* port, const tCRect* rect, int32_t depth) {
  TINTORA_PORT_BOUND();
  if (!port || !rect) return kPortBadParameter;
  // The port is created through the bound filter, which is why this call cannot work before
  // SetUpPluginSuites.
  CPSChannelDesc* made = gBound->NewScratchChannel(*rect, depth);
  *port = made;
  if (made) return 0;
  // The reason for a missing channel is inferred from the depth: 8 or 16 is reported as a memory
  // shortage, and any other, such as 32, as a bad argument.
  return depth == 8 || depth == 16 ? kSPOutOfMemoryError : kPortBadParameter;
}
SPErr DisposePort(PIChannelPort* port) {
  TINTORA_PORT_BOUND();
  if (!port) return kPortBadParameter;
  // Clearing the filter's variable afterwards keeps it from holding on to a disposed port.
  DisposeCustomPort(PortOf(*port));
  *port = nullptr;
  return 0;
}
#undef TINTORA_PORT_BOUND

// The named operations go to the one CPSChannelPortSuite object and need no bound filter, unlike
// the port functions above.
SPErr SupportsOperation(const char* name, Boolean* supported) {
  // The suite object writes an int and the filter expects a Boolean, so the answer passes through
  // a local. The filter may leave out the result pointer.
  int flag = 0;
  const SPErr answer = CPSChannelPortSuite::Get().SupportsOperation(name, &flag);
  if (supported) *supported = flag ? 1 : 0;
  return answer;
}
SPErr ApplyOperation(const char* name, PIChannelPort input, PIChannelPort output,
                     PIChannelPort mask, void* parameters, const tCRect* rect) {
  return CPSChannelPortSuite::Get().ApplyOperation(name, PortOf(input), PortOf(output),
                                                   PortOf(mask), parameters, rect);
}
SPErr RegisterOperation(const char* name, PSChannelPortOperation proc, int32_t reference) {
  return CPSChannelPortSuite::Get().RegisterOperation(
      name, reinterpret_cast<CPSChannelPortSuite::OperationProc>(proc), reference);
}
SPErr RemoveOperation(const char* name, int32_t* reference) {
  return CPSChannelPortSuite::Get().RemoveOperation(name, reference);
}
// Answers an error, unlike the stubs returning 0, so a caller can tell that nothing was done.
SPErr NotImplemented(...) { return kNotImplemented; }

// The tables, filled once.
const SPBasicSuite kBroker = {nullptr, ReleaseSuite, IsEqual, AllocateBlock,
                              FreeBlock, ReallocateBlock, Undefined};
const PSBufferSuite1 kBufferSuite = {BufferNew, BufferDispose, BufferGetSize, BufferGetSpace};
// Entries are matched to slots by position, so their order must follow the structure's.
// HandleDispose fills two neighbouring slots.
const PSHandleSuite2 kHandleSuite = {HandleNew,     HandleDispose, HandleDispose,
                                     HandleSetLock, HandleGetSize, HandleSetSize,
                                     HandleRecoverSpace};
// Also filled by position. The casts only give a stub the type its slot requires; a stub returns 0
// and leaves the caller's output arguments unwritten, so a filter calling MakeFromCString gets no
// string.
const ASZStringSuite1 kZStringSuite = {
    reinterpret_cast<decltype(ASZStringSuite1::MakeFromUnicode)>(MakeNothing),
    reinterpret_cast<decltype(ASZStringSuite1::MakeFromCString)>(MakeNothing),
    reinterpret_cast<decltype(ASZStringSuite1::MakeFromPascalString)>(MakeNothing),
    reinterpret_cast<decltype(ASZStringSuite1::MakeRomanizationOfInteger)>(MakeNothing),
    reinterpret_cast<decltype(ASZStringSuite1::MakeRomanizationOfFixed)>(MakeNothing),
    reinterpret_cast<decltype(ASZStringSuite1::MakeRomanizationOfDouble)>(MakeNothing),
    GetEmpty,
    reinterpret_cast<decltype(ASZStringSuite1::Copy)>(MakeNothing),
    reinterpret_cast<decltype(ASZStringSuite1::Replace)>(MakeNothing),
    reinterpret_cast<decltype(ASZStringSuite1::TrimEllipsis)>(MakeNothing),
    reinterpret_cast<decltype(ASZStringSuite1::TrimSpaces)>(MakeNothing),
    reinterpret_cast<decltype(ASZStringSuite1::RemoveAccelerators)>(MakeNothing),
    AddRef,
    Release,
    reinterpret_cast<decltype(ASZStringSuite1::IsAllWhiteSpace)>(IsFalse),
    reinterpret_cast<decltype(ASZStringSuite1::IsEmpty)>(IsFalse),
    reinterpret_cast<decltype(ASZStringSuite1::WillReplace)>(IsFalse),
    LengthAsUnicode,
    AsUnicode,
    LengthAsC,
    reinterpret_cast<decltype(ASZStringSuite1::AsCString)>(MakeNothing),
    reinterpret_cast<decltype(ASZStringSuite1::LengthAsPascalString)>(ZeroLength),
    reinterpret_cast<decltype(ASZStringSuite1::AsPascalString)>(MakeNothing),
};
const ASZStringDictionarySuite1 kDictionarySuite = {
    reinterpret_cast<decltype(ASZStringDictionarySuite1::MakeDictionary)>(MakeNothing),
    reinterpret_cast<decltype(ASZStringDictionarySuite1::DisposeDictionary)>(MakeNothing),
    GetDictionaryString};

PSColorSpaceSuite1 MakeColourSpaceSuite() {
  PSColorSpaceSuite1 suite{MakeColour, DeleteColour, {}, ConvertToMonitorRGB, Zero};
  // Fills every slot of the array, so that a filter calling one does not jump through a null
  // pointer.
  for (auto& stub : suite.stubs) stub = Zero;
  return suite;
}
const PSColorSpaceSuite1 kColourSpaceSuite = MakeColourSpaceSuite();

PSExpressViewSuite MakeExpressViewSuite() {
  PSExpressViewSuite suite{};
  // The whole table consists of stubs: a filter can acquire this suite, but its calls have no
  // effect.
  for (auto& member : suite.members) member = Zero;
  return suite;
}
const PSExpressViewSuite kExpressViewSuite = MakeExpressViewSuite();

const PSChannelPortsSuite1 kChannelPortsSuite = {
    CountLevels,       GetDepth,          GetDataBounds,     GetWriteLimit,
    GetTilingGrid,     FindSourceForward, FindSourceBackward, CanRead,
    CanWrite,          ReadFromLevel,     WriteToBase,       ReadScaled,
    FindScaledSource,  NewPort,           DisposePort,       SupportsOperation,
    ApplyOperation,    RegisterOperation, RemoveOperation,   {NotImplemented, NotImplemented, NotImplemented}};

// The version is the highest one served under the name, and lower versions get the same table.
struct SServedSuite {
  const char* name;
  int32_t maxVersion;
  const void* table;
};

const SServedSuite kServed[] = {
    {kBufferSuiteName, 1, &kBufferSuite},
    {kChannelPortsSuiteName, 3, &kChannelPortsSuite},
    {kHandleSuiteName, 2, &kHandleSuite},
    {kZStringSuiteName, 1, &kZStringSuite},
    {kZStringDictionarySuiteName, 1, &kDictionarySuite},
    {kColorSpaceSuiteName, 1, &kColourSpaceSuite},
    {kExpressViewSuiteName, INT32_MAX, &kExpressViewSuite},
};

// The result is cleared first, so a failed lookup leaves null rather than an old pointer. For the
// channel ports, versions 1 to 3 all get the one table, while 4 matches no entry and ends in
// kSPSuiteNotFoundError.
SPErr AcquireSuite(const char* name, int32_t version, const void** suite) {
  if (!suite) return kSPBadParameterError;
  *suite = nullptr;
  for (const SServedSuite& served : kServed) {
    if (!IsEqual(name, served.name) || version > served.maxVersion) continue;
    *suite = served.table;
    return 0;
  }
  return kSPSuiteNotFoundError;
}

// The constant table leaves its first slot null because AcquireSuite is defined only after the
// list of suites it searches. This copy fills the slot and is the one filters receive.
SPBasicSuite gBroker = [] {
  SPBasicSuite broker = kBroker;
  broker.AcquireSuite = AcquireSuite;
  return broker;
}();

}  // namespace

// Keeps the pointer without owning it, so the filter must stay alive while ports are used through
// the suites. A later call replaces the binding for every suite at once, and null removes it.
void SetUpPluginSuites(CPSFilter* filter) { gBound = filter; }

SPBasicSuite* PluginSuiteBroker() { return &gBroker; }

// Reports the shared binding. The colour functions themselves do not test it and work without a
// filter.
bool IsColourSpaceSuiteBound() { return gBound != nullptr; }
