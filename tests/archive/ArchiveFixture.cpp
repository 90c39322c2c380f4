/*
 * Requires a valid database and broker before a test goes on.
 */
#include "ArchiveFixture.h"

namespace ArchiveTest {

bool FixtureTest::ready() const
{
    return m_db.isValid() && Testing::Peers::amqp().isValid();
}

} // namespace ArchiveTest

#include "moc_ArchiveFixture.cpp"
