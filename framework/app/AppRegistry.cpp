/*
 * Reads and writes single text and number values under the machine or user root of the platform's
 * registry store. The public methods only choose the root; ReadString, ReadNumber and Write do the
 * work, with Text and Number wrapping the value to be written. A read checks the stored type and
 * changes the output only on success, and each failure comes back as kResultPreferenceFailed.
 */
#include "framework/app/AppWin.h"
#include "framework/base/Result.h"
#include "platform/RegistryStore.h"

namespace {

using platform::RegistryRoot;
using platform::RegistryValue;

// A value that is missing, of another type or empty gives the same failure, and out is then left
// alone, so a caller may put its default there first.
int ReadString(RegistryRoot root, const tCString& key, const tCString& name, tCString& out) {
  RegistryValue value;
  if (!platform::ReadRegistryValue(root, key.View(), name.View(), value) ||
      value.type != platform::kRegistryText || value.text.empty())
    return kResultPreferenceFailed;
  out.Assign(value.text.data(), static_cast<int>(value.text.size()));
  return kResultSuccess;
}

int ReadNumber(RegistryRoot root, const tCString& key, const tCString& name, int& out) {
  RegistryValue value;
  if (!platform::ReadRegistryValue(root, key.View(), name.View(), value) ||
      value.type != platform::kRegistryNumber)
    return kResultPreferenceFailed;
  // The store holds unsigned 32-bit numbers, so large ones come out negative: 4294967295 is read
  // as -1.
  out = static_cast<int>(value.number);
  return kResultSuccess;
}

int Write(RegistryRoot root, const tCString& key, const tCString& name,
          const RegistryValue& value) {
  return platform::WriteRegistryValue(root, key.View(), name.View(), value)
             ? kResultSuccess
             : kResultPreferenceFailed;
}

// Sets no type, so the value is written with the type a new RegistryValue starts with.
RegistryValue Text(const tCString& text) {
  RegistryValue value;
  value.text = text.View();
  return value;
}

// A negative number wraps to unsigned, -1 being stored as 4294967295; ReadNumber's cast turns it
// back.
RegistryValue Number(int number) {
  RegistryValue value;
  value.type = platform::kRegistryNumber;
  value.number = static_cast<uint32_t>(number);
  return value;
}

}  // namespace

int CAppWin::ReadMachineString(const tCString& key, const tCString& name, tCString& out) {
  return ReadString(RegistryRoot::kMachine, key, name, out);
}
int CAppWin::ReadUserString(const tCString& key, const tCString& name, tCString& out) {
  return ReadString(RegistryRoot::kUser, key, name, out);
}
int CAppWin::ReadMachineDword(const tCString& key, const tCString& name, int& out) {
  return ReadNumber(RegistryRoot::kMachine, key, name, out);
}
int CAppWin::ReadUserDword(const tCString& key, const tCString& name, int& out) {
  return ReadNumber(RegistryRoot::kUser, key, name, out);
}
int CAppWin::WriteMachineString(const tCString& key, const tCString& name,
                                const tCString& value) {
  return Write(RegistryRoot::kMachine, key, name, Text(value));
}
int CAppWin::WriteUserString(const tCString& key, const tCString& name, const tCString& value) {
  return Write(RegistryRoot::kUser, key, name, Text(value));
}
int CAppWin::WriteMachineDword(const tCString& key, const tCString& name, int value) {
  return Write(RegistryRoot::kMachine, key, name, Number(value));
}
int CAppWin::WriteUserDword(const tCString& key, const tCString& name, int value) {
  return Write(RegistryRoot::kUser, key, name, Number(value));
}
