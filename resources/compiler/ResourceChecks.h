#pragma once
#include <string>

struct tCResourceSource;

// What holds only over all the records of a file: every child a widget
// lists is a record of that name with that type, a type the widget factory
// makes; no hierarchy contains itself; every image or list a record names
// is there; a layout (a widget no widget lists) has an id no other widget
// record of its type has, and its widgets have ids of their own, while
// widgets of different layouts may share one; a text edit control (a mask
// widget framing the edit field 130502) is 24 or 30 pixels high. 0, or 20
// with the error naming the source and line.
int CheckResourceReferences(const tCResourceSource& parsed, std::string& error);
