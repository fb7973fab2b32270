#pragma once
#include <cstdint>

class tCBasePath;

// The folders of every kind of content (a content-kind code, 0xFF004101 to
// 0xFF004119): the user's folder, where the program writes, the built-in
// folder beside the program, which it only reads, and the folder a file
// chooser starts in. Folder names come from the immutable strings; one
// that is unset never becomes a folder (22). Each answers 0, 6 for a null
// path or a kind without that folder, 24 when a user folder cannot be told
// or made, or the path operation's code.

// <application data>/Brackwel Works/<product>/, made when missing.
int GetApplicationDataFolder(tCBasePath* path);
// Made when missing while create is set.
int GetUserContentFolder(uint32_t kind, tCBasePath* path, int create);
// Never made, whatever create says: the installation may be read-only, and
// a missing built-in folder is simply empty. The kinds whose built-in
// folder is their user folder take that one, made as asked.
int GetBuiltInContentFolder(uint32_t kind, tCBasePath* path, int create);
int GetDefaultFolderForKind(uint32_t kind, tCBasePath* folder);
// Opens the kind's user folder (made first) in the desktop's file browser;
// a failure is reported to the user. 0.
int ShowContentFolder(uint32_t kind);
