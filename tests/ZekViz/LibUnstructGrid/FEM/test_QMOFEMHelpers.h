#pragma once
// Small helpers shared by the tests of the FEM geometry model.
#include "QMOArray.h"
#include "QMOElementExpansion.h"
#include "qdlTestSupport.h"

#include <string>

#include <numeric>
#include <vector>

namespace qmfemtest {

inline QMIntArray Ints(const std::vector<int>& v)
{
    QMIntArray a;
    for (int i : v) a.Append(i);
    return a;
}

// The items of an array (none for null).
inline std::vector<int> Items(const QMIntArray* pa)
{
    std::vector<int> v;
    for (int i = 0; pa && i < pa->GetNumItems(); ++i) v.push_back(pa->Get(i));
    return v;
}
inline std::vector<int> Items(const QMIntArray& a) { return Items(&a); }

inline std::vector<int> Sequence(int iFirst, int iCount)
{
    std::vector<int> v(static_cast<size_t>(iCount));
    std::iota(v.begin(), v.end(), iFirst);
    return v;
}

// Whether an assertion reported with the message text (and no expression) was seen.
inline bool SawMessage(qdltest::ExpectAsserts& asserts, const std::string& sMessage)
{
    for (const std::string& s : asserts.exprs())
        if (s.find("'" + sMessage + "'") != std::string::npos) return true;
    return false;
}

// An expansion that counts its deletions.
class CountingExpansion : public QMElementExpansion {
public:
    explicit CountingExpansion(int* piDeleted) : QMElementExpansion(0, 5), m_piDeleted(piDeleted) {}
    ~CountingExpansion() override { ++*m_piDeleted; }
    QMFloatArray GetOwnValues() const override { return QMFloatArray(); }
    void GetParameters(QMStringArray*, QMFloatArray*) const override {}
    void SetValues(const QMFloatArray&) override {}
    void Scale(float) override {}

private:
    int* m_piDeleted;
};

} // namespace qmfemtest
