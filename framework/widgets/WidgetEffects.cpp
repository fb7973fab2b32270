/*
 * Manages the effects a widget owns, in three groups of slots: under, content and over. Setting an
 * effect stores it, ties it to the widget and runs its Update, after which UpdateEffectMargins
 * widens the drawn area to hold the effects' rectangles. Changes of an area are passed through the
 * effects and down the child widgets. The last methods keep two regions, opaque and see-through,
 * in step with each other.
 */
#include <algorithm>

#include "framework/base/Result.h"
#include "framework/imaging/RectHelpers.h"
#include "framework/widgets/Widget.h"
#include "framework/widgets/WidgetEffect.h"

namespace {

bool IsSlot(int index) { return index >= 0 && index < kEffectSlots; }

// The smallest rectangle holding both; an empty one gives way to the other.
tCRect Union(const tCRect& a, const tCRect& b) {
  // An empty rectangle must not take part in the min and max: {0, 0, 0, 0} would stretch {50, 50,
  // 80, 80} to {0, 0, 80, 80}.
  if (RectIsEmptyOrInverted(a)) return b;
  if (RectIsEmptyOrInverted(b)) return a;
  return {std::min(a.left, b.left), std::min(a.top, b.top), std::max(a.right, b.right),
          std::max(a.bottom, b.bottom)};
}

}  // namespace

int CWidget::SetEffectAt(int group, CWidgetEffectBase* effect, int index, int present) {
  // A bad index is refused before the effect is stored, so the caller still owns it. From here on
  // the widget does.
  if (!IsSlot(index)) return kResultBadParameter;
  CWidgetEffectBase*& slot = m_effects[group][index];
  // Setting the effect already in the slot applies it again instead of deleting it.
  if (slot != effect) delete slot;
  slot = effect;
  if (!effect) {
    UpdateEffectMargins();
    InvalidateDrawnArea(present);
    return 0;
  }
  // Group and widget come before ApplyEffect, because an effect's Update asks its widget for the
  // frame.
  effect->SetGroup(group);
  effect->SetWidget(this);
  // ApplyEffect returns early on failure, so margins and repaint are repeated below. The effect
  // stays in its slot even then.
  const int result = ApplyEffect(effect, 0);
  UpdateEffectMargins();
  InvalidateDrawnArea(present);
  return result;
}

int CWidget::SetUnderEffect(CWidgetEffectBase* effect, int index, int present) {
  return SetEffectAt(kEffectGroupUnder, effect, index, present);
}

int CWidget::SetContentEffect(CWidgetEffectBase* effect, int index, int present) {
  return SetEffectAt(kEffectGroupContent, effect, index, present);
}

int CWidget::SetOverEffect(CWidgetEffectBase* effect, int index, int present) {
  return SetEffectAt(kEffectGroupOver, effect, index, present);
}

int CWidget::ApplyEffect(CWidgetEffectBase* effect, int present) {
  // Update may move or shrink the effect, so the area drawn so far is invalidated first and the
  // new one afterwards. A null effect only repaints.
  InvalidateDrawnArea(0);
  const int result = effect ? effect->Update() : 0;
  if (result) return result;
  UpdateEffectMargins();
  InvalidateDrawnArea(present);
  return 0;
}

// Goes slot by slot across the groups and stops at the first failure, leaving the later effects as
// they were.
int CWidget::ReapplyEffects() {
  for (int i = 0; i < kEffectSlots; ++i)
    for (auto& group : m_effects)
      if (group[i])
        if (const int result = ApplyEffect(group[i], 0)) return result;
  return 0;
}

CWidgetEffectBase* CWidget::GetEffectAt(int group, int index) const {
  return IsSlot(index) ? m_effects[group][index] : nullptr;
}

CWidgetEffectBase* CWidget::GetUnderEffect(int index) const {
  return GetEffectAt(kEffectGroupUnder, index);
}

CWidgetEffectBase* CWidget::GetContentEffect(int index) const {
  return GetEffectAt(kEffectGroupContent, index);
}

CWidgetEffectBase* CWidget::GetOverEffect(int index) const {
  return GetEffectAt(kEffectGroupOver, index);
}

void CWidget::RemoveEffectAt(int group, int index) {
  if (!IsSlot(index)) return;
  // Cleared first: the effect's destructor may look at the widget.
  CWidgetEffectBase* effect = m_effects[group][index];
  m_effects[group][index] = nullptr;
  delete effect;
}

void CWidget::RemoveUnderEffect(int index) { RemoveEffectAt(kEffectGroupUnder, index); }
void CWidget::RemoveContentEffect(int index) { RemoveEffectAt(kEffectGroupContent, index); }
void CWidget::RemoveOverEffect(int index) { RemoveEffectAt(kEffectGroupOver, index); }

void CWidget::RemoveAllEffects() {
  for (int group = kEffectGroupUnder; group <= kEffectGroupOver; ++group)
    for (int i = 0; i < kEffectSlots; ++i) RemoveEffectAt(group, i);
}

// Clears the slots without deleting. The pointer is only compared, so this also works for an
// effect that is being destroyed.
void CWidget::ForgetEffect(const CWidgetEffectBase* effect) {
  for (auto& group : m_effects)
    for (CWidgetEffectBase*& slot : group)
      if (slot == effect) slot = nullptr;
  UpdateEffectMargins();
}

int CWidget::HasEffects() const {
  for (const auto& group : m_effects)
    for (const CWidgetEffectBase* effect : group)
      if (effect) return 1;
  return 0;
}

// Moves the pointers out without deleting them: whoever holds the result has to put them back or
// delete them.
SEffectSlots CWidget::TakeEffects() {
  SEffectSlots taken;
  for (int group = 0; group < kEffectGroups; ++group)
    for (int i = 0; i < kEffectSlots; ++i) {
      taken.slot[group][i] = m_effects[group][i];
      m_effects[group][i] = nullptr;
    }
  UpdateEffectMargins();
  return taken;
}

// Empty entries leave the widget's slot alone. A filled one overwrites it without deleting, so
// that slot should be empty, as TakeEffects leaves it.
void CWidget::PutBackEffects(const SEffectSlots& effects) {
  for (int group = 0; group < kEffectGroups; ++group)
    for (int i = 0; i < kEffectSlots; ++i)
      if (effects.slot[group][i]) m_effects[group][i] = effects.slot[group][i];
  UpdateEffectMargins();
}

// The widget's own effects win over those of its ancestors; null once the topmost widget has no
// match either.
CWidgetEffectBase* CWidget::FindEffect(int32_t typeCode) {
  for (const auto& group : m_effects)
    for (CWidgetEffectBase* effect : group)
      if (effect && effect->GetTypeCode() == typeCode) return effect;
  return m_parent ? m_parent->FindEffect(typeCode) : nullptr;
}

void CWidget::UpdateEffectMargins() {
  tCRect extent;
  for (int i = 0; i < kEffectSlots; ++i)
    for (const auto& group : m_effects)
      if (group[i]) extent = Union(extent, group[i]->GetRect());
  // Effect rectangles are relative to the widget, the frame is not. With the top left at (100,
  // 100), a shadow at {-2, -2, 118, 68} becomes {98, 98, 218, 168}.
  m_drawnArea = RectIsEmptyOrInverted(extent) ? m_frame : Union(m_frame, extent + GetTopLeft());
}

// A hidden widget, or one without a parent, ends the walk for its whole subtree. The under and
// content effects hear of the change before the children, the over effects after them; the first
// failure stops everything.
int CWidget::NotifyAreaChanged(CWidget* widget, const tCRect& rect) {
  if (!m_parent || !m_visible) return 0;
  for (int i = 0; i < kEffectSlots; ++i)
    for (const int group : {kEffectGroupUnder, kEffectGroupContent})
      if (CWidgetEffectBase* effect = m_effects[group][i])
        if (const int result = effect->OnAreaChanged(widget, rect)) return result;
  // Children expect the rectangle relative to this widget, while its own effects get it unshifted.
  const tCRect inOwn = rect - GetTopLeft();
  for (int i = 0; i < m_children.GetCount(); ++i)
    if (const int result = m_children[i]->NotifyAreaChanged(widget, inOwn)) return result;
  for (CWidgetEffectBase* effect : m_effects[kEffectGroupOver])
    if (effect)
      if (const int result = effect->OnAreaChanged(widget, rect)) return result;
  return 0;
}

int CWidget::AddOpaqueArea(const tCRect& rect) {
  // With the first opaque area the see-through region starts as the whole drawn area, and each
  // opaque rectangle is then cut from it. For {0, 0, 100, 50}, an opaque {0, 0, 60, 50} leaves
  // {60, 0, 100, 50}.
  if (!m_opaqueAreas.GetRectList().GetCount())
    if (const int result = m_seeThroughAreas.AddRect(OwnDrawnArea())) return result;
  if (const int result = m_opaqueAreas.AddRect(rect)) return result;
  return m_seeThroughAreas.SubtractRect(rect);
}

int CWidget::RemoveOpaqueArea(const tCRect& rect) {
  if (const int result = m_opaqueAreas.SubtractRect(rect)) return result;
  return m_seeThroughAreas.AddRect(rect);
}

// Both regions go together; the empty opaque list makes the next AddOpaqueArea start from the full
// drawn area again.
void CWidget::ClearOpaqueAreas() {
  m_opaqueAreas.Clear();
  m_seeThroughAreas.Clear();
}
