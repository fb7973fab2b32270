#pragma once

class CLayer;
struct SLayerPreviewRequest;

// Brings the layer's preview up to date (see CLayer::UpdatePreviewImage)
// into the request's widget's image and announces the change to the
// widget. 0 also without a widget.
int UpdateLayerPreviewWidget(CLayer& layer, const SLayerPreviewRequest& request, float shownWidth,
                             float shownHeight);
