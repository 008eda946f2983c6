// The blocks of a session may come in any order: a solver's loop that writes
// each step's values, its result and then the state info block (or a planned
// state info block first, completed at the end) gives a consistent file, in a
// create and in appends, with results and transformation results alike. What
// the session leaves wrong is refused by the close, which names the block,
// the state and the remedy, keeps the file as it was and the session open; a
// close after the missing block is written succeeds. A file whose close
// failed and which is then given up keeps its last good state.

#include "ZekQMFxTestBlocks.h"
#include "ZekQMFxTestSupport.h"

#include "zekqmfxDatabase.h"
#include "zekqmfxFile.h"
#include "zekqmfxFileSettings.h"
#include "zekqmfxResultBlock.h"
#include "zekqmfxResultValuesBlock.h"
#include "zekqmfxStateInfoBlock.h"
#include "zekqmfxTransformationResultBlock.h"
#include "zekqmfxTransformationResultValuesBlock.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <iterator>
#include <map>
#include <memory>
#include <set>
#include <sstream>
#include <string>
#include <vector>

namespace test_zekqmfxSessionOrders {

using namespace zek::qmfx;
using namespace qmfxapitest;

namespace {

// One block write. Result block r lists values block 100 r + s in state s;
// transformation result block 1 lists transformation values block 500 + s.
struct Op {
    enum Kind { VALUES, RESULT, STATES, TRANSFORMATION_VALUES, TRANSFORMATION } kind;
    int id;                   // the result of VALUES and RESULT
    std::vector<int> states;  // VALUES and TRANSFORMATION_VALUES: the one state
};
using Session = std::vector<Op>;

int valuesId(int result, int state) { return 100 * result + state; }
int transformationValuesId(int state) { return 500 + state; }

// A solver's road: sessions of block writes, the first a create.
class Road {
public:
    Road() : m_sessions(1) {}

    // One step per state, its blocks in the order of the letters: v and V
    // the values blocks of results 1 and 2, r and R those results listing
    // every state so far, t the transformation values, T the transformation
    // result, s the state info block of every state so far.
    Road& steps(const std::vector<int>& states, const std::string& order)
    {
        for (int state : states) {
            m_soFar.push_back(state);
            for (char c : order) {
                switch (c) {
                case 'v': values(1, state); break;
                case 'V': values(2, state); break;
                case 'r': result(1, m_soFar); break;
                case 'R': result(2, m_soFar); break;
                case 't': add({Op::TRANSFORMATION_VALUES, 0, {state}}); break;
                case 'T': transformation(m_soFar); break;
                case 's': this->states(m_soFar); break;
                default: ADD_FAILURE() << c;
                }
            }
        }
        return *this;
    }
    Road& values(int result, int state) { return add({Op::VALUES, result, {state}}); }
    Road& result(int result, const std::vector<int>& states) { return add({Op::RESULT, result, states}); }
    Road& states(const std::vector<int>& states) { return add({Op::STATES, 0, states}); }
    Road& transformationValues(int state) { return add({Op::TRANSFORMATION_VALUES, 0, {state}}); }
    Road& transformation(const std::vector<int>& states) { return add({Op::TRANSFORMATION, 1, states}); }
    // The blocks that follow go into an append.
    Road& append()
    {
        m_sessions.emplace_back();
        return *this;
    }

    const std::vector<Session>& sessions() const { return m_sessions; }

private:
    Road& add(const Op& op)
    {
        m_sessions.back().push_back(op);
        return *this;
    }

    std::vector<Session> m_sessions;
    std::vector<int> m_soFar;
};

bool write(Database& database, const Op& op)
{
    switch (op.kind) {
    case Op::VALUES: {
        ResultValuesBlock values(valuesId(op.id, op.states[0]), ResultValuesBlock::SCALAR1D, false);
        EXPECT_TRUE(values.setMapToBlockId(1, Block::NODES));
        EXPECT_TRUE(values.setResultValues({static_cast<float>(op.states[0]), 2.0f, 3.0f}));
        return database.writeBlock(&values);
    }
    case Op::RESULT: {
        ResultBlock result(op.id, ResultBlock::SCALAR, ResultBlock::NODE_MAPPING);
        result.setResultId(op.id);
        for (int state : op.states) EXPECT_TRUE(result.setResultValuesBlocks({valuesId(op.id, state)}, state));
        return database.writeBlock(&result);
    }
    case Op::STATES: {
        StateInfoBlock states;
        for (int state : op.states) EXPECT_TRUE(states.addStateInfo(state, "", 0.0f, StateInfoBlock::TIME));
        return database.writeBlock(&states);
    }
    case Op::TRANSFORMATION_VALUES: {
        TransformationResultValuesBlock values(transformationValuesId(op.states[0]));
        EXPECT_TRUE(values.setMapToBlockId(1, Block::ELEMENTS));
        return database.writeBlock(&values);
    }
    case Op::TRANSFORMATION: {
        TransformationResultBlock transformation(op.id);
        transformation.setResultId(5);
        for (int state : op.states)
            EXPECT_TRUE(transformation.addTransformationResultValuesBlock(transformationValuesId(state), state));
        return database.writeBlock(&transformation);
    }
    }
    return false;
}

// Opens the file for the session's blocks: the road's first session creates
// it with node block 1 and a geometry.
class Writer {
public:
    Writer(const std::string& path, bool create)
    {
        if (create) {
            EXPECT_TRUE(m_file.create(zek::Str(path.c_str()), FileSettings()));
            m_created.reset(new Database(&m_file, "Model", 0));
            const TestNodeBlock nodes(1);
            const TestGeometryBlock geometry(1);
            EXPECT_TRUE(m_created->writeBlock(&nodes));
            EXPECT_TRUE(m_created->writeBlock(&geometry));
        } else {
            EXPECT_TRUE(m_file.openForAppend(zek::Str(path.c_str())));
        }
    }
    Database& database() { return m_created ? *m_created : *m_file.database(0); }
    // Every block is taken.
    void write(const Session& session)
    {
        for (const Op& op : session) EXPECT_TRUE(test_zekqmfxSessionOrders::write(database(), op)) << op.kind;
    }
    File& file() { return m_file; }

private:
    File m_file;
    std::unique_ptr<Database> m_created;
};

std::string joined(const std::string& head, const std::set<std::string>& items)
{
    std::string line = head;
    for (const std::string& item : items) line += " " + item;
    return line;
}

std::string number(int n) { return std::to_string(n); }

// What a file written by these sessions holds, by their last writes: the
// lines that wholeFile prints.
std::vector<std::string> expectedWhole(const std::vector<Session>& sessions)
{
    std::vector<int> states;
    std::map<int, std::vector<int>> results;
    std::vector<int> transformation;
    bool withTransformation = false;
    std::set<std::string> written;
    for (const Session& session : sessions) {
        for (const Op& op : session) {
            switch (op.kind) {
            case Op::VALUES: written.insert("R" + number(valuesId(op.id, op.states[0]))); break;
            case Op::RESULT: results[op.id] = op.states; break;
            case Op::STATES: states = op.states; break;
            case Op::TRANSFORMATION_VALUES: written.insert("T" + number(transformationValuesId(op.states[0]))); break;
            case Op::TRANSFORMATION:
                transformation = op.states;
                withTransformation = true;
                break;
            }
        }
    }
    std::set<std::string> named;
    std::vector<std::string> lines;
    const auto listing = [](const std::string& head, std::vector<int> ids) {
        std::sort(ids.begin(), ids.end());
        std::string line = head;
        for (int id : ids) line += " " + number(id);
        return line;
    };
    lines.push_back(listing("states", states));
    for (const auto& result : results) {
        lines.push_back(listing("Results " + number(result.first) + ":", result.second));
        for (int state : result.second) named.insert("R" + number(valuesId(result.first, state)));
    }
    if (withTransformation) {
        lines.push_back(listing("TransformationResults 1:", transformation));
        for (int state : transformation) named.insert("T" + number(transformationValuesId(state)));
    }
    lines.push_back("unlisted");
    std::set<std::string> orphans, missing;
    std::set_difference(written.begin(), written.end(), named.begin(), named.end(),
                        std::inserter(orphans, orphans.begin()));
    std::set_difference(named.begin(), named.end(), written.begin(), written.end(),
                        std::inserter(missing, missing.begin()));
    lines.push_back(joined("orphans", orphans));
    lines.push_back(joined("missing", missing));
    return lines;
}

// The file as a whole, by Python's zipfile: the states of the state info
// block, those of each result and transformation result block, the states
// they name that the state info block lacks, the values blocks no block
// names and those named but not in the file.
std::vector<std::string> wholeFile(const TempDir& dir, const std::string& path)
{
    return PythonLines(
        dir,
        "import re, sys, zipfile, xml.etree.ElementTree as ET\n"
        "ns = {'q': 'http://www.zek.com/QMFx'}\n"
        "z = zipfile.ZipFile(sys.argv[1])\n"
        "assert z.testzip() is None\n"
        "names = z.namelist()\n"
        "doc = lambda name: ET.fromstring(z.read(name))\n"
        "states = sorted(int(s.get('ID')) for s in doc('Database000/StateInfo/StateInfo0001.xml')"
        ".iterfind('q:State', ns) if s.get('Group') != 'true')\n"
        "print(' '.join(['states'] + [str(s) for s in states]))\n"
        "named, written, unlisted = set(), set(), set()\n"
        "for kind, mark in (('Results', 'R'), ('TransformationResults', 'T')):\n"
        "    for name in sorted(names):\n"
        "        m = re.fullmatch('Database000/%s/%s(\\\\d+)\\\\.xml' % (kind, kind), name)\n"
        "        if not m: continue\n"
        "        ids = []\n"
        "        for s in doc(name).iterfind('q:State', ns):\n"
        "            ids.append(int(s.get('ID')))\n"
        "            if ids[-1] not in states: unlisted.add('%s%d:%d' % (mark, int(m.group(1)), ids[-1]))\n"
        "            v = s.find('q:ResultValues', ns)\n"
        "            named.update(mark + str(int(x.text)) for x in (v if v is not None else []))\n"
        "        print(' '.join(['%s %d:' % (kind, int(m.group(1)))] + [str(i) for i in sorted(ids)]))\n"
        "for name in names:\n"
        "    m = re.fullmatch('Database000/(Transformation)?ResultValues/\\\\w+?(\\\\d+)\\\\.xml', name)\n"
        "    if m: written.add(('T' if m.group(1) else 'R') + str(int(m.group(2))))\n"
        "for head, items in (('unlisted', unlisted), ('orphans', written - named), ('missing', named - written)):\n"
        "    print(' '.join([head] + sorted(items)))\n",
        {path});
}

// The same through the SDK's reader: per result block, its states, each
// listed in the state info block and its values blocks readable.
std::vector<std::string> readBack(const std::string& path)
{
    File file;
    EXPECT_TRUE(file.open(zek::Str(path.c_str())));
    Database& database = *file.database(0);
    std::vector<std::string> lines;
    const zek::PtrRef<Block> statesBlock = database.blockById(Block::STATEINFO, 1);
    const StateInfoBlock* states = dynamic_cast<const StateInfoBlock*>(statesBlock.get());
    EXPECT_NE(states, nullptr);
    if (!states) return lines;
    for (size_t i = 0; i < database.blockCount(Block::RESULT); ++i) {
        const zek::PtrRef<Block> block = database.blockByIndex(Block::RESULT, i);
        const ResultBlock* result = dynamic_cast<const ResultBlock*>(block.get());
        EXPECT_NE(result, nullptr);
        if (!result) continue;
        std::ostringstream line;
        line << "result " << result->blockId() << ":";
        for (size_t s = 0; s < result->stateCount(); ++s) {
            const int state = result->stateId(s);
            line << " " << state;
            EXPECT_NE(states->stateIndex(state), static_cast<size_t>(-1)) << state;
            for (int id : result->resultValuesBlocks(s))
                EXPECT_NE(database.blockById(Block::RESULTVALUES, id).get(), nullptr) << id;
        }
        lines.push_back(line.str());
    }
    EXPECT_TRUE(file.close());
    return lines;
}

std::vector<std::string> expectedReadBack(const std::vector<Session>& sessions)
{
    std::map<int, std::vector<int>> results;
    for (const Session& session : sessions)
        for (const Op& op : session)
            if (op.kind == Op::RESULT) results[op.id] = op.states;
    std::vector<std::string> lines;
    for (const auto& result : results) {
        std::string line = "result " + number(result.first) + ":";
        for (int state : result.second) line += " " + number(state);
        lines.push_back(line);
    }
    return lines;
}

std::string cksum(const std::string& path) { return Shell("cksum < '" + path + "'").out; }

class SessionOrdersTest : public ApiTest {
protected:
    // Writes and closes every session of the road; each close is true and
    // logs nothing.
    void writeRoad(const std::string& path, const std::vector<Session>& sessions)
    {
        for (size_t i = 0; i < sessions.size(); ++i) {
            SCOPED_TRACE("session " + number(static_cast<int>(i)));
            Writer writer(path, i == 0);
            writer.write(sessions[i]);
            EXPECT_TRUE(writer.file().close());
            EXPECT_EQ(takeErrors(), std::vector<std::string>());
        }
    }

    void expectWhole(const std::string& path, const std::vector<Session>& sessions)
    {
        EXPECT_EQ(wholeFile(m_dir, path), expectedWhole(sessions));
        EXPECT_EQ(readBack(path), expectedReadBack(sessions));
    }
};

std::string resultRefusal(int id, int state) { return unlistedStateRefusal("Result block", id, state); }
std::string transformationRefusal(int state)
{
    return unlistedStateRefusal("Transformation result block", 1, state);
}

// A road whose last session leaves a state unlisted, the close's refusal,
// and the blocks that complete it.
struct Mistake {
    const char* what;
    Road road;
    std::string refusal;
    Road fix;
    std::vector<std::string> closeWarnings;
};

std::vector<Mistake> mistakes()
{
    return {
        {"create: a result on a state the state info block lacks, which then lists it",
         Road().steps({1}, "vrs").values(1, 99).result(1, {1, 99}), resultRefusal(1, 99), Road().states({1, 99}),
         {}},
        {"create: the same, the result written again without the state",
         Road().steps({1}, "vrs").values(1, 99).result(1, {1, 99}), resultRefusal(1, 99), Road().result(1, {1}),
         {"Database 0: no result block refers to result values block 199 any more, but it stays in the file."}},
        {"append without a state info block: a result on a new state",
         Road().steps({1, 2}, "vrs").append().values(1, 3).result(1, {1, 2, 3}), resultRefusal(1, 3),
         Road().states({1, 2, 3}), {}},
        {"append: a state info block after the result that still lacks its state",
         Road().steps({1, 2}, "vrs").append().values(1, 3).result(1, {1, 2, 3}).states({1, 2}), resultRefusal(1, 3),
         Road().states({1, 2, 3}), {}},
        {"append: a state info block that drops states the stored result names",
         Road().steps({1, 2}, "vVrRs").append().states({3}), resultRefusal(1, 1), Road().states({1, 2, 3}), {}},
        {"create: a transformation result on a state the state info block lacks",
         Road().steps({1}, "tTs").transformationValues(99).transformation({1, 99}), transformationRefusal(99),
         Road().states({1, 99}), {}},
        {"append without a state info block: a transformation result on a new state",
         Road().steps({1, 2}, "tTs").append().transformationValues(3).transformation({1, 2, 3}),
         transformationRefusal(3), Road().transformation({1, 2}), {}},
        {"append: a state info block that drops a state the stored transformation result names",
         Road().steps({1, 2}, "tTs").append().states({2}), transformationRefusal(1), Road().states({1, 2}), {}},
    };
}

} // namespace

// Each order, in a create and in appends of one and two steps, gives a file
// whose every close is true, every result's and transformation result's
// state in the state info block, every values block named.
TEST_F(SessionOrdersTest, EveryOrderOfASessionGivesAConsistentFile)
{
    const struct {
        const char* what;
        Road road;
    } orders[] = {
        {"per step: values, result, state info", Road().steps({1, 2, 3}, "vrs")},
        {"per step: state info, values, result", Road().steps({1, 2, 3}, "svr")},
        {"per step: result, values, state info", Road().steps({1, 2, 3}, "rvs")},
        {"two results per step", Road().steps({1, 2, 3}, "vVrRs")},
        {"transformation results per step", Road().steps({1, 2, 3}, "vtrTs")},
        {"skipped and unordered states", Road().steps({3, 1, 7}, "vrs")},
        {"planned state info first, completed at the end", Road().states({1}).steps({1, 2, 3}, "vr").states({1, 2, 3})},
        {"state info planned for every step, no other", Road().states({1, 2, 3}).steps({1, 2, 3}, "vtrT")},
        {"append of one step", Road().steps({1}, "vrs").append().steps({2}, "vrs")},
        {"append of two steps", Road().steps({1}, "vVrRs").append().steps({2, 3}, "vVrRs")},
        {"appends of one step each, transformation results",
         Road().steps({1}, "vtrTs").append().steps({2}, "vtrTs").append().steps({3}, "tvTrs")},
        {"append: state info 1..3, a result on 1..4, state info 1..4",
         Road().steps({1, 2}, "vrs").append().states({1, 2, 3}).values(1, 3).values(1, 4).result(1, {1, 2, 3, 4})
             .states({1, 2, 3, 4})},
        {"appends without a state info block on states planned by the create",
         Road().states({1, 2, 3}).steps({1}, "vtrT").append().steps({2}, "vtrT").append().steps({3}, "Tvrt")},
    };
    for (const auto& order : orders) {
        SCOPED_TRACE(order.what);
        const std::vector<std::string> expected = expectedWhole(order.road.sessions());
        ASSERT_GE(expected.size(), 3u);
        EXPECT_EQ(std::vector<std::string>(expected.end() - 3, expected.end()),
                  (std::vector<std::string>{"unlisted", "orphans", "missing"}));
        const std::string path = m_dir.file("road.qmfx");
        writeRoad(path, order.road.sessions());
        expectWhole(path, order.road.sessions());
    }
}

// The mistakes: refused by the close with the block, the state and the
// remedy, again by a second close, the file unchanged meanwhile; the blocks
// of the remedy complete the session, whose close then writes it.
TEST_F(SessionOrdersTest, WhatTheSessionLeavesWrongIsRefusedAtCloseUntilItIsMadeRight)
{
    for (const Mistake& mistake : mistakes()) {
        SCOPED_TRACE(mistake.what);
        const std::string path = m_dir.file("mistake.qmfx");
        std::vector<Session> sessions = mistake.road.sessions();
        const Session last = sessions.back();
        sessions.pop_back();
        writeRoad(path, sessions);
        const std::string before = sessions.empty() ? std::string() : cksum(path);
        Writer writer(path, sessions.empty());
        writer.write(last);
        for (int attempt = 0; attempt < 2; ++attempt) {
            EXPECT_FALSE(writer.file().close());
            EXPECT_EQ(takeErrors(), (std::vector<std::string>{mistake.refusal, kDatabaseNotWritten}));
            if (!sessions.empty()) {
                EXPECT_EQ(cksum(path), before);
            }
        }
        writer.write(mistake.fix.sessions().front());
        EXPECT_TRUE(writer.file().close());
        EXPECT_EQ(takeErrors(), mistake.closeWarnings);
        sessions.push_back(last);
        sessions.back().insert(sessions.back().end(), mistake.fix.sessions().front().begin(),
                               mistake.fix.sessions().front().end());
        expectWhole(path, sessions);
    }
}

// A program that does not check the close and lets go of the file: the
// append's file keeps its last good state, byte for byte.
TEST_F(SessionOrdersTest, AnAppendGivenUpAfterItsCloseFailedLeavesTheFileAsItWas)
{
    for (const Mistake& mistake : mistakes()) {
        std::vector<Session> sessions = mistake.road.sessions();
        if (sessions.size() < 2) continue;
        SCOPED_TRACE(mistake.what);
        const std::string path = m_dir.file("given-up.qmfx");
        const Session last = sessions.back();
        sessions.pop_back();
        writeRoad(path, sessions);
        const std::string before = cksum(path);
        {
            Writer writer(path, false);
            writer.write(last);
        }
        EXPECT_EQ(takeErrors(), (std::vector<std::string>{mistake.refusal, kDatabaseNotWritten}));
        EXPECT_EQ(cksum(path), before);
        expectWhole(path, sessions);
    }
}

} // namespace test_zekqmfxSessionOrders
