#pragma once
#include <gtest/gtest.h>

#include <string>

// A parameterised case named after its tool, with the spaces the test
// names may not hold made underscores.
struct SToolCaseName {
  template <typename Case>
  std::string operator()(const ::testing::TestParamInfo<Case>& info) const {
    std::string name = info.param.name;
    for (char& c : name)
      if (c == ' ') c = '_';
    return name;
  }
};
