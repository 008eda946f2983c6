#pragma once
// Counted store of images under names; holds one reference on each image.

#include "zekImage.h"
#include "zekPtrRef.h"
#include "zekRefCountedObject.h"
#include "zekStr.h"

#include <map>

namespace zek {

class ImageResources : public RefCountedObject {
public:
    ImageResources();
    ImageResources(const ImageResources&) = delete;
    ImageResources& operator=(const ImageResources&) = delete;
    ~ImageResources() override;

    // The store's image of that name, or null; no reference is taken for the caller.
    Image* imageResource(const Str& name) const;
    // Stores the image under the name, replacing an earlier one; null removes the name.
    void addImageResource(const Str& name, Image* image);
    // The images by name, borrowed from the store.
    std::map<Str, const Image*> allImageResources() const;

private:
    std::map<Str, PtrRef<Image>> m_images;
};

} // namespace zek
