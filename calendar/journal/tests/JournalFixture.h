#pragma once

#include "ScriptedMessageService.h"
#include "TDM.h"

#include <QStringList>

#include <gtest/gtest.h>

#include <ostream>

inline void PrintTo(const QString &text, std::ostream *os)
{
    *os << '"' << text.toStdString() << '"';
}

class QTreeWidget;
class TRichEditor;
class QTreeWidgetItem;

// A new empty account opened on the process's data module, the application's
// data interface pointing at it and its message boxes scripted.
class JournalFixture : public ::testing::Test
{
public:
    void SetUp() override;
    void TearDown() override;

    // A stored document; its id.
    QString addKnowledge(const QString &title, int order, const QString &parentId = QString());
    // "title:order" of the stored documents, children in brackets, siblings by order.
    QString storedTree(const QString &parentId = QString());
    // From now on statements of kind (INSERT, UPDATE, DELETE) on table fail inside
    // the database for the row id (every row when id is empty).
    void failNext(const QString &table, const QString &kind, const QString &idColumn, const QString &id);

    // "title" of each node, children in brackets, every node expanded first.
    static QString shape(QTreeWidget *tree);
    // The texts of the boxes shown, each cut after its first ':' (the data layer's own wording follows).
    QStringList boxTexts() const;
    static QTreeWidgetItem *find(QTreeWidget *tree, const QString &caption);
    // Replaces the editor's text as typing does: the editor counts as modified.
    static void typeInto(TRichEditor *editor, const QString &text);

    TDM &dm = TDM::instance();
    QStringList errors;
    ScriptedMessageService boxes;
};
