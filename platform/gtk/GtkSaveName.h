#pragma once
#include <string>

// The name box of GTK's save dialog holds text, so a file name that is not
// UTF-8 is shown there in a readable form, with replacement characters (and
// GIO's " (invalid encoding)" for a file picked from the list), and the
// dialog answers with a path of that text. These put the name on disk back.

namespace platform::gtk {

// The text the name box starts with for a proposed path: its last part as
// the user may read it.
std::string ShownSaveName(const std::string& path);

// The path on disk that the dialog's answer stands for: the proposed path
// when the answer is its shown name in its folder; else the answer when
// something has that name; else the one file of the folder that GIO shows
// under the answer's name; else the answer itself.
std::string SavePathOnDisk(const std::string& answer, const std::string& proposed);

}  // namespace platform::gtk
