#pragma once

#include "ScriptedMessageService.h"
#include "TDM.h"

#include <QStringList>

#include <gtest/gtest.h>

class QTreeWidget;
class QTreeWidgetItem;

// A new empty account opened on the process's data module, the application's
// data interface pointing at it and its message boxes scripted.
class ContactsFixture : public ::testing::Test
{
protected:
    void SetUp() override;
    void TearDown() override;

    // A category with a given level code; its id.
    QString addType(const QString &name, const QString &levelIndex, int orderIndex);
    // A contact filed in the categories given (ids); its id.
    QString addLinkman(const QString &name, const QStringList &typeIds = {}, quint8 sex = 0,
                       const QString &displayName = QString());
    // "name:code:order" of every stored category, in code order.
    QStringList storedTypes();
    // Makes the next update of the category's row fail inside the database.
    void failUpdatesOf(const QString &typeId);
    // Chooses a daily reminder in the reminder dialog once it is shown.
    static void chooseDailyReminderWhenShown();

    // "caption(child,child)" of a node and everything below it.
    static QString shape(QTreeWidgetItem *item);
    static QTreeWidgetItem *find(QTreeWidget *tree, const QString &caption);
    static void select(QTreeWidget *tree, QTreeWidgetItem *item);

    TDM &dm = TDM::instance();
    QStringList errors;
    ScriptedMessageService boxes;
};
