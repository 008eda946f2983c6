#pragma once
// Helpers of the legacy property tests.

#include "QMORefCountClass.h"

// A counted object of any QMRefCountClass type that records its deletion.
template <class BASE>
class DeletionTracked : public BASE {
public:
    explicit DeletionTracked(bool* pbDeleted) : m_pbDeleted(pbDeleted) {}
    ~DeletionTracked() override { *m_pbDeleted = true; }

private:
    bool* m_pbDeleted;
};

typedef DeletionTracked<QMRefCountClass> PropTracked;
