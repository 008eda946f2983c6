// What the data entries keep of the floats given to the public blocks: text
// entries six significant digits, with undefined values written as UNDEF;
// binary entries every bit. Each value goes through a real file: the text or
// bytes stored, as Python's zipfile reads them, and the value read back.

#include "ZekQMFxTestSupport.h"

#include "zekqmfxDatabase.h"
#include "zekqmfxFile.h"
#include "zekqmfxGeometryBlock.h"
#include "zekqmfxNodeBlock.h"
#include "zekqmfxResultValuesBlock.h"
#include "zekqmfxStateInfoBlock.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cfloat>
#include <cinttypes>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <limits>
#include <string>
#include <vector>

namespace test_zekqmfxEntryValues {

using namespace zek::qmfx;
using namespace qmfxapitest;

namespace {

const float kInf = std::numeric_limits<float>::infinity();
const float kNan = std::numeric_limits<float>::quiet_NaN();

enum { NODES = 10, SCALARS = 40, VECTORS = 41, TENSORS = 42 };

std::uint32_t bits(float f)
{
    std::uint32_t u;
    std::memcpy(&u, &f, sizeof u);
    return u;
}

float fromBits(std::uint32_t u)
{
    float f;
    std::memcpy(&f, &u, sizeof f);
    return f;
}

// The same float to the bit, any NaN for a NaN.
bool same(float a, float b) { return (std::isnan(a) && std::isnan(b)) || bits(a) == bits(b); }

std::string show(const std::vector<float>& values)
{
    std::string s;
    for (float v : values) {
        char buf[48];
        std::snprintf(buf, sizeof buf, "%s%.9g (0x%08" PRIx32 ")", s.empty() ? "" : ", ", v, bits(v));
        s += buf;
    }
    return s;
}

// One item of a block: the floats written, the line its text entry holds,
// the floats read back from that entry.
struct Row {
    std::vector<float> written;
    const char* text;
    std::vector<float> read;
};

std::vector<float> flat(const std::vector<Row>& rows, std::vector<float> Row::*member)
{
    std::vector<float> all;
    for (const Row& row : rows) all.insert(all.end(), (row.*member).begin(), (row.*member).end());
    return all;
}

class EntryValuesTest : public ApiTest {
protected:
    // A database of nodes, scalar, vector and tensor results (the vectors are
    // the nodes' coordinates again), with the geometry and state info blocks
    // that close needs.
    void write(bool binary, const std::vector<float>& xyz, const std::vector<float>& scalars,
               const std::vector<float>& tensors)
    {
        File file;
        FileSettings settings;
        settings.binary = binary;
        ASSERT_TRUE(file.create(zek::Str(path().c_str()), settings));
        Database database(&file, "Values", 0);
        NodeBlock nodes(NODES, false);
        ASSERT_TRUE(nodes.setNodes(xyz));
        ASSERT_TRUE(database.writeBlock(&nodes));
        const struct {
            int id;
            ResultValuesBlock::ResultValueDimension dimension;
            const std::vector<float>& values;
        } results[] = {{SCALARS, ResultValuesBlock::SCALAR1D, scalars},
                       {VECTORS, ResultValuesBlock::VECTOR3D, xyz},
                       {TENSORS, ResultValuesBlock::TENSOR6D, tensors}};
        for (const auto& r : results) {
            ResultValuesBlock values(r.id, r.dimension, false);
            ASSERT_TRUE(values.setMapToBlockId(NODES, Block::NODES));
            ASSERT_TRUE(values.setResultValues(r.values));
            ASSERT_TRUE(database.writeBlock(&values));
        }
        GeometryBlock geometry(1);
        ASSERT_TRUE(geometry.addElementBlock(0, 20, 1));
        ASSERT_TRUE(database.writeBlock(&geometry));
        StateInfoBlock states;
        ASSERT_TRUE(states.addStateInfo(1, "Step 1", 0.0f, StateInfoBlock::TIME));
        ASSERT_TRUE(database.writeBlock(&states));
        ASSERT_TRUE(file.close());
        EXPECT_EQ(takeErrors(), std::vector<std::string>{});
    }

    // What the blocks read back: node coordinates, scalars, vectors, tensors.
    std::vector<std::vector<float>> readBack()
    {
        File file;
        EXPECT_TRUE(file.open(zek::Str(path().c_str())));
        Database* database = file.database(0);
        if (!database) return {};
        std::vector<std::vector<float>> back(4);
        const zek::PtrRef<Block> nodes = database->blockById(Block::NODES, NODES);
        if (const NodeBlock* n = dynamic_cast<const NodeBlock*>(nodes.get()))
            for (const zek::Vec3f& v : n->nodes()) back[0].insert(back[0].end(), {v.x(), v.y(), v.z()});
        int i = 1;
        for (int id : {SCALARS, VECTORS, TENSORS}) {
            const zek::PtrRef<Block> values = database->blockById(Block::RESULTVALUES, id);
            if (const ResultValuesBlock* v = dynamic_cast<const ResultValuesBlock*>(values.get()))
                back[i] = v->resultValues();
            ++i;
        }
        EXPECT_TRUE(file.close());
        return back;
    }

    // The entries of the four blocks as Python's zipfile reads them: each
    // text line, or each float of a binary entry as 8 hexadecimal digits.
    std::vector<std::string> entries(bool binary)
    {
        return PythonLines(m_dir,
                           "import struct, sys, zipfile\n"
                           "z = zipfile.ZipFile(sys.argv[1])\n"
                           "for stem in ('Nodes/Nodes0010', 'ResultValues/ResultValues0040',\n"
                           "             'ResultValues/ResultValues0041', 'ResultValues/ResultValues0042'):\n"
                           "    name = 'Database000/' + stem + ('.dat' if sys.argv[2] == '1' else '.txt')\n"
                           "    data = z.read(name)\n"
                           "    if sys.argv[2] == '1':\n"
                           "        for (u,) in struct.iter_unpack('<I', data):\n"
                           "            print('%08x' % u)\n"
                           "    else:\n"
                           "        print(*data.decode('ascii').split('\\n'), sep='\\n', end='')\n",
                           {path(), binary ? "1" : "0"});
    }

    std::string path() const { return m_dir.file("values.qmfx"); }
};

// Nodes and vector results: undefined when a coordinate is above 2.99e38 (the
// float 2.99e38 itself and NaN are not), read back as three infinities. Scalars
// and tensors: undefined from 2.99e38 up and for NaN, read back as the largest
// float.
const std::vector<Row> kNodes = {
    {{123456.789f, -0.5f, 1e-3f}, "123457 -0.5 0.001", {123457.0f, -0.5f, 0.001f}},
    {{1.0f / 3, 2.99e38f, -FLT_MAX}, "0.333333 2.99e+38 -3.40282e+38", {0.333333f, 2.99e38f, -3.40282e38f}},
    {{0, 3e38f, 0}, "UNDEF", {kInf, kInf, kInf}},
    {{0, 0, FLT_MAX}, "UNDEF", {kInf, kInf, kInf}},
    {{kInf, 1, 2}, "UNDEF", {kInf, kInf, kInf}},
    {{kNan, 1, 2}, "nan 1 2", {kNan, 1, 2}},
    {{-kInf, -0.0f, 0}, "-inf -0 0", {-kInf, -0.0f, 0}},
};
const std::vector<Row> kScalars = {
    {{123456.789f}, "123457", {123457.0f}},
    {{1.0f / 3}, "0.333333", {0.333333f}},
    {{std::numeric_limits<float>::denorm_min()}, "1.4013e-45", {std::numeric_limits<float>::denorm_min()}},
    {{2.98e38f}, "2.98e+38", {2.98e38f}},
    {{2.99e38f}, "UNDEF", {FLT_MAX}},
    {{kInf}, "UNDEF", {FLT_MAX}},
    {{kNan}, "UNDEF", {FLT_MAX}},
    {{-kInf}, "-inf", {-kInf}},
};
const std::vector<Row> kTensors = {
    {{123456.789f, 1, 2, 3, 4, 5}, "123457 1 2 3 4 5", {123457.0f, 1, 2, 3, 4, 5}},
    {{1, 2, 3, 4, 5, 2.99e38f}, "UNDEF", {FLT_MAX, FLT_MAX, FLT_MAX, FLT_MAX, FLT_MAX, FLT_MAX}},
    {{kNan, 0, 0, 0, 0, 0}, "UNDEF", {FLT_MAX, FLT_MAX, FLT_MAX, FLT_MAX, FLT_MAX, FLT_MAX}},
};

TEST_F(EntryValuesTest, TextKeepsSixDigitsAndWritesUndefinedValuesAsUndef)
{
    // As many items in each block, the first row filling up: the value blocks
    // map to the nodes.
    std::vector<Row> nodes = kNodes, scalars = kScalars, tensors = kTensors;
    const size_t items = std::max({nodes.size(), scalars.size(), tensors.size()});
    for (std::vector<Row>* table : {&nodes, &scalars, &tensors}) table->resize(items, table->front());
    write(false, flat(nodes, &Row::written), flat(scalars, &Row::written), flat(tensors, &Row::written));

    const std::vector<Row>* tables[] = {&nodes, &scalars, &nodes, &tensors};
    std::vector<std::string> lines;
    for (const std::vector<Row>* table : tables)
        for (const Row& row : *table) lines.push_back(row.text);
    EXPECT_EQ(entries(false), lines);

    const std::vector<std::vector<float>> back = readBack();
    ASSERT_EQ(back.size(), 4u);
    for (size_t t = 0; t < 4; ++t) {
        size_t at = 0;
        for (const Row& row : *tables[t]) {
            ASSERT_LE(at + row.read.size(), back[t].size());
            const std::vector<float> got(back[t].begin() + at, back[t].begin() + at + row.read.size());
            bool equal = true;
            for (size_t i = 0; i < got.size(); ++i) equal = equal && same(got[i], row.read[i]);
            EXPECT_TRUE(equal) << "\"" << row.text << "\" read back as " << show(got) << ", expected "
                               << show(row.read);
            at += row.read.size();
        }
        EXPECT_EQ(at, back[t].size());
    }
}

TEST_F(EntryValuesTest, BinaryKeepsEveryBit)
{
    // Each table's values, with NaNs of several payloads, both zeros and a subnormal.
    std::vector<float> odd = {fromBits(0x7fc01234u), fromBits(0xffc00001u), fromBits(0x7f800001u), -0.0f,
                              fromBits(0x00000003u), 0.1f};
    std::vector<float> xyz = flat(kNodes, &Row::written), scalars = flat(kScalars, &Row::written),
                       tensors = flat(kTensors, &Row::written);
    for (std::vector<float>* values : {&xyz, &scalars, &tensors}) values->insert(values->end(), odd.begin(), odd.end());
    // As many items in each block, filled up with 7.
    const size_t items = std::max({xyz.size() / 3, scalars.size(), tensors.size() / 6});
    xyz.resize(3 * items, 7.0f);
    scalars.resize(items, 7.0f);
    tensors.resize(6 * items, 7.0f);
    write(true, xyz, scalars, tensors);

    const std::vector<float>* written[] = {&xyz, &scalars, &xyz, &tensors};
    std::vector<std::string> stored;
    for (const std::vector<float>* values : written) {
        for (float v : *values) {
            char hex[9];
            std::snprintf(hex, sizeof hex, "%08" PRIx32, bits(v));
            stored.push_back(hex);
        }
    }
    EXPECT_EQ(entries(true), stored);

    const std::vector<std::vector<float>> back = readBack();
    ASSERT_EQ(back.size(), 4u);
    for (size_t t = 0; t < 4; ++t) {
        ASSERT_EQ(back[t].size(), written[t]->size());
        for (size_t i = 0; i < back[t].size(); ++i)
            EXPECT_EQ(bits(back[t][i]), bits((*written[t])[i])) << "block " << t << ", float " << i;
    }
}

} // namespace

} // namespace test_zekqmfxEntryValues
