#pragma once
#include <memory>
#include <string>
#include <string_view>
#include <vector>

// A file that outside text names (a script's path) resolved beneath one of a
// few root folders, and the file operations on it, none of which can leave
// that root: no "..", no symbolic link and no absolute path outside the
// roots reaches another file.
//
// A relative path is taken under the first root; an absolute one must lie
// under one of them; a path written with a drive letter or backslashes is
// reduced to its last component under the first root. Every open goes
// through the root's descriptor with the kernel confining the walk beneath
// it (or, where the kernel lacks that, component by component without
// following links).

namespace platform {

enum class ConfinedOutcome {
  kDone,
  kMissing,       // no such file beneath the root
  kTargetExists,  // and was left as it was
  kOutside,       // the path leads outside every root: refused
  kFailed,        // any other refusal of the system
};

class ConfinedPath {
 public:
  // Roots are folder paths; those that cannot be opened are left out.
  static ConfinedPath Resolve(std::u16string_view text, const std::vector<std::u16string>& roots);

  // Outside means the text itself was refused; a link that leads out shows
  // only when an operation walks it (kOutside then).
  bool IsOutside() const { return !m_root; }
  // The path beneath its root, components joined by '/'; empty for the root.
  const std::string& GetRelative() const { return m_relative; }

  // kDone when a file or folder is there.
  ConfinedOutcome Exists() const;
  // A file or a link itself; a folder is refused.
  ConfinedOutcome Delete() const;
  // Never replaces the target, also one that appears meanwhile.
  ConfinedOutcome MoveTo(const ConfinedPath& target) const;
  ConfinedOutcome CopyTo(const ConfinedPath& target) const;
  // A descriptor of the file opened beneath its root with the open flags
  // (O_CREAT creates it with mode 0666 less the mask), or -1 with errno set
  // (EXDEV when the walk would leave the root). The caller closes it.
  int Open(int flags) const;

 private:
  struct Root;
  // The folder that holds the last component, and that component.
  int OpenParent(std::string* name) const;

  std::shared_ptr<Root> m_root;
  std::string m_relative;
};

}  // namespace platform
