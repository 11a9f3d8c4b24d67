#pragma once

#include "MemoryOutLookStore.h"
#include "OutLookSyncRun.h"
#include "TDM.h"

#include <QStringList>

#include <gtest/gtest.h>

// A new empty account on the process's data module and an empty memory store.
class OutLookFixture : public ::testing::Test
{
protected:
    void SetUp() override;
    void TearDown() override;

    // Items put straight into the store; their entry ids.
    QString putNote(const QString &title, const QString &body, const QDateTime &created);
    QString putAppointment(const QString &subject, const QDateTime &start, const QDateTime &end,
                           const OutLookLinks &links = {});
    QString putTask(const QString &subject, const QDateTime &start, const QDateTime &due, int status = 0,
                    int importance = 1);
    QString putContact(const QString &fullName, const QString &categories = QString());

    // Local items saved straight into the account; their ids.
    QString addNote(const QString &title, const QString &content);
    QString addCalendar(const QString &title, TDateTime begin, TDateTime end, const QString &linkmanNames = {});
    QString addTask(const QString &title, bool isConsign, qint8 status, TDateTime begin, TDateTime end);
    QString addLinkman(const QString &name, const QString &displayName);

    int mapRows(qint8 jovType);
    // The ids of the account's calendar items, and one of them read whole
    // (its rich-text file removed).
    QStringList calendarIds();
    TCalendar calendarOf(const QString &calendarId);
    // The store's items of a folder as "subject" texts, in folder order.
    QStringList subjects(OutLookFolderKind folder, OutLookProp prop = OutLookProp::Subject);

    TDM &dm = TDM::instance();
    MemoryOutLookStore store;
    QStringList errors;
};
