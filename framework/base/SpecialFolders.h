#pragma once

class tCBasePath;

// The user's folders. Each sets the path object (through its SetPath) and
// answers 0, or 24 with the object unchanged when the folder cannot be told.
int GetDocumentsFolder(tCBasePath& path);
int GetUserAppDataFolder(tCBasePath& path);
// Made when missing; 24 also when it cannot be made.
int GetPicturesFolder(tCBasePath& path);
// Where temporary files go.
int GetTemporaryFolder(tCBasePath& path);
