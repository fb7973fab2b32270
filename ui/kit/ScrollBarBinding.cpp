/*
 * Makes a scroll bar for widgets that already exist and hands it over only once it is bound.
 */
#include <new>

#include "framework/base/CmdTarget.h"
#include "ui/kit/ControlList.h"
#include "ui/kit/ScrollBar.h"

std::unique_ptr<CTN3ScrollBar> BindScrollBar(CWidget* track, tCCmdTarget* owner, CWidget* view,
                                             CWidget* content, int id) {
  CTN3ScrollBarConstruction construction;
  construction.view = view;
  construction.content = content;
  auto bar = std::unique_ptr<CTN3ScrollBar>(new (std::nothrow) CTN3ScrollBar());
  // A non-zero result from Create is a failure; returning here lets the unique_ptr destroy the
  // unbound bar.
  if (!bar || bar->Create(track, owner, PayloadOf(&construction), id)) return nullptr;
  CTN3ControlList::LetEventsThrough(track);
  return bar;
}
