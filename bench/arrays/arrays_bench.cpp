// Bulk members of the typed arrays on millions of items: appending one by
// one and as a block, assignment, sorting and min/max, each beside the
// standard library doing the same work.

#include "QMOArray.h"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <random>
#include <vector>

namespace {

// The fixed seed makes every call with the same n return the same values, so an array benchmark
// and its standard library counterpart work on identical input. The bounds of one thousand million
// also keep the sum of two values within int, which the integer min/max benchmark relies on.
std::vector<int> RandomInts(int n)
{
    std::mt19937 rng(12345);
    std::uniform_int_distribution<int> dist(-1000000000, 1000000000);
    std::vector<int> v(static_cast<size_t>(n));
    for (int& x : v) x = dist(rng);
    return v;
}

// Draws in double and then narrows to T, so the float and double runs get the same sequence but
// for rounding.
template <class T>
std::vector<T> RandomReals(int n)
{
    std::mt19937 rng(54321);
    std::uniform_real_distribution<double> dist(-1e6, 1e6);
    std::vector<T> v(static_cast<size_t>(n));
    for (T& x : v) x = static_cast<T>(dist(rng));
    return v;
}

// Called after the timing loop, when the iteration count is final. The first benchmark argument
// must be the number of items handled in one iteration, or the reported rate is wrong.
void Items(benchmark::State& state)
{
    state.SetItemsProcessed(state.iterations() * state.range(0));
}

// --- append -----------------------------------------------------------------

void BM_IntArray_AppendOneByOne(benchmark::State& state)
{
    const int n = static_cast<int>(state.range(0));
    for (auto _ : state) {
        // The array is created inside the loop, so each iteration starts empty and the time
        // includes growing the storage and releasing it.
        QMIntArray a;
        for (int i = 0; i < n; ++i) a.Append(i);
        benchmark::DoNotOptimize(a.GetDataPointer());
    }
    Items(state);
}

// No reserve before the loop: the vector also has to grow from empty, as the typed array does in
// the one by one append.
void BM_StdVector_PushBack(benchmark::State& state)
{
    const int n = static_cast<int>(state.range(0));
    for (auto _ : state) {
        std::vector<int> v;
        for (int i = 0; i < n; ++i) v.push_back(i);
        benchmark::DoNotOptimize(v.data());
    }
    Items(state);
}

void BM_IntArray_AppendBlock(benchmark::State& state)
{
    const int n = static_cast<int>(state.range(0));
    // The source is built before timing starts, so only the append of the block and the life of
    // the destination are measured.
    const std::vector<int> src = RandomInts(n);
    for (auto _ : state) {
        QMIntArray a;
        a.Append(src.data(), n);
        benchmark::DoNotOptimize(a.GetDataPointer());
    }
    Items(state);
}

// --- copy -------------------------------------------------------------------

void BM_IntArray_Assign(benchmark::State& state)
{
    const int n = static_cast<int>(state.range(0));
    const std::vector<int> values = RandomInts(n);
    QMIntArray src;
    src.SetData(values.data(), n, 0);
    for (auto _ : state) {
        // A new destination for each iteration keeps storage from an earlier copy from being
        // reused.
        QMIntArray copy;
        copy = src;
        benchmark::DoNotOptimize(copy.GetDataPointer());
    }
    Items(state);
}

void BM_StdVector_Copy(benchmark::State& state)
{
    const std::vector<int> src = RandomInts(static_cast<int>(state.range(0)));
    for (auto _ : state) {
        std::vector<int> copy(src);
        benchmark::DoNotOptimize(copy.data());
    }
    Items(state);
}

void BM_VectorArray_Assign(benchmark::State& state)
{
    const int n = static_cast<int>(state.range(0));
    QMVectorArray src;
    src.Alloc(n, -1, true);
    // The contents are set once, outside the timed loop. The item count reported is n vectors, not
    // their components.
    src.SetZero();
    for (auto _ : state) {
        QMVectorArray copy;
        copy = src;
        benchmark::DoNotOptimize(copy.GetDataPointer());
    }
    Items(state);
}

// --- sort -------------------------------------------------------------------

template <class A, class T>
void SortArray(benchmark::State& state, const std::vector<T>& values)
{
    const int n = static_cast<int>(values.size());
    A a;
    for (auto _ : state) {
        // Sorting works in place, so the unsorted values are put back before each pass; without
        // this, later iterations would sort data already in order. The refill is kept out of the
        // measured time.
        state.PauseTiming();
        a.SetData(values.data(), n, 0);
        state.ResumeTiming();
        a.Sort(false);
        benchmark::DoNotOptimize(a.GetDataPointer());
    }
    Items(state);
}

// The same procedure as SortArray with std::sort. After the first iteration the assignment reuses
// the vector's capacity.
template <class T>
void SortStd(benchmark::State& state, const std::vector<T>& values)
{
    std::vector<T> v;
    for (auto _ : state) {
        state.PauseTiming();
        v = values;
        state.ResumeTiming();
        std::sort(v.begin(), v.end());
        benchmark::DoNotOptimize(v.data());
    }
    Items(state);
}

void BM_IntArray_Sort(benchmark::State& state)
{
    // The array type is named explicitly and the item type is deduced from the vector. The
    // temporary vector lives until the call returns, so the reference to it stays valid throughout
    // the loop.
    SortArray<QMIntArray>(state, RandomInts(static_cast<int>(state.range(0))));
}
void BM_StdSort_Int(benchmark::State& state)
{
    SortStd(state, RandomInts(static_cast<int>(state.range(0))));
}
void BM_FloatArray_Sort(benchmark::State& state)
{
    SortArray<QMFloatArray>(state, RandomReals<float>(static_cast<int>(state.range(0))));
}
void BM_RealArray_Sort(benchmark::State& state)
{
    SortArray<QMRealArray>(state, RandomReals<double>(static_cast<int>(state.range(0))));
}
void BM_StdSort_Double(benchmark::State& state)
{
    SortStd(state, RandomReals<double>(static_cast<int>(state.range(0))));
}

// The array is filled once and not reset between iterations, unlike in SortArray, as the result is
// a separate index array. The caller owns that array and must free it with delete[]; the release
// is part of the measured time.
void BM_IntArray_SortedIndices(benchmark::State& state)
{
    const int n = static_cast<int>(state.range(0));
    const std::vector<int> values = RandomInts(n);
    QMIntArray a;
    a.SetData(values.data(), n, 0);
    for (auto _ : state) {
        int* p = a.GetSortedIndices(false);
        benchmark::DoNotOptimize(p);
        delete[] p;
    }
    Items(state);
}

void BM_StdSort_Indices(benchmark::State& state)
{
    const int n = static_cast<int>(state.range(0));
    const std::vector<int> values = RandomInts(n);
    std::vector<int> idx(static_cast<size_t>(n));
    for (auto _ : state) {
        // The indices are reset within the timed part, since the last pass left them permuted.
        // Values 30, 10, 20 turn 0, 1, 2 into 1, 2, 0. The index storage itself is allocated once,
        // before timing.
        for (int i = 0; i < n; ++i) idx[i] = i;
        std::sort(idx.begin(), idx.end(), [&values](int a, int b) { return values[a] < values[b]; });
        benchmark::DoNotOptimize(idx.data());
    }
    Items(state);
}

// --- min / max --------------------------------------------------------------

void BM_FloatArray_MinMax(benchmark::State& state)
{
    const int n = static_cast<int>(state.range(0));
    const std::vector<float> values = RandomReals<float>(n);
    QMFloatArray a;
    a.SetData(values.data(), n, 0);
    // The second benchmark argument selects the flag, so each registration must supply two values.
    const bool bSkip = state.range(1) != 0;
    for (auto _ : state) {
        float lo, hi;
        benchmark::DoNotOptimize(a.GetMinMax(&lo, &hi, 0, -1, bSkip));
        benchmark::DoNotOptimize(lo + hi);
    }
    Items(state);
}

void BM_IntArray_MinMax(benchmark::State& state)
{
    const int n = static_cast<int>(state.range(0));
    const std::vector<int> values = RandomInts(n);
    QMIntArray a;
    a.SetData(values.data(), n, 0);
    const bool bSkip = state.range(1) != 0;
    for (auto _ : state) {
        int lo, hi;
        benchmark::DoNotOptimize(a.GetMinMax(&lo, &hi, 0, -1, bSkip));
        // Using the sum keeps both results alive. It cannot overflow: the values lie within
        // 1,000,000,000 of zero, so the sum is at most 2,000,000,000 in magnitude, below the int
        // limit of 2,147,483,647.
        benchmark::DoNotOptimize(lo + hi);
    }
    Items(state);
}

// Finds both ends in one call. The iterators are dereferenced unchecked, so the size must be at
// least 1.
void BM_StdMinMaxElement_Float(benchmark::State& state)
{
    const std::vector<float> values = RandomReals<float>(static_cast<int>(state.range(0)));
    for (auto _ : state) {
        const auto r = std::minmax_element(values.begin(), values.end());
        benchmark::DoNotOptimize(*r.first + *r.second);
    }
    Items(state);
}

} // namespace

// A binary million, 1,048,576: the sizes below are 10,485,760 and 4,194,304 items.
constexpr int kMillion = 1 << 20;

// Benchmarks meant to be compared must keep equal sizes here, since cache effects and sorting cost
// per item change with size.
BENCHMARK(BM_IntArray_AppendOneByOne)->Arg(10 * kMillion)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_StdVector_PushBack)->Arg(10 * kMillion)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_IntArray_AppendBlock)->Arg(10 * kMillion)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_IntArray_Assign)->Arg(10 * kMillion)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_StdVector_Copy)->Arg(10 * kMillion)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_VectorArray_Assign)->Arg(4 * kMillion)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_IntArray_Sort)->Arg(4 * kMillion)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_StdSort_Int)->Arg(4 * kMillion)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_FloatArray_Sort)->Arg(4 * kMillion)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_RealArray_Sort)->Arg(4 * kMillion)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_StdSort_Double)->Arg(4 * kMillion)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_IntArray_SortedIndices)->Arg(4 * kMillion)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_StdSort_Indices)->Arg(4 * kMillion)->Unit(benchmark::kMillisecond);
// Registers two runs of the same size, one with the flag off and one with it on.
BENCHMARK(BM_FloatArray_MinMax)->Args({10 * kMillion, 0})->Args({10 * kMillion, 1})->Unit(benchmark::kMillisecond);
BENCHMARK(BM_IntArray_MinMax)->Args({10 * kMillion, 0})->Args({10 * kMillion, 1})->Unit(benchmark::kMillisecond);
BENCHMARK(BM_StdMinMaxElement_Float)->Arg(10 * kMillion)->Unit(benchmark::kMillisecond);
