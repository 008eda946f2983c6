#pragma once
// Block: the counted, abstract base of the ten public block classes. It keeps
// the block id the application chose, reports the block's public type and
// carries the base validity rule every block passes before it is written.
//
// Threads: every call of a block (of the derived classes too) holds the
// block's mutex. A block that a database hands out shares its file's mutex,
// as it shares its loaded data with the other blocks handed out for it: its
// calls, and the file's, are serialised, so such blocks may be used from any
// thread. A block the caller makes has a mutex of its own: it may be shared
// too (its calls, and a Database::writeBlock of it, are serialised).

#include "zekqmfxExport.h"
#include "zekRefCountedObject.h"

#include <memory>
#include <mutex>

class QMFxBlock;

namespace zek {
namespace qmfx {

class BlockPrivate;
class DatabasePrivate;

class ZEKQMFX_EXPORT Block : public zek::RefCountedObject {
public:
    enum BlockType : int {
        NODES = 0,
        ELEMENTS = 1,
        GEOMETRY = 2,
        GEOMETRYINFO = 3,
        RESULT = 4,
        RESULTVALUES = 5,
        TRANSFORMATIONRESULT = 6,
        TRANSFORMATIONRESULTVALUES = 7,
        STATEINFO = 8,
        SET = 9,
        ILLEGAL = 10
    };

    // A negative id is logged ("Negative block id %1 supplied.") and kept.
    explicit Block(int blockId);
    ~Block() override;
    Block(const Block&) = delete;
    Block& operator=(const Block&) = delete;

    int blockId() const;
    // The public type of the wrapped internal block.
    BlockType blockType() const;
    // True for a block id of 0 or more; logged and false otherwise.
    virtual bool checkValidity() const;

    // The mutex that every call of the block holds (its own, or its file's), for a
    // binding that takes it first to learn whether a call would wait for it.
    const std::shared_ptr<std::recursive_mutex>& internal_callMutex() const;

protected:
    using CallMutex = std::shared_ptr<std::recursive_mutex>;
    // A block that a database hands out: its calls hold that mutex, the
    // file's.
    Block(int blockId, const CallMutex& calls);
    // The block's mutex, held until the lock goes: the first statement of
    // every call.
    std::unique_lock<std::recursive_mutex> lockCalls() const;
    // The block's mutex, for what shares the block's state (a set block's
    // item groups).
    const CallMutex& callMutex() const;

    // The internal block the derived class wraps (never null for the ten
    // block classes). The base definition reports a failed assertion.
    virtual QMFxBlock* internal_qmfxBlock() const = 0;

private:
    friend class DatabasePrivate;
    BlockPrivate* m_private;
};

} // namespace qmfx
} // namespace zek
