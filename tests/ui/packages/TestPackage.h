#pragma once
#include <string>
#include <utility>
#include <vector>

// A package made by our writer from files written beside it: stickers in
// groups, a preview of the size the panes show, texts. Each group is
// {name, {file name, content}}. 0 or the writer's failure.
struct STestPackage {
  std::string name = "Garden Stickers";
  std::string author = "Ada Brush";
  std::string description = "Leaves, petals and a snail, for painting gardens.";
  bool withPreview = true;
  std::vector<std::pair<std::string, std::vector<std::pair<std::string, std::string>>>> groups;
};

// The fixture of three groups and seven files.
STestPackage GardenPackage();

// Writes the package's files below sources and the package at path.
int WriteTestPackage(const STestPackage& package, const std::string& sources,
                     const std::string& path);
