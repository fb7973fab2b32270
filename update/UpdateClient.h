#pragma once
#include <cstdint>

#include "framework/app/TickDemand.h"
#include "framework/base/CmdTarget.h"
#include "update/TNUTransferManager.h"
#include "update/UpdateMessages.h"

// The update side as the backbone holds it: the one transfer manager, the
// transfer-tick flag and the messages that become manager calls. The
// backbone owns one, ends its initialisation with InitNetwork, calls Tick
// on every application tick and offers it each message before passing an
// unhandled set message on to the interface target.
class CUpdateClient : public tCCmdTarget {
 public:
  CUpdateClient() = default;
  ~CUpdateClient() override = default;

  int InitNetwork() { return m_manager.InitNetwork(); }
  // Nothing while a query runs; otherwise the ticks start and the query
  // goes out. Without an update server set, the news pane is told that it
  // cannot be reached.
  int CheckForUpdates();
  int StartTransferTicks();
  // The manager's tick, once the ticks have started (they never stop).
  int Tick();

  // kMessageCheckForUpdates, kMessageCancelUpdateQuery,
  // kMessageFinishTransfer, kMessageStartTransferTicks and
  // kMessageRunCommandScript: 2 when taken, or the call's failure; 0 for
  // every other message.
  int OnMessage(uint32_t code, tCCmdTarget* sender, int64_t payload, int set) override;

  CTNUTransferManager& GetManager() { return m_manager; }
  int IsTicking() const { return m_ticking; }
  // Whether the ticks have a query or a session to poll.
  bool IsTransferring() const {
    return m_ticking &&
           (m_manager.GetSession() || m_manager.GetState() == CTNUTransferManager::kQuerying);
  }

 private:
  CTNUTransferManager m_manager;
  int m_ticking = 0;
};
