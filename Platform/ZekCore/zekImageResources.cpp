/*
 * Keeps images by name in an ordered map of counted references; lookups hand out plain pointers,
 * so replacing or removing a name may end the life of an image fetched earlier.
 */
#include "zekImageResources.h"

namespace zek {

ImageResources::ImageResources() {}

ImageResources::~ImageResources() {}

Image* ImageResources::imageResource(const Str& name) const
{
    const auto it = m_images.find(name);
    return it == m_images.end() ? nullptr : it->second.get();
}

void ImageResources::addImageResource(const Str& name, Image* image)
{
    if (image) m_images[name] = PtrRef<Image>(image);
    else m_images.erase(name);
}

std::map<Str, const Image*> ImageResources::allImageResources() const
{
    std::map<Str, const Image*> all;
    // Entries arrive in key order, so the end hint makes each insertion constant time.
    for (const auto& entry : m_images) all.emplace_hint(all.end(), entry.first, entry.second.get());
    return all;
}

} // namespace zek
