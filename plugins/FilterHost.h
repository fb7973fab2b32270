#pragma once
#include <memory>
#include <vector>

#include "plugins/PIFilter.h"
#include "plugins/PSChannelDesc.h"

class CPSFilter;

// What a running filter sees of the host, kept process-wide because one
// filter runs at a time: the published record, its big-document record and
// document description, the layer records and merged channels behind the
// description, the selection channel, the error text the record points at,
// the platform data and the filter now running.
struct SFilterHost {
  FilterRecord record{};
  BigDocumentStruct bigDocument{};
  ReadImageDocumentDesc documentInfo{};
  Str255 errorString{};
  // The first word holds the main window.
  intptr_t platformData[4]{};
  std::vector<std::unique_ptr<SPSLayerDesc>> layers;
  SMergedChannels merged;
  CPSChannelDesc selection;
  CPSFilter* current = nullptr;

  static SFilterHost& Get();
};
