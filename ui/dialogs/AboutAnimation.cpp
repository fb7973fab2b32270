// The about box's movement: the credits rest, scroll out at one pixel a
// step until gone, come in again from below and rest at the top; the
// pictures rest and then cross-fade in steps of a fiftieth.
#include <algorithm>

#include "framework/app/AppBase.h"
#include "framework/app/TickDemand.h"
#include "framework/app/Timer.h"
#include "framework/widgets/ImWidget.h"
#include "framework/widgets/TxWidget.h"
#include "ui/dialogs/About.h"
#include "ui/kit/ModalPointerLoop.h"

// The box is always moving something: each tick asks for the next.
int CTN3About::OnContentTick(intptr_t data, CWidget*) {
  reinterpret_cast<CTN3About*>(data)->Tick();
  TickDemand().RequestTick();
  return 0;
}

void CTN3About::Tick() {
  const bool creditsMoved = TickCredits();
  const bool picturesMoved = TickPictures();
  if ((creditsMoved || picturesMoved) && m_content) m_content->Present();
}

bool CTN3About::TickCredits() {
  if (!m_creditsTimer || !m_credits || !m_credits->GetParent()) return false;
  const uint32_t elapsed = m_creditsTimer->GetElapsedMilliseconds();
  if (m_scrollState == kResting) {
    if (elapsed > kRestMilliseconds) {
      m_scrollState = kScrollingOut;
      m_creditsTimer->Start();
    }
    return false;
  }
  if (elapsed <= kScrollStepMilliseconds) return false;
  const tCRect& frame = m_credits->GetFrame();
  int y = frame.top - 1;
  if (m_scrollState == kScrollingOut && y + m_credits->GetHeight() <= 0) {
    y = m_credits->GetParent()->GetHeight();
    m_scrollState = kScrollingIn;
  } else if (m_scrollState == kScrollingIn && y <= 0) {
    m_scrollState = kResting;
  }
  m_credits->SetPosition(static_cast<float>(frame.left), static_cast<float>(y), 0);
  m_creditsTimer->Start();
  return true;
}

// During a fade the timer is not started again between steps: once the
// step's time has passed, every tick adds a step.
bool CTN3About::TickPictures() {
  if (!m_pictureTimer || !m_picture || !m_hasRandom) return false;
  const uint32_t elapsed = m_pictureTimer->GetElapsedMilliseconds();
  if (!m_fading) {
    if (elapsed > kRestMilliseconds) {
      const int target = DrawPicture();
      if (target != m_currentPicture) {
        m_targetPicture = target;
        m_fading = 1;
        m_pictureTimer->Start();
        m_fraction = 0.0f;
      }
    }
    return false;
  }
  if (elapsed <= kFadeStepMilliseconds) return false;
  m_fraction += kFadeStep;
  if (m_fraction > 1.0f) {
    m_fading = 0;
    m_fraction = 0.0f;
    m_currentPicture = m_targetPicture;
    m_pictureTimer->Start();
    return false;
  }
  m_picture->BlendImages(m_currentPicture, m_targetPicture, m_fraction, 0, 0);
  return true;
}

bool CTN3About::MoveCredits(int dy) {
  if (!m_credits || !m_credits->GetParent()) return false;
  const int lowest = std::min(0, m_credits->GetParent()->GetHeight() - m_credits->GetHeight());
  const tCRect& frame = m_credits->GetFrame();
  const int y = std::clamp(frame.top + dy, lowest, 0);
  if (y == frame.top) return false;
  m_credits->SetPosition(static_cast<float>(frame.left), static_cast<float>(y), 1);
  return true;
}

void CTN3About::EndCreditsDrag(bool moved) {
  m_scrollState = moved ? kScrollingOut : kResting;
  if (m_creditsTimer) m_creditsTimer->Start();
}

namespace {

struct SCreditsDrag {
  CTN3About* about = nullptr;
  tCPoint last;
  bool moved = false;
};

tCPoint Pointer() {
  tCPoint point;
  if (CAppBase* app = GetApp()) app->GetCursorPos(point);
  return point;
}

int CreditsDragStep(intptr_t data, CWidget*) {
  auto& drag = *reinterpret_cast<SCreditsDrag*>(data);
  const tCPoint now = Pointer();
  if (now.y != drag.last.y && drag.about->MoveCredits(now.y - drag.last.y)) drag.moved = true;
  drag.last = now;
  return 0;
}

}  // namespace

int CTN3About::DragCredits() {
  if (!m_credits) return 0;
  SCreditsDrag drag;
  drag.about = this;
  drag.last = Pointer();
  CModalPointerLoop::Run(m_credits, CModalPointerLoop::kLeftButton, CreditsDragStep,
                         reinterpret_cast<intptr_t>(&drag));
  EndCreditsDrag(drag.moved);
  return 2;
}
