/*
 * Names a temporary folder as QuickTime's system folder in the registry, then checks that a second
 * start succeeds, that one end undoes both starts, and that ending again when nothing is started
 * still succeeds.
 */
#include "pixelmap/rastrum.h"
#include "platform/registry/registry.h"

#include <QDir>
#include <QTemporaryDir>

#include <gtest/gtest.h>

TEST(QuickTime, StartsOnceAndRestoresTheCurrentFolder)
{
    QTemporaryDir systemFolder;
    registry::WriteString(QStringLiteral("HKEY_LOCAL_MACHINE\\SOFTWARE\\Apple Computer, Inc.\\QuickTime"),
                          QStringLiteral("QTSysDir"), systemFolder.path());
    const QString before = QDir::currentPath();
    EXPECT_EQ(IsQuickTimeInit(), 0);
    EXPECT_EQ(QuickTimeInit(), win::S_OK);
    EXPECT_NE(IsQuickTimeInit(), 0);
    EXPECT_EQ(QDir::currentPath(), before);
    EXPECT_EQ(QuickTimeInit(), win::S_OK);
    EXPECT_EQ(QuickTimeEnd(), win::S_OK);
    EXPECT_EQ(IsQuickTimeInit(), 0);
    EXPECT_EQ(QuickTimeEnd(), win::S_OK);
}
