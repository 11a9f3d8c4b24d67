/*
 * Gives a contact test a new account of its own and takes it away afterwards. SetUp creates the
 * databases in a fresh folder, opens them on the shared data module and points the application at
 * it; TearDown undoes this. The helpers store records through that module, read them back as text,
 * make the database refuse a write, and work trees and the reminder dialog.
 */
#include "ContactsFixture.h"

#include "LinkmanTypeTree.h"
#include "LumaroApplication.h"
#include "TFmNewRemind.h"
#include "TestHome.h"
#include "account/DataFolders.h"
#include "items/LineList.h"
#include "schema/AccountSchema.h"

#include <QApplication>
#include <QDir>
#include <QTimer>
#include <QTreeWidget>

void ContactsFixture::SetUp()
{
    dm.CloseDatabase();
    // The handler captures this fixture while the module outlives it, which is why TearDown has to
    // clear it.
    dm.SetExceptionHandler([this](QObject *, const std::exception &error) { errors << QString::fromUtf8(error.what()); });
    // A folder of its own each time: a test may start over within itself.
    static int accounts = 0;
    const QString folder = QDir(currentTestHome()).filePath(QStringLiteral("联系人%1").arg(++accounts));
    ASSERT_TRUE(DataFolders::makeFolder(folder));
    QString error;
    ASSERT_TRUE(AccountSchema::createDatabases(folder, error)) << error.toStdString();
    ASSERT_TRUE(dm.OpenDataFolder(folder + QLatin1Char('/')));
    LumaroApplication::setDataInterface(&dm);
}

void ContactsFixture::TearDown()
{
    LumaroApplication::setDataInterface(nullptr);
    dm.CloseDatabase();
    dm.SetExceptionHandler({});
}

QString ContactsFixture::addType(const QString &name, const QString &levelIndex, int orderIndex)
{
    TLinkmanType type;
    dm.InitLinkmanType(type);
    type.TypeName = name;
    type.LevelIndex = levelIndex;
    type.OrderIndex = orderIndex;
    QString error;
    // EXPECT rather than ASSERT, which cannot be used in a function that returns a value.
    EXPECT_TRUE(dm.SaveLinkmanType(type, error)) << error.toStdString();
    return type.TypeID;
}

QString ContactsFixture::addLinkman(const QString &name, const QStringList &typeIds, quint8 sex,
                                    const QString &displayName)
{
    TLinkman linkman;
    dm.InitLinkman(linkman);
    linkman.Name = name;
    // A null display name means "same as the name"; an empty but non-null one is stored empty.
    linkman.DisplayName = displayName.isNull() ? name : displayName;
    linkman.Sex = sex;
    linkman.TypeID = LineList::join(typeIds);
    QString error;
    EXPECT_TRUE(dm.SaveLinkman(linkman, error)) << error.toStdString();
    return linkman.LinkmanID;
}

QStringList ContactsFixture::storedTypes()
{
    TDynLinkmanType list;
    dm.GetLinkmanTypes(list);
    QStringList result;
    for (const TLinkmanType &t : std::as_const(list))
        result << QStringLiteral("%1:%2:%3").arg(t.TypeName, t.LevelIndex).arg(t.OrderIndex);
    return result;
}

void ContactsFixture::failUpdatesOf(const QString &typeId)
{
    // A temporary trigger belongs to the connection, so it goes on refusing updates of this row
    // until the database is closed.
    ASSERT_TRUE(dm.ExecuteStatement(
        QStringLiteral("CREATE TEMP TRIGGER fail_update BEFORE UPDATE ON main.LinkmanType "
                       "WHEN OLD.TypeID = '%1' BEGIN SELECT RAISE(ABORT, '写入被拒绝'); END")
            .arg(typeId)));
}

void ContactsFixture::chooseDailyReminderWhenShown()
{
    // Call this before opening the dialog: the timer fires inside the dialog's own event loop.
    QTimer::singleShot(0, [] {
        auto *reminder = qobject_cast<TFmNewRemind *>(QApplication::activeModalWidget());
        ASSERT_NE(reminder, nullptr);
        reminder->checkKind(RemindType::kDay);
        reminder->accept();
        if (reminder->isVisible()) // refused: fail instead of waiting
            reminder->reject();
    });
}

// Recursive; a leaf has no parentheses, as in 客户(重点客户,潜在客户).
QString ContactsFixture::shape(QTreeWidgetItem *item)
{
    QString text = item->text(0);
    if (item->childCount() == 0)
        return text;
    QStringList children;
    for (int i = 0; i < item->childCount(); ++i)
        children << shape(item->child(i));
    return text + QLatin1Char('(') + children.join(QLatin1Char(',')) + QLatin1Char(')');
}

QTreeWidgetItem *ContactsFixture::find(QTreeWidget *tree, const QString &caption)
{
    const QList<QTreeWidgetItem *> found = tree->findItems(caption, Qt::MatchExactly | Qt::MatchRecursive);
    return found.isEmpty() ? nullptr : found.constFirst();
}

void ContactsFixture::select(QTreeWidget *tree, QTreeWidgetItem *item)
{
    tree->clearSelection();
    tree->setCurrentItem(item);
    // The item must not be null, so check what find returned first.
    item->setSelected(true);
}
