#pragma once
// Small helpers shared by the tests of the FEM geometry model.
#include "QMOArray.h"
#include "QMOElementExpansion.h"
#include "QMOIFS.h"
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

// A face set of the polygons. With source indices the set is sized first and
// polygon i gets source index sources[i] and sub-index 10 + i; without, the
// polygons are appended one by one.
inline QMIFS* MakeIFS(const std::vector<std::vector<int>>& polygons, const std::vector<int>& sources = {})
{
    QMIFS* pIFS = new QMIFS;
    if (sources.empty()) {
        for (const std::vector<int>& polygon : polygons)
            pIFS->AddPolygon(polygon.data(), static_cast<unsigned char>(polygon.size()), -1);
        return pIFS;
    }
    int iNumConnects = 0;
    for (const std::vector<int>& polygon : polygons) iNumConnects += static_cast<int>(polygon.size());
    pIFS->Allocate(static_cast<int>(polygons.size()), iNumConnects, true, 0, true, false, false);
    const std::vector<unsigned char> local = {0, 1, 2, 3, 4, 5, 6, 7, 8, 9};
    for (size_t i = 0; i < polygons.size(); ++i)
        pIFS->AddPolygonIndirect(polygons[i].data(), local.data(), static_cast<unsigned char>(polygons[i].size()),
                                 sources[i], static_cast<unsigned char>(10 + i));
    return pIFS;
}

// The connects of every polygon.
inline std::vector<std::vector<int>> Polygons(const QMIFS& ifs)
{
    std::vector<std::vector<int>> v;
    for (int i = 0; i < ifs.GetNumPolygons(); ++i) {
        const int* c = ifs.GetPolygonConnects(i);
        v.emplace_back(c, c + ifs.GetNumPolygonVertices(i));
    }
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
