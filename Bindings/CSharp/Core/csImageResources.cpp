/*
 * Lets managed code keep images under names and look them up again. The store itself is counted,
 * and its references keep the images alive, not the pointers that pass through here.
 */
#include "csImageResources.h"

CS_EXPORT zek::ImageResources* CS_CORE(new_ImageResources)()
{
    return cs::run({}, [] { return cs::counted(new zek::ImageResources()); });
}

CS_EXPORT void CS_CORE(delete_ImageResources)(zek::ImageResources* self)
{
    cs::release(self);
}

// No reference is added for the caller. Take one before the name is removed or given another
// image, as the store's reference may be the last.
CS_EXPORT zek::Image* CS_CORE(ImageResources_imageResource)(const zek::ImageResources* self, const zek::Str* name)
{
    return cs::run({cs::self(self), cs::cref(name)}, [&] { return self->imageResource(*name); });
}

CS_EXPORT void CS_CORE(ImageResources_addImageResource)(zek::ImageResources* self, const zek::Str* name,
                                                        zek::Image* image)
{
    // The image is left out of the check list on purpose: null is a valid argument here, and a
    // check would make removal impossible.
    cs::run({cs::self(self), cs::cref(name)}, [&] { self->addImageResource(*name, image); });
}

CS_EXPORT std::map<zek::Str, const zek::Image*>* CS_CORE(ImageResources_allImageResources)(
    const zek::ImageResources* self)
{
    return cs::run({cs::self(self)}, [&] { return self->allImageResources(); });
}

CS_EXPORT zek::RefCountedObject* CS_CORE(ImageResources_SWIGUpcast)(zek::ImageResources* self)
{
    return self;
}
