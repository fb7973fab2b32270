#pragma once
// A picture the stencil library lists, written where a run test puts it.
#include <filesystem>

#include "framework/base/File.h"
#include "framework/base/FileRef.h"
#include "framework/imaging/ImNav.h"
#include "framework/imaging/Image.h"
#include "framework/imaging/ImageExport.h"

// A solid 40 x 20 mask as a PNG file, its folders made: 0 or the failure.
inline int WriteStencilPicture(const std::filesystem::path& path) {
  std::filesystem::create_directories(path.parent_path());
  CImage8 picture(40, 20);
  CImNav8(&picture).Fill(255);
  tCString name;
  name.AssignNarrow(path.string().c_str());
  const tCFRef output(name);
  tCFile file;
  if (const int opened = file.Open(&output, kFileWrite)) return opened;
  const int saved = SaveImageToStream(&file, &picture, tCString(u"PNG"), ImageSaveOptions());
  file.Close();
  return saved;
}
