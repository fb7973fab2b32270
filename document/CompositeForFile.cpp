/*
 * Picks the render a file gets by whether the paper shows through and whether the format keeps
 * alpha.
 */
#include "document/CompositeForFile.h"

#include "document/PaintingHost.h"
#include "paint/layers/LayerManager.h"

CImage* RenderCompositeForFile(CPaintingHost* host, bool keepsAlpha) {
  if (!PaperShowsThrough(host)) return host->RenderComposite(0);
  if (keepsAlpha) return host->RenderComposite(1);
  CLayerManager* layers = host->GetLayerManager();
  const float paper = layers->GetOpacity();
  // Opaque for this one render only. layers is not null here, as PaperShowsThrough is false
  // without a manager.
  layers->SetOpacity(1.0f);
  CImage* composite = host->RenderComposite(0);
  layers->SetOpacity(paper);
  return composite;
}

bool PaperShowsThrough(CPaintingHost* host) {
  const CLayerManager* layers = host->GetLayerManager();
  return layers && layers->GetOpacity() != 1.0f;
}
