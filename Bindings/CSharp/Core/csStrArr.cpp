/*
 * Forwards list calls through cs::run, with getitem returning a pointer into the vector itself.
 */
#include "csStrArr.h"

#include <stdexcept>

CS_EXPORT void CS_CORE(delete_StrArr)(std::vector<zek::Str>* self)
{
    cs::destroy(self);
}

CS_EXPORT unsigned int CS_CORE(StrArr_size)(const std::vector<zek::Str>* self)
{
    return cs::run({cs::self(self)}, [&] { return self->size(); });
}

CS_EXPORT const zek::Str* CS_CORE(StrArr_getitem)(const std::vector<zek::Str>* self, int index)
{
    return cs::run<cs::Errors::Container>({cs::self(self)}, [&] {
        // The negative test comes first because the cast would turn -1 into a huge size_t. With
        // size 3, indexes 0 to 2 pass and 3 throws.
        if (index < 0 || static_cast<size_t>(index) >= self->size()) throw std::out_of_range("index");
        return &(*self)[static_cast<size_t>(index)];
    });
}
