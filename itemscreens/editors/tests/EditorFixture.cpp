/*
 * Gives each test an empty account of its own on the one data module of the process, and helpers
 * that store records there. Since that module outlives the tests, TearDown has to undo what SetUp
 * attached to it.
 */
#include "EditorFixture.h"

#include "Clock.h"
#include "LumaroApplication.h"
#include "TVkRichEdit.h"
#include "TestHome.h"
#include "account/DataFolders.h"
#include "schema/AccountSchema.h"
#include "wqjTools.h"

#include <QDir>

void EditorFixture::SetUp()
{
    // An earlier user of the shared module may have left a database open.
    dm.CloseDatabase();
    dm.SetExceptionHandler([this](QObject *, const std::exception &error) { errors << QString::fromUtf8(error.what()); });
    // Counts through the whole run, so that two tests never share a folder.
    static int accounts = 0;
    const QString folder = QDir(currentTestHome()).filePath(QStringLiteral("编辑%1").arg(++accounts));
    ASSERT_TRUE(DataFolders::makeFolder(folder));
    QString error;
    ASSERT_TRUE(AccountSchema::createDatabases(folder, error)) << error.toStdString();
    ASSERT_TRUE(dm.OpenDataFolder(folder + QLatin1Char('/')));
    LumaroApplication::setDataInterface(&dm);
}

void EditorFixture::TearDown()
{
    // The application lets go of the module before its database closes.
    LumaroApplication::setDataInterface(nullptr);
    dm.CloseDatabase();
    // The handler holds this fixture's address, which is about to become invalid.
    dm.SetExceptionHandler({});
}

QString EditorFixture::addProject(const QString &name)
{
    TProject project;
    dm.InitProject(1, project);
    project.ProjectName = name;
    // Four fixed digits and four from the name: a hash ending in 42 gives 00010042.
    project.LevelIndex = QStringLiteral("0001%1").arg(qHash(name) % 10000, 4, 10, QLatin1Char('0'));
    QString error;
    // ASSERT_TRUE needs a function that returns void, so the helpers use EXPECT_TRUE.
    EXPECT_TRUE(dm.SaveProject(project, error)) << error.toStdString();
    return project.ProjectID;
}

bool EditorFixture::projectExists(const QString &projectId)
{
    TProject project;
    dm.GetProject(projectId, project);
    return project.ProjectID == projectId;
}

QString EditorFixture::addLinkman(const QString &name)
{
    TLinkman linkman;
    dm.InitLinkman(linkman);
    linkman.Name = name;
    linkman.DisplayName = name;
    QString error;
    EXPECT_TRUE(dm.SaveLinkman(linkman, error)) << error.toStdString();
    return linkman.LinkmanID;
}

QString EditorFixture::richTextFile(const QString &text)
{
    TVkRichEdit edit;
    edit.setPlainText(text);
    const QString file = GetUniqueTempFileName(QStringLiteral(".rtf"));
    QString error;
    EXPECT_TRUE(edit.SaveToFile(file, error)) << error.toStdString();
    return file;
}

void ClockedEditorFixture::SetUp()
{
    EditorFixture::SetUp();
    Clock::setNow(QDateTime(QDate(2024, 6, 3), QTime(14, 25)));
}

void ClockedEditorFixture::TearDown()
{
    // Otherwise later tests would run with the clock still stopped.
    Clock::reset();
    EditorFixture::TearDown();
}
