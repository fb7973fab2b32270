/*
 * Keeps a proxy canvas of fixed size, puts a copy of the caller's paper into its layer manager and
 * has its own renderer draw it whole, resampling the picture when the target has another size.
 * SetUp has to succeed before Render does any work.
 */
#include "canvas/PaperPreview.h"

#include "document/project/ProjectInfo.h"
#include "framework/base/Result.h"
#include "framework/imaging/Image.h"
#include "framework/imaging/Resampling.h"
#include "paint/CanvasInfo.h"

CPaperPreview::CPaperPreview() { m_canvas.SetProxy(1); }

CPaperPreview::~CPaperPreview() = default;

int CPaperPreview::SetUp() {
  if (const int result = m_renderer.SetUp()) return result;
  if (const int result = m_canvas.Init()) return result;
  CCanvasInfo paper;
  CProjectInfo description;
  description.width = kWidth;
  description.height = kHeight;
  description.canvasInfo = &paper;
  if (const int result = m_canvas.SetUpForSize(description)) return result;
  // Set as the last step, so a SetUp that failed on its first run leaves rendering refused.
  m_ready = 1;
  return 0;
}

int CPaperPreview::RenderPaper(const CCanvasInfo& paper, CImage* into) {
  if (!m_ready) return kResultBadParameter;
  // The exchange takes a pointer it could write through; the copy keeps the caller's const paper
  // unchanged.
  CCanvasInfo copy = paper;
  if (const int result = m_canvas.GetLayerManager()->ExchangeCanvasInfo(&copy, 1)) return result;
  return m_renderer.RenderRegion(into ? into : m_canvas.GetCompositeImage(), &m_canvas, 1, 1, -1,
                                 nullptr, 0);
}

// A target of the painting's size takes the paper straight away.
int CPaperPreview::Render(const CCanvasInfo& paper, CImage* target) {
  if (!target || !target->HasPixels()) return kResultBadParameter;
  if (target->GetWidth() == kWidth && target->GetHeight() == kHeight)
    return RenderPaper(paper, target);
  if (const int result = RenderPaper(paper, nullptr)) return result;
  CImage* picture = GetPicture();
  if (!picture || !picture->HasPixels()) return kResultBadParameter;
  return ResampleImage(target, picture, 1);
}
