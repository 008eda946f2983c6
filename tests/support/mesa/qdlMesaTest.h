#pragma once
// GoogleTest fixtures over MesaGL: a test fails, never skips, when Mesa does not start.
// MesaTest runs each test on a desktop and on an ES context (INSTANTIATE_MESA_TEST_SUITE);
// MesaDesktopTest on a desktop context only.

#include "qdlMesaGL.h"

#include <gtest/gtest.h>
#include <memory>

namespace qdltest {

class MesaFixture {
protected:
    // A fatal test failure when Mesa does not start.
    void startMesa(MesaApi api);
    void stopMesa() { m_mesa.reset(); }
    MesaGL& mesa() { return *m_mesa; }

private:
    std::unique_ptr<MesaGL> m_mesa;
};

class MesaTest : public ::testing::TestWithParam<MesaApi>, protected MesaFixture {
protected:
    void SetUp() override { startMesa(GetParam()); }
    void TearDown() override { stopMesa(); }
};

class MesaDesktopTest : public ::testing::Test, protected MesaFixture {
protected:
    void SetUp() override { startMesa(MesaApi::DESKTOP); }
    void TearDown() override { stopMesa(); }
};

std::string mesaTestName(const ::testing::TestParamInfo<MesaApi>& info);

} // namespace qdltest

#define INSTANTIATE_MESA_TEST_SUITE(suite)                                                                  \
    INSTANTIATE_TEST_SUITE_P(Mesa, suite, ::testing::Values(::qdltest::MesaApi::DESKTOP, ::qdltest::MesaApi::ES), \
                             ::qdltest::mesaTestName)
