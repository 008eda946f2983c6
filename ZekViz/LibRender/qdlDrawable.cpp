#include "qdlDrawable.h"

namespace qdl {

Drawable::Drawable() {}

Drawable::~Drawable() {}

} // namespace qdl
