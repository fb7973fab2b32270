#pragma once

class tCStream;

// Whether the stream at its position starts with the resource package
// signature, the position kept. Packages are not read yet: none is one.
inline int IsPackageFile(tCStream*) { return 0; }
