/*
 * Wraps the operations of a case for C# callers, one plain function each. An export gives cs::run
 * the checks for the pointers its body dereferences, then the call itself; other pointers are
 * passed on as they come. Creation takes the caller's reference and deletion returns it, while
 * images read from the file leave here uncounted and the property collection remains the case's
 * own.
 */
#include "csCase.h"

namespace {

// An image a case read: new, with the count 0, owned by whoever takes a reference.
zek::Image* caseReadImage(const zek::Image* image)
{
    // Drops only the const, because the exports return a plain pointer. No reference is taken: the
    // receiver takes the first one, and an extra one from here would never be given back.
    return const_cast<zek::Image*>(image);
}

} // namespace

CS_EXPORT zek::qmfx::Case* CS_QMFX(new_Case)(zek::qmfx::File* file, const zek::Str* name, int caseId, int databaseId)
{
    // The name is checked because the body dereferences it; file reaches the constructor as given,
    // null included.
    return cs::run({cs::cref(name)}, [&] { return cs::counted(new zek::qmfx::Case(file, *name, caseId, databaseId)); });
}

CS_EXPORT void CS_QMFX(delete_Case)(zek::qmfx::Case* self)
{
    cs::release(self);
}

CS_EXPORT int CS_QMFX(Case_Id_get)(const zek::qmfx::Case* self)
{
    return cs::run({cs::self(self)}, [&] { return self->id(); });
}

CS_EXPORT int CS_QMFX(Case_databaseId)(const zek::qmfx::Case* self)
{
    return cs::run({cs::self(self)}, [&] { return self->databaseId(); });
}

CS_EXPORT zek::Str* CS_QMFX(Case_Name_get)(const zek::qmfx::Case* self)
{
    return cs::run({cs::self(self)}, [&] { return self->name(); });
}

CS_EXPORT void CS_QMFX(Case_Name_set)(zek::qmfx::Case* self, const zek::Str* name)
{
    cs::run({cs::self(self), cs::cref(name)}, [&] { self->setName(*name); });
}

CS_EXPORT zek::Str* CS_QMFX(Case_Description_get)(const zek::qmfx::Case* self)
{
    return cs::run({cs::self(self)}, [&] { return self->description(); });
}

CS_EXPORT void CS_QMFX(Case_Description_set)(zek::qmfx::Case* self, const zek::Str* descriptionHtml)
{
    cs::run({cs::self(self), cs::cref(descriptionHtml)}, [&] { self->setDescription(*descriptionHtml); });
}

CS_EXPORT zek::Image* CS_QMFX(Case_Snapshot_get)(const zek::qmfx::Case* self)
{
    return cs::run({cs::self(self)}, [&] { return caseReadImage(self->snapshot()); });
}

CS_EXPORT void CS_QMFX(Case_Snapshot_set)(zek::qmfx::Case* self, zek::Image* image)
{
    // Keep image out of the checks: null is how a caller removes the snapshot.
    cs::run({cs::self(self)}, [&] { self->setSnapshot(image); });
}

CS_EXPORT unsigned int CS_QMFX(Case_ImageCount_get)(const zek::qmfx::Case* self)
{
    return cs::run({cs::self(self)}, [&] { return self->imageCount(); });
}

CS_EXPORT zek::Str* CS_QMFX(Case_imageName)(const zek::qmfx::Case* self, unsigned int imageIndex)
{
    return cs::run({cs::self(self)}, [&] { return self->imageName(imageIndex); });
}

CS_EXPORT zek::Image* CS_QMFX(Case_image)(const zek::qmfx::Case* self, unsigned int imageIndex)
{
    return cs::run({cs::self(self)}, [&] { return caseReadImage(self->image(imageIndex)); });
}

CS_EXPORT unsigned int CS_QMFX(Case_addImage)(zek::qmfx::Case* self, const zek::Str* imageName, zek::Image* image)
{
    return cs::run({cs::self(self), cs::cref(imageName)}, [&] { return self->addImage(*imageName, image); });
}

CS_EXPORT zek::PropertySetCollection* CS_QMFX(Case_properties)(const zek::qmfx::Case* self)
{
    // Unlike an image, this collection is already held by the case, so nothing is handed over; a
    // receiver that keeps it needs a reference of its own.
    return cs::run({cs::self(self)},
                   [&] { return const_cast<zek::PropertySetCollection*>(self->properties()); });
}

CS_EXPORT unsigned int CS_QMFX(Case_setProperties)(zek::qmfx::Case* self,
                                                   zek::PropertySetCollection* propertySetCollection)
{
    return cs::run({cs::self(self)}, [&] { return self->setProperties(propertySetCollection); });
}

CS_EXPORT unsigned int CS_QMFX(Case_derivedResultsDisabled)(const zek::qmfx::Case* self)
{
    return cs::run({cs::self(self)}, [&] { return self->derivedResultsDisabled(); });
}

CS_EXPORT void CS_QMFX(Case_setDerivedResultsDisabled)(zek::qmfx::Case* self, unsigned int disable)
{
    cs::run({cs::self(self)}, [&] { self->setDerivedResultsDisabled(cs::flag(disable)); });
}
