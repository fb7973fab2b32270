#pragma once
#include <stdlib.h>

#include <filesystem>
#include <string>
#include <utility>
#include <vector>

#include "framework/base/AppResources.h"
#include "framework/base/MemFile.h"
#include "framework/base/StringFileWriter.h"
#include "fuzz/FuzzFolder.h"

// A home of the run's own with the folder names of the content kinds, for
// the package readers and the installer: the application-data folder below
// it is where installations may write.
class tCFuzzPackageHome {
 public:
  tCFuzzPackageHome() {
    setenv("HOME", (m_folder.Path() + "/home").c_str(), 1);
    setenv("XDG_DATA_HOME", (m_folder.Path() + "/home/.local/share").c_str(), 1);
    setenv("XDG_CONFIG_HOME", (m_folder.Path() + "/home/.config").c_str(), 1);
    setenv("TINTORA_HOME", (m_folder.Path() + "/program").c_str(), 1);
    const std::vector<std::pair<int, std::u16string>> names = {
        {200, u"Tintora 3"}, {220, u"Pickers"},  {221, u"Canvases"}, {223, u"Grains"},
        {225, u"Paintings"}, {226, u"Sizes"},    {227, u"Swatches"}, {231, u"Stencils"},
        {233, u"Stickers"},  {234, u"Presets"},  {288, u"Packages"}, {293, u"Scripts"}};
    tCMemFile file;
    tCStringFileWriter writer(&file);
    for (const auto& [id, text] : names) writer.WriteEntry(id, u"", text.c_str());
    file.SetPosition(0);
    m_resources.GetStringTable().Load(&file, 1);
    SetAppResources(&m_resources);
  }

  const tCFuzzFolder& Folder() const { return m_folder; }
  std::string ApplicationData() const { return m_folder.Path() + "/home/.local/share/"; }

 private:
  tCFuzzFolder m_folder;
  tCAppResources m_resources;
};
