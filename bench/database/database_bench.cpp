// Times Union, Intersect and Subtract of two data sets of 1,000,000 items
// each (half of them shared, spread over parts and geometries) against
// std::set_union, std::set_intersection and std::set_difference over the
// same items into a vector reserved as large. Times are CPU time, each the
// best of kRepeats runs; every run starts from a fresh copy of the first set
// (the copy is not timed). Prints the ratios; exit code 1 when one passes
// 1.5.
// Usage: database_bench

#include "BenchSupport.h"
#include "QMODataSet.h"

#include <algorithm>
#include <cstdio>
#include <functional>
#include <iterator>
#include <vector>

namespace {

const int kRepeats = 7;
const int kNumItems = 1000000;

// Items i * iStep + iOffset, spread over 4 geometries of 25 parts.
QMDataSet SetOf(int iStep, int iOffset)
{
    QMDataSet set;
    for (int i = 0; i < kNumItems; ++i) {
        const int v = i * iStep + iOffset;
        set.AppendItem(QMDataSetItem(v / 1000000, (v / 40000) % 25, v % 40000));
    }
    set.SortItems();
    return set;
}

double Best(const std::function<void()>& prepare, const std::function<void()>& run)
{
    return BenchBestCpuSeconds(kRepeats, prepare, run);
}

} // namespace

int main()
{
    // a: the even numbers, b: every third number: a sixth of the items shared.
    const QMDataSet a = SetOf(2, 0);
    const QMDataSet b = SetOf(3, 0);
    const QMDataSetItemArray& aa = a.GetItems();
    const QMDataSetItemArray& ab = b.GetItems();
    struct Row {
        const char* szName;
        void (QMDataSet::*pfnSet)(const QMDataSet&);
        std::function<void(QMDataSetItemArray*)> reference;
        size_t uReserve;
    };
    const Row rows[] = {
        {"Union", &QMDataSet::Union,
         [&](QMDataSetItemArray* p) { std::set_union(aa.begin(), aa.end(), ab.begin(), ab.end(), std::back_inserter(*p)); },
         aa.size() + ab.size()},
        {"Intersect", &QMDataSet::Intersect,
         [&](QMDataSetItemArray* p) {
             std::set_intersection(aa.begin(), aa.end(), ab.begin(), ab.end(), std::back_inserter(*p));
         },
         std::min(aa.size(), ab.size())},
        {"Subtract", &QMDataSet::Subtract,
         [&](QMDataSetItemArray* p) {
             std::set_difference(aa.begin(), aa.end(), ab.begin(), ab.end(), std::back_inserter(*p));
         },
         aa.size()},
    };
    bool bOk = true;
    for (const Row& row : rows) {
        QMDataSet work;
        const double dSet = Best([&] { work = a; }, [&] { (work.*row.pfnSet)(b); });
        size_t uCount = 0;
        const double dReference = Best([] {}, [&] {
            QMDataSetItemArray out;
            out.reserve(row.uReserve);
            row.reference(&out);
            uCount = out.size();
        });
        if (static_cast<size_t>(work.GetNumItems()) != uCount) BenchFail("database_bench", "the item counts differ");
        const double dRatio = dSet / dReference;
        std::printf("%-9s %zu items: %.4f s, std %.4f s, ratio %.2f (limit 1.50)\n", row.szName, uCount, dSet,
                    dReference, dRatio);
        bOk &= dRatio <= 1.5;
    }
    return bOk ? 0 : 1;
}
