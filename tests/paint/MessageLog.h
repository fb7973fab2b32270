#pragma once
#include <cstdint>
#include <functional>
#include <vector>

#include "framework/base/CmdTarget.h"

// Stands in for the backbone or the backdrop: keeps every message, with
// the int a "make current" payload points at, and answers queries through
// an optional handler.
class MessageLog : public tCCmdTarget {
 public:
  enum class Role { kBackbone, kBackdrop };
  struct Message {
    uint32_t code;
    int64_t value;
    bool operator==(const Message&) const = default;
  };

  explicit MessageLog(Role role) : m_role(role) {
    if (role == Role::kBackbone) SetBackboneTarget(this);
    if (role == Role::kBackdrop) SetBackdropTarget(this);
  }
  ~MessageLog() override {
    if (m_role == Role::kBackbone) SetBackboneTarget(nullptr);
    if (m_role == Role::kBackdrop) SetBackdropTarget(nullptr);
  }

  int OnMessage(uint32_t code, tCCmdTarget* sender, int64_t payload, int set) override {
    const bool pointsAtIndex = code == 0xFF001004u && payload != 0;
    messages.push_back({code, pointsAtIndex ? *PointerOf<int32_t>(payload) : payload});
    return answer ? answer(code, sender, payload, set) : 0;
  }

  int Count(uint32_t code) const {
    int count = 0;
    for (const Message& message : messages) count += message.code == code ? 1 : 0;
    return count;
  }

  std::vector<Message> messages;
  std::function<int(uint32_t, tCCmdTarget*, int64_t, int)> answer;

 private:
  Role m_role;
};
