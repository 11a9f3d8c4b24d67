#pragma once

#include "TestHome.h"
#include "account/DataFolders.h"
#include "schema/AccountSchema.h"

#include <QDir>

#include <gtest/gtest.h>

// A new empty account folder in the test's home, with a trailing "/".
inline QString createRemindAccount(const QString &name)
{
    const QString path = QDir(currentTestHome()).filePath(name);
    EXPECT_TRUE(DataFolders::makeFolder(path));
    QString error;
    EXPECT_TRUE(AccountSchema::createDatabases(path, error)) << qPrintable(error);
    return path + QLatin1Char('/');
}
