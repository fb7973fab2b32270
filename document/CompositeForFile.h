#pragma once

class CImage;
class CPaintingHost;

// The painting's composite as a file carries it. Where the paper lets the
// background through, the display's composite shows a checkerboard, which
// no file should hold: a picture with an alpha channel takes the
// transparent render there, any other the render over opaque paper. The
// host's composite then differs from the display's until RestoreComposite.
CImage* RenderCompositeForFile(CPaintingHost* host, bool keepsAlpha);

// Whether the paper lets the background through, so the file's composite
// is not the display's.
bool PaperShowsThrough(CPaintingHost* host);
