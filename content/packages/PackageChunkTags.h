#pragma once

// The chunk tags of a package file, of its group payloads and of their
// entry payloads. An install record shares the package's tags and adds one
// chunk kRecordLine per line.
enum PackageChunkTag {
  kTagSignature = 0,
  kTagFormat = 1,
  kTagName = 2,
  kTagAuthor = 3,
  kTagDescription = 4,
  kTagPreview = 5,
  kTagGroup = 6,
  kTagIdentifier = 7,
};

enum PackageGroupChunkTag { kTagGroupKind = 0, kTagGroupName = 1, kTagGroupValue = 2, kTagEntry = 3 };

enum PackageEntryChunkTag { kTagEntryPath = 0, kTagEntryBytes = 1 };

inline constexpr int kRecordLine = 0;
