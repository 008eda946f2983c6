#pragma once
// One stage of the entry pipeline: bytes go in with Put, Finish ends the
// stream. Stages own their next stage by reference and pass the rest down.

#include <cstddef>

namespace zipkit::detail {

class ByteSink {
public:
    virtual ~ByteSink() = default;
    virtual void Put(const unsigned char* data, std::size_t n) = 0;
    virtual void Finish() = 0;
};

} // namespace zipkit::detail
