/*
 * Wraps one enum value so that "not set" stays distinct from false; comparison is by state, so two
 * undefined flags are equal.
 */
#pragma once
// A three-valued flag: true, false, or neither (undefined, the default).

namespace qdl {

class TriState {
public:
    enum State { TS_FALSE = 0, TS_TRUE = 1, TS_UNDEFINED = 2 };

    TriState() : m_state(TS_UNDEFINED) {}
    TriState(State state) : m_state(state) {}
    // Being explicit, this keeps a plain bool from silently turning into a TriState in assignments
    // or calls.
    explicit TriState(bool value) : m_state(value ? TS_TRUE : TS_FALSE) {}

    State state() const { return m_state; }
    bool isTrue() const { return m_state == TS_TRUE; }
    bool isFalse() const { return m_state == TS_FALSE; }
    bool isUndefined() const { return m_state == TS_UNDEFINED; }

    bool operator==(TriState other) const { return m_state == other.m_state; }
    bool operator!=(TriState other) const { return m_state != other.m_state; }

private:
    State m_state;
};

} // namespace qdl
