#include "tests/support/temp_home.h"

#include <QFile>

#include <gtest/gtest.h>

// The generated media fixtures exist before any test that needs them runs.
TEST(Fixtures, ShortMp4IsARealMp4File)
{
    QFile f(testsupport::FixturePath("short.mp4"));
    ASSERT_TRUE(f.open(QIODevice::ReadOnly)) << f.fileName().toStdString();
    const QByteArray head = f.read(12);
    EXPECT_EQ(head.mid(4, 4), QByteArray("ftyp"));
    EXPECT_GT(f.size(), 1000);
}
