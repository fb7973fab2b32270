#pragma once
#include <cstdint>
#include <vector>

#include "framework/base/Geometry.h"
#include "framework/base/WideString.h"

class CPSChannelDesc;
class CPSFilterImageBuffer;

// Whole-channel operations a filter asks the host to run on channel ports
// by name: the built-in ones, and those a filter registers.
class CPSChannelPortSuite {
 public:
  // Called with the input, output and mask ports, the parameters, the
  // rectangle and the reference value given at registration.
  typedef int32_t (*OperationProc)(CPSChannelDesc* input, CPSChannelDesc* output,
                                   CPSChannelDesc* mask, void* parameters, const tCRect* rect,
                                   int32_t reference);

  // 'Parm' for a null pointer; else 0 with the flag set when the name is a
  // built-in operation (any case) or a registered one (exactly).
  int32_t SupportsOperation(const char* name, int* supported) const;
  // Reads the input, runs the operation, blends it through the mask when
  // one is given and writes the output. A null rectangle is the document.
  int32_t ApplyOperation(const char* name, CPSChannelDesc* input, CPSChannelDesc* output,
                         CPSChannelDesc* mask, void* parameters, const tCRect* rect);
  int32_t RegisterOperation(const char* name, OperationProc proc, int32_t reference);
  int32_t RemoveOperation(const char* name, int32_t* reference);

  // The blur of a 16.16 radius over the buffer's active rectangle: 0; 6
  // without parameters; 5 when the blur cannot be made.
  static int OpGaussianBlur(CPSFilterImageBuffer& buffer, const void* parameters);
  // Every sample of the active rectangle set to the value: 0; 6 without.
  static int OpSetPixels(CPSFilterImageBuffer& buffer, const void* parameters);

  static CPSChannelPortSuite& Get();

 private:
  struct SOperation {
    tCString name;
    OperationProc proc;
    int32_t reference;
  };
  const SOperation* Registered(const tCString& name) const;

  std::vector<SOperation> m_operations;
};
