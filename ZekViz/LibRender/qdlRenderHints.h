#pragma once
// Hints a renderer hands to every drawable it draws. No drawable of the library reads one: they
// pass it on unchanged, and it may be null.

namespace qdl {

struct RenderHints {
};

} // namespace qdl
