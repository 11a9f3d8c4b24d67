#pragma once

#include "GCalendarSyncDown.h"
#include "GCalendarSyncUp.h"
#include "GCalendarTestServer.h"
#include "TDM.h"

#include <QByteArray>
#include <QTemporaryDir>

#include <gtest/gtest.h>

// A new empty account on the process's data module, the calendar service on
// 127.0.0.1 with the account "me@example.com" (calendars "me@example.com" and
// "家庭 日历@group.example.com"), the client pointed at it, and the time zone of Beijing.
class GCalendarSyncFixture : public ::testing::Test
{
protected:
    void SetUp() override;
    void TearDown() override;

    GCalendarSyncOptions options(bool recreate = false) const;
    // Runs a download or an upload; the run's summary in summary.
    bool down(const GCalendarSyncOptions &o, GCalendarSyncCounts &counts, QString &summary, QStringList *notices = nullptr);
    bool up(const GCalendarSyncOptions &o, GCalendarSyncCounts &counts, QString &summary, QStringList *notices = nullptr);

    QString addCalendar(const QString &title, TDateTime begin, TDateTime end);
    QString addTask(const QString &title, bool isConsign, TDateTime begin, TDateTime end);
    TCalendar calendarOf(const QString &uid);
    int rows(const QString &sql);
    QStringList eventTitles(const QString &calendarId) const;

    static const QString kUser;
    static const QString kPassword;
    static const QString kWork;

    TDM &dm = TDM::instance();
    std::unique_ptr<GCalendarTestServer> server;
    QStringList errors;

private:
    QTemporaryDir m_share;
    QByteArray m_savedShare;
    QByteArray m_savedTz;
    bool m_hadTz = false;
};
