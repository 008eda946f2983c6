// Index arrays of an indexed face set: triangles, lines and points.
#include "QMOIFS.h"
#include "QMOIFSIndexArrays.h"
#include "qdlTestSupport.h"
#include "test_QMOFEMHelpers.h"

#include <gtest/gtest.h>

#include <vector>

namespace test_QMOIFSIndexArrays {

namespace {

using namespace qmfemtest;

typedef qdl::ref<qdl::Array<unsigned int> > IndexArray;
typedef std::vector<unsigned int> Values;

// A null array gives an empty vector, because the pointer is tested before size() is called. Null
// and empty therefore look alike here, and tests that care about the difference check the
// reference itself.
Values ValuesOf(const qdl::Array<unsigned int>* pArray)
{
    Values v;
    for (size_t i = 0; pArray && i < pArray->size(); ++i) v.push_back(pArray->val(i));
    return v;
}

// The source index -1 as it appears in an unsigned array.
const unsigned int kNone = 0xFFFFFFFFu;

} // namespace

// A polygon of n vertices gives n - 2 triangles that all start at its first vertex. The pentagon 1
// 2 3 4 5 becomes 1 2 3, 1 3 4 and 1 4 5.
TEST(QMOIFSIndexArrays, TrianglesFanOutEveryPolygonOfThreeOrMore)
{
    struct Case {
        const char* name;
        std::vector<std::vector<int>> polygons;
        std::vector<int> sources;
        Values triangles;
        // One value per triangle: the polygon's source index, or the polygon's position in the set
        // if there are no sources.
        Values elements;
        // One value per triangle corner: its place in the connects of the whole set. In the third
        // case the line takes places 0 and 1 and the point takes 2, so the triangle starts at 3.
        Values positions;
    };
    const Case cases[] = {
        {"one quad", {{10, 11, 12, 13}}, {}, {10, 11, 12, 10, 12, 13}, {0, 0}, {0, 1, 2, 0, 2, 3}},
        {"pentagon", {{1, 2, 3, 4, 5}}, {7}, {1, 2, 3, 1, 3, 4, 1, 4, 5}, {7, 7, 7}, {0, 1, 2, 0, 2, 3, 0, 3, 4}},
        // Lines and points still advance the positions.
        {"line, point, triangle", {{4, 5}, {9}, {6, 7, 8}}, {}, {6, 7, 8}, {2}, {3, 4, 5}},
        {"source -1", {{0, 1, 2}, {3, 4, 5}}, {-1, 3}, {0, 1, 2, 3, 4, 5}, {kNone, 3}, {0, 1, 2, 3, 4, 5}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        qdl::ref<QMIFS> ifs(MakeIFS(c.polygons, c.sources));
        IndexArray elements(new qdl::Array<unsigned int>);
        IndexArray positions(new qdl::Array<unsigned int>);
        const IndexArray triangles = QMIFSCreateTriangleIndices(*ifs, elements.p(), positions.p());
        ASSERT_TRUE(triangles.notNull());
        EXPECT_EQ(c.triangles, ValuesOf(triangles.p()));
        EXPECT_EQ(c.elements, ValuesOf(elements.p()));
        EXPECT_EQ(c.positions, ValuesOf(positions.p()));
        // The outputs are optional.
        EXPECT_EQ(c.triangles, ValuesOf(QMIFSCreateTriangleIndices(*ifs, nullptr, nullptr).p()));
    }
}

TEST(QMOIFSIndexArrays, LinesAndPointsWithTheirSources)
{
    qdl::ref<QMIFS> ifs(MakeIFS({{4, 5}, {9}, {6, 7, 8}, {1, 2}}, {20, 21, 22, -1}));
    IndexArray elements(new qdl::Array<unsigned int>);
    EXPECT_EQ((Values{4, 5, 1, 2}), ValuesOf(QMIFSCreateLineIndices(*ifs, elements.p()).p()));
    EXPECT_EQ((Values{20, kNone}), ValuesOf(elements.p()));
    // The same output array is passed again and afterwards holds one value, so a call replaces the
    // old content and does not append to it.
    EXPECT_EQ(Values{9}, ValuesOf(QMIFSCreatePointIndices(*ifs, elements.p()).p()));
    EXPECT_EQ(Values{21}, ValuesOf(elements.p()));

    // Without source indices every line and point names no item.
    qdl::ref<QMIFS> plain(MakeIFS({{4, 5}, {9}}));
    EXPECT_EQ((Values{4, 5}), ValuesOf(QMIFSCreateLineIndices(*plain, elements.p()).p()));
    // This differs from triangles, which fall back to the polygon's position when the set has no
    // sources.
    EXPECT_EQ(Values{kNone}, ValuesOf(elements.p()));
    EXPECT_EQ(Values{9}, ValuesOf(QMIFSCreatePointIndices(*plain, elements.p()).p()));
    EXPECT_EQ(Values{kNone}, ValuesOf(elements.p()));
}

TEST(QMOIFSIndexArrays, NoneOfAKindGivesNullAndLeavesTheOutputs)
{
    qdl::ref<QMIFS> lines(MakeIFS({{4, 5}, {6, 7}}));
    // Filled beforehand, so that an output left alone can be told from one that was cleared.
    IndexArray elements(new qdl::Array<unsigned int>(Values{42}));
    IndexArray positions(new qdl::Array<unsigned int>(Values{43}));
    EXPECT_TRUE(QMIFSCreateTriangleIndices(*lines, elements.p(), positions.p()).isNull());
    EXPECT_TRUE(QMIFSCreatePointIndices(*lines, elements.p()).isNull());
    qdl::ref<QMIFS> empty(new QMIFS);
    EXPECT_TRUE(QMIFSCreateLineIndices(*empty, elements.p()).isNull());
    EXPECT_EQ(Values{42}, ValuesOf(elements.p()));
    EXPECT_EQ(Values{43}, ValuesOf(positions.p()));
}

} // namespace test_QMOIFSIndexArrays
