#pragma once

#include "TDM.h"

#include <QByteArray>
#include <QString>
#include <QStringList>

#include <gtest/gtest.h>

// Whole-file helpers of the data tests.
void writeFile(const QString &path, const QByteArray &bytes);
QByteArray readFile(const QString &path);

// Every data test starts from the same state on the process's one data module:
// nothing open, a handler that records what it is given, and a new empty
// account "main" (made from the schema) opened.
class DataFixture : public ::testing::Test
{
protected:
    void SetUp() override;
    void TearDown() override;

    // A new empty account folder in the test's home, with a trailing "/".
    static QString createAccount(const QString &name);
    // Closes whatever is open and opens folder; asserts it opened.
    void reopen(const QString &folder);
    // A one-value read that must succeed.
    QString value(const QString &sql, const QVariantList &params = {});

    TDM &dm = TDM::instance();
    QString folder;
    QStringList errors;
    int nonNullSenders = 0;
};
