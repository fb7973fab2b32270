/*
 * Registers itself as the backbone target while it lives and records the code, payload and set
 * flag of each message, leaving out the sender and answering 0.
 */
#pragma once
#include <cstdint>
#include <vector>

#include "framework/base/CmdTarget.h"

// Stands in for the backbone: remembers every message it is sent.
class RecordingBackbone : public tCCmdTarget {
 public:
  struct Message {
    uint32_t code;
    int64_t payload;
    int set;
    bool operator==(const Message&) const = default;
  };

  RecordingBackbone() { SetBackboneTarget(this); }
  ~RecordingBackbone() override { SetBackboneTarget(nullptr); }

  int OnMessage(uint32_t code, tCCmdTarget*, int64_t payload, int set) override {
    messages.push_back({code, payload, set});
    return 0;
  }

  std::vector<Message> messages;
};
