#pragma once
// bzip2 decompression into a bounded target (the kit reads bzip2, never writes it).

#include "ZipSink.h"

#include <memory>

namespace zipkit::detail {

class BoundedTarget;

class Bunzip2Sink : public ByteSink {
public:
    Bunzip2Sink(BoundedTarget& target, std::size_t chunk);
    ~Bunzip2Sink() override;
    void Put(const unsigned char* data, std::size_t n) override;
    void Finish() override;

private:
    struct State;
    std::unique_ptr<State> m_state;
    BoundedTarget& m_target;
    std::size_t m_chunk;
    bool m_ended = false;
};

} // namespace zipkit::detail
