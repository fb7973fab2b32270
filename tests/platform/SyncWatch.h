#pragma once
#include <sys/types.h>

#include <string>
#include <vector>

// While it lives, every fsync of the process is noted with the file it
// reaches, the path and the size that file has at that moment, and then
// done as usual: a test sees what reached the disk and under which name.
class CSyncWatch {
 public:
  struct SSynced {
    std::string path;
    ino_t inode;
    off_t size;
  };

  CSyncWatch();
  ~CSyncWatch();
  CSyncWatch(const CSyncWatch&) = delete;
  CSyncWatch& operator=(const CSyncWatch&) = delete;

  // In the order they were synced.
  std::vector<SSynced> Synced() const;
  // What a crash could lose of the file now at the path: empty when its
  // whole content was synced while it had another name, and its folder
  // after that; else what is missing.
  std::string PlacementFault(const std::string& path) const;
};
