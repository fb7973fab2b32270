#pragma once
#include <memory>

#include "canvas/Canvas.h"
#include "canvas/Renderer.h"

class CImage;
struct CCanvasInfo;

// The picture of a paper as the canvas pane shows it: a small painting of
// its own, laid with the paper's colour, grain, depth and light by a
// renderer of its own and scaled into the target. Nothing of it reaches
// the painting or the program's renderer.
class CPaperPreview {
 public:
  static constexpr int kWidth = 120;
  static constexpr int kHeight = 82;

  CPaperPreview();
  ~CPaperPreview();
  CPaperPreview(const CPaperPreview&) = delete;
  CPaperPreview& operator=(const CPaperPreview&) = delete;

  // The painting and the renderer: 0, or the failing step's code.
  int SetUp();
  // The paper scaled into the target: 0, 6 before SetUp or for a null or
  // empty target, or the renderer's code.
  int Render(const CCanvasInfo& paper, CImage* target);
  CImage* GetPicture() const { return m_canvas.GetCompositeImage(); }

 private:
  // The paper at the painting's size into the image (null: the painting's
  // own picture).
  int RenderPaper(const CCanvasInfo& paper, CImage* into);

  CCanvas m_canvas;
  CTN3Renderer m_renderer;
  int m_ready = 0;
};
