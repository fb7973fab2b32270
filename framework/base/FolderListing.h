#pragma once
#include "framework/base/Array.h"
#include "framework/base/WideString.h"

class tCBasePath;
class tCFRef;
class tCFolderRef;

// Folder listings and symbolic links, which stand in for shortcut files.

// Adds a new reference for each entry of the folder, in the order the
// system lists them (nothing is sorted): files to files, folders to
// folders; either list may be null, and its entries are then skipped. A
// symbolic link is followed: its target goes into the list of its kind,
// and a link that leads nowhere is skipped. The lists own what is added.
// 0; 16 when the folder cannot be listed; 5 when memory runs out (what was
// added before stays).
int ListFolder(const tCBasePath& folder, tCArray<tCFRef*>* files, tCArray<tCFolderRef*>* folders);

// 1 when the path is a symbolic link, else 0.
int IsShortcutFile(const tCString& path);

// Follows a symbolic link: a new reference to its target (every link on the
// way resolved) in *fileOut or, for a folder, in *folderOut; the other is
// null, and the caller owns the new one. 0; 1 when the path is no link or
// leads nowhere; 5 out of memory; 6 without both out-pointers.
int ResolveShortcut(const tCString& path, tCFRef** fileOut, tCFolderRef** folderOut);
