/*
 * Gives each Mesa fixture its context and builds the readable suffix of the parameterised test
 * names.
 */
#include "qdlMesaTest.h"

namespace qdltest {

void MesaFixture::startMesa(MesaApi api)
{
    m_mesa.reset(new MesaGL(api));
    ASSERT_TRUE(m_mesa->ok()) << "Mesa (" << mesaApiName(api) << ") did not start: " << m_mesa->error();
}

std::string mesaTestName(const ::testing::TestParamInfo<MesaApi>& info)
{
    return mesaApiName(info.param);
}

} // namespace qdltest
