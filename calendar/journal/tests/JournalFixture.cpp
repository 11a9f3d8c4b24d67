/*
 * Gives each test its own account folder with new databases, opened on the process-wide TDM
 * instance, and takes that setup down again afterwards. The helpers turn stored documents and tree
 * widgets into short strings, so that a whole tree can be compared in one assertion. Others make
 * database writes fail or imitate typing.
 */
#include "JournalFixture.h"

#include "LumaroApplication.h"
#include "TRichEditor.h"
#include "TestHome.h"
#include "account/DataFolders.h"
#include "schema/AccountSchema.h"

#include <QDir>
#include <QTreeWidget>

void JournalFixture::SetUp()
{
    // The data module is shared by all tests of the process, so whatever is still open is closed
    // first.
    dm.CloseDatabase();
    dm.SetExceptionHandler([this](QObject *, const std::exception &error) { errors << QString::fromUtf8(error.what()); });
    // Static, so the number keeps growing across tests and no two of them in one process share a
    // folder.
    static int accounts = 0;
    const QString folder = QDir(currentTestHome()).filePath(QStringLiteral("资料%1").arg(++accounts));
    ASSERT_TRUE(DataFolders::makeFolder(folder));
    QString error;
    ASSERT_TRUE(AccountSchema::createDatabases(folder, error)) << error.toStdString();
    ASSERT_TRUE(dm.OpenDataFolder(folder + QLatin1Char('/')));
    LumaroApplication::setDataInterface(&dm);
}

void JournalFixture::TearDown()
{
    LumaroApplication::setDataInterface(nullptr);
    dm.CloseDatabase();
    // The handler captures this fixture, while the data module outlives it; leaving it set would
    // keep a dangling pointer.
    dm.SetExceptionHandler({});
}

QString JournalFixture::addKnowledge(const QString &title, int order, const QString &parentId)
{
    TKnowledge document;
    dm.InitKnowledge(document);
    document.Title = title;
    document.OrderIndex = order;
    document.ParentID = parentId;
    QString error;
    EXPECT_TRUE(dm.SaveKnowledge(document, error)) << error.toStdString();
    return document.KnowledgeID;
}

QString JournalFixture::storedTree(const QString &parentId)
{
    TDynKnowledge list;
    dm.GetKnowledges(list, parentId);
    // A stable sort keeps siblings with equal OrderIndex in the order the query returned them. A
    // with the child B, followed by C, reads "A:0(B:0),C:1".
    std::stable_sort(list.begin(), list.end(),
                     [](const TKnowledge &a, const TKnowledge &b) { return a.OrderIndex < b.OrderIndex; });
    QStringList parts;
    for (const TKnowledge &k : std::as_const(list)) {
        QString part = QStringLiteral("%1:%2").arg(k.Title).arg(k.OrderIndex);
        const QString children = storedTree(k.KnowledgeID);
        if (!children.isEmpty())
            part += QLatin1Char('(') + children + QLatin1Char(')');
        parts << part;
    }
    return parts.join(QLatin1Char(','));
}

void JournalFixture::failNext(const QString &table, const QString &kind, const QString &idColumn, const QString &id)
{
    // SQLite offers only NEW to an insert trigger and only OLD to a delete trigger; an update has
    // both and is matched by its old row.
    const QString row = kind == QLatin1String("INSERT") ? QStringLiteral("NEW") : QStringLiteral("OLD");
    // The trigger is named after kind alone, so a second one of the same kind can be created only
    // after the first is dropped. Being TEMP, it belongs to the connection and disappears when
    // that closes.
    ASSERT_TRUE(dm.ExecuteStatement(
        QStringLiteral("CREATE TEMP TRIGGER fail_%1 BEFORE %1 ON main.%2 WHEN %3.%4 = '%5' OR '%5' = '' "
                       "BEGIN SELECT RAISE(ABORT, '写入被拒绝'); END")
            .arg(kind, table, row, idColumn, id)));
}

namespace {

QString shapeOf(QTreeWidgetItem *item)
{
    // Expansion comes before childCount(), because a node that loads its children on expansion
    // would otherwise be taken for a leaf.
    item->setExpanded(true);
    QString text = item->text(0);
    if (item->childCount() == 0)
        return text;
    QStringList children;
    for (int i = 0; i < item->childCount(); ++i)
        children << shapeOf(item->child(i));
    return text + QLatin1Char('(') + children.join(QLatin1Char(',')) + QLatin1Char(')');
}

} // namespace

QString JournalFixture::shape(QTreeWidget *tree)
{
    QStringList parts;
    for (int i = 0; i < tree->topLevelItemCount(); ++i)
        parts << shapeOf(tree->topLevelItem(i));
    return parts.join(QLatin1Char(','));
}

QTreeWidgetItem *JournalFixture::find(QTreeWidget *tree, const QString &caption)
{
    // Searches all levels; with duplicate captions the first match is returned, and with none a
    // null pointer.
    const QList<QTreeWidgetItem *> found = tree->findItems(caption, Qt::MatchExactly | Qt::MatchRecursive);
    return found.isEmpty() ? nullptr : found.constFirst();
}

QStringList JournalFixture::boxTexts() const
{
    QStringList texts = boxes.texts();
    for (QString &text : texts) {
        const int colon = text.indexOf(QLatin1Char(':'));
        if (colon >= 0)
            text.truncate(colon + 1);
    }
    return texts;
}

void JournalFixture::typeInto(TRichEditor *editor, const QString &text)
{
    // Inserting over the selection marks the document as modified, whereas setPlainText would
    // reset that flag.
    editor->redtRecord()->selectAll();
    editor->redtRecord()->insertPlainText(text);
}
