/*
 * Shared helpers that turn plain std::vector values into the array and result objects the tests
 * need, and read unsigned arrays back for comparison. The functions are inline so that several
 * test sources can include the header.
 */
#pragma once
// Builders of the arrays and results that the feature extraction result tests fill in.

#include "QMODataPartScalarResult.h"
#include "QMOScalarMapper.h"
#include "qdlArrayTypes.h"

#include <vector>

namespace fetest {

// Maps a value v to the coordinate (v, 0), the undefined value to (-1, 0).
class FakeMapper : public QMScalarMapper {
public:
    qdl::Vector2<float> GetTextureCoordinate(double dValue) const override
    {
        // The test is a threshold, not equality, and it comes before the cast because values that
        // large do not fit a float.
        return qdl::Vector2<float>(dValue >= 1e308 ? -1.0f : static_cast<float>(dValue), 0.0f);
    }
    qdl::Color3ub GetColor(double) const override { return qdl::Color3ub(1, 2, 3); }
};

inline qdl::ref<qdl::UIntArray> UInts(const std::vector<unsigned int>& values)
{
    qdl::ref<qdl::UIntArray> a = new qdl::UIntArray;
    a->resize(values.size());
    for (size_t i = 0; i < values.size(); ++i) a->set(i, values[i]);
    return a;
}

// A null array gives an empty vector, so callers cannot tell it from an array of size 0.
inline std::vector<unsigned int> Items(const qdl::UIntArray* a)
{
    std::vector<unsigned int> v;
    if (a)
        for (size_t i = 0; i < a->size(); ++i) v.push_back(a->get(i));
    return v;
}

inline qdl::ref<qdl::Vec3fArray> Points(const std::vector<qdl::Vector3<float> >& points)
{
    qdl::ref<qdl::Vec3fArray> a = new qdl::Vec3fArray;
    a->resize(points.size());
    for (size_t i = 0; i < points.size(); ++i) a->set(i, points[i]);
    return a;
}

// Returns a raw pointer, unlike the ref-returning builders; nothing here releases it.
inline QMDataPartScalarResult* Scalar(QMFEMResultMappingType mapping, const std::vector<double>& values)
{
    QMDataPartScalarResult* r = new QMDataPartScalarResult;
    r->SetMapping(mapping);
    QMRealArray* a = new QMRealArray;
    // Sized before the loop, since Set writes by index.
    a->Alloc(static_cast<int>(values.size()), -1, true);
    for (size_t i = 0; i < values.size(); ++i) a->Set(static_cast<int>(i), values[i]);
    r->SetData(a);
    return r;
}

} // namespace fetest
