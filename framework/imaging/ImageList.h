#pragma once
#include "framework/base/Array.h"
#include "framework/base/ResourceObject.h"
#include "framework/base/WideString.h"

class CImage;
class CImage8;
class tCResourceDirectory;
class tCStream;

// An ordered list of images loaded by name from a resource file, such as
// the states of a button. An exclusive list loads private copies and
// deletes them; a shared one takes its images from the application's image
// pool (pool 1), which keeps them. Every image in a list is marked pooled,
// so that no user deletes it.
//
// Record data: int32 exclusive flag, int32 count, then count image names,
// each ended by a zero unit (ReadRecordString).
template <class Image>
class tCImageListT : public tCResourceObject {
 public:
  ~tCImageListT() override { Clear(); }
  tCImageListT(const tCImageListT&) = delete;
  tCImageListT& operator=(const tCImageListT&) = delete;

  // Append the named images to the list. 0; 22 when the record is missing
  // (not reported); 23 when a named image is missing (reported with its
  // name; the images before it stay); the reported code of a truncated
  // record; or the code of AddImage.
  virtual int LoadFromResourceName(const tCString& name, tCStream* stream,
                                   tCResourceDirectory* directory);
  virtual int LoadFromResourceId(int id, tCStream* stream, tCResourceDirectory* directory);

  // A shared list first gives an image that no pool holds to the image
  // pool (its failure is answered); then the image is appended (5 out of
  // memory) and marked pooled.
  int AddImage(Image* image);
  // An exclusive list deletes its images; shared ones stay in the pool.
  void Clear();

  tCArray<Image*>& GetEntries() { return m_entries; }
  int GetCount() const { return m_entries.GetCount(); }
  int GetCurrentIndex() const { return m_currentIndex; }
  void SetCurrentIndex(int index) { m_currentIndex = index; }
  int IsExclusive() const { return m_exclusive; }

 protected:
  explicit tCImageListT(int type) : tCResourceObject(type) {}

 private:
  int LoadRecordData(tCStream* source);
  int AddNamedImage(const tCString& name, tCStream* source);

  tCArray<Image*> m_entries{-1};
  int m_currentIndex = 0;
  int m_exclusive = 1;
};

// 32-bit images ('imlt').
class tCImageList : public tCImageListT<CImage> {
 public:
  tCImageList() : tCImageListT(kResourceTypeImageList) {}
};

// 8-bit images ('iml8').
class tCImageList8 : public tCImageListT<CImage8> {
 public:
  tCImageList8() : tCImageListT(kResourceTypeImageList8) {}
};

// New lists loaded from the record; null when the load fails.
tCImageList* CreateImageListFromResourceId(int id, tCStream* stream,
                                           tCResourceDirectory* directory);
tCImageList* CreateImageListFromResourceName(const tCString& name, tCStream* stream,
                                             tCResourceDirectory* directory);
tCImageList8* CreateImageList8FromResourceId(int id, tCStream* stream,
                                             tCResourceDirectory* directory);
tCImageList8* CreateImageList8FromResourceName(const tCString& name, tCStream* stream,
                                               tCResourceDirectory* directory);

// The list of that id shared through the application's pool 0, loaded and
// added on first use; null when it cannot be, or without pools.
tCImageList* GetImageListResource(int id, tCStream* stream, tCResourceDirectory* directory);
tCImageList8* GetSharedImageList8(int id, tCStream* stream, tCResourceDirectory* directory);
