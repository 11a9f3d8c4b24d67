/*
 * Takes widget libraries from disk through WidgetMetadata and WidgetLoader, with a TestSidebar as
 * their host. The tests go from reading the description without loading, through refusing an
 * unsuitable library, to two live widgets that are moved, closed and looked up in their settings
 * files. Closing takes effect only after the deferred delete events have been sent.
 */
#include "AppFolders.h"
#include "IniFile.h"
#include "TestSidebar.h"
#include "WidgetLoader.h"
#include "WidgetMetadata.h"

#include <QFileInfo>
#include <QPluginLoader>

#include <gtest/gtest.h>

namespace {

QString photoWidget()
{
    return AppFolders::sharePath(QStringLiteral("Widgets/Dravel/Widget.so"));
}

} // namespace

TEST(WidgetPlugin, ThePhotoWidgetDescribesItselfWithoutBeingLoaded)
{
    const WidgetMetadata meta = WidgetMetadata::read(photoWidget());
    EXPECT_TRUE(meta.isWidget());
    EXPECT_EQ(meta.name, QStringLiteral("大头贴"));
    EXPECT_EQ(meta.version, QStringLiteral("1.0.0.0"));
    EXPECT_EQ(meta.description, QStringLiteral("提供一百多种播放效果的大头贴"));
    EXPECT_EQ(meta.type, 2);
    EXPECT_EQ(meta.author, QStringLiteral("Venko"));
    EXPECT_EQ(meta.url, QStringLiteral("https://lumaro.example.com/"));
    EXPECT_TRUE(meta.updateHistory.isEmpty());
    // The icon is given as a full path in the library's own folder.
    EXPECT_EQ(meta.icon, AppFolders::sharePath(QStringLiteral("Widgets/Dravel/Icon.png")));
    EXPECT_TRUE(QFileInfo::exists(meta.icon));

    // A file that is no library and a path that does not exist are both answered with metadata
    // that is not a plugin.
    EXPECT_FALSE(WidgetMetadata::read(AppFolders::sharePath(QStringLiteral("Widgets/Dravel/Icon.png"))).isPlugin());
    EXPECT_FALSE(WidgetMetadata::read(QStringLiteral("/nonexistent/Widget.so")).isPlugin());
}

// The library's code sets LUMARO_WRONG_WIDGET_RAN as soon as it is loaded.
TEST(WidgetPlugin, ALibraryOfAnotherInterfaceVersionIsRefusedBeforeItsCodeRuns)
{
    const QString wrong = QStringLiteral(LUMARO_WRONG_WIDGET);
    ASSERT_TRUE(QFileInfo::exists(wrong));
    // The interface id can be read from a library that will be refused; the version is the part
    // after the slash.
    EXPECT_EQ(WidgetMetadata::read(wrong).iid, QStringLiteral("org.lumaro.Sivane.IWidgetLibrary/0.9"));

    TestSidebar bar;
    QString error;
    EXPECT_EQ(WidgetLoader::createWidget(wrong, &bar, 1, &error), nullptr);
    EXPECT_EQ(error, QStringLiteral("小工具库的接口版本不符：") + wrong);
    // The variable shows that no code of the library ran, and the next line that it did not stay
    // loaded.
    EXPECT_TRUE(qEnvironmentVariableIsEmpty("LUMARO_WRONG_WIDGET_RAN"));
    EXPECT_FALSE(QPluginLoader(wrong).isLoaded());
    EXPECT_TRUE(bar.notices.isEmpty());

    // A missing file is reported with a different text from a version mismatch.
    EXPECT_EQ(WidgetLoader::createWidget(QStringLiteral("/nonexistent/Widget.so"), &bar, 1, &error), nullptr);
    EXPECT_EQ(error, QStringLiteral("不是小工具库：/nonexistent/Widget.so"));
}

TEST(WidgetPlugin, TwoLoadsOfOneLibraryGiveTwoIndependentWidgets)
{
    TestSidebar bar;
    bar.PostLoadWidgets({photoWidget(), photoWidget()});
    EXPECT_TRUE(bar.loaded.isEmpty()); // queued: nothing happens inside the caller
    QCoreApplication::processEvents();
    ASSERT_EQ(bar.loaded.size(), 2) << bar.loadErrors.join(QLatin1Char('\n')).toStdString();
    IWidget *first = bar.loaded[0];
    IWidget *second = bar.loaded[1];
    EXPECT_NE(first, second);
    EXPECT_NE(first->GetHandle(), second->GetHandle());
    EXPECT_EQ(first->GetModulePath(), QFileInfo(photoWidget()).absoluteFilePath());
    EXPECT_EQ(first->GetName(), QStringLiteral("大头贴"));
    EXPECT_EQ(bar.records().count(), 2);
    // The photo widget has no tag property, so the notices stand alone. Their order shows that the
    // first widget is created and shown before the second is begun.
    EXPECT_EQ(bar.notices, QStringList({"created", "shown", "created", "shown"}));

    first->SetBounds(100, 100, first->GetWidth(), first->GetHeight());
    second->SetBounds(400, 300, second->GetWidth(), second->GetHeight());
    EXPECT_EQ(first->GetLeft(), 100);
    EXPECT_EQ(second->GetLeft(), 400);
    // GetRight is left plus width, one more than QRect::right() gives for the same rectangle.
    EXPECT_EQ(first->GetRight(), 100 + 144);
    EXPECT_EQ(first->GetBottom(), 100 + 137);

    // Closing one leaves the other; each wrote its own file.
    first->Close();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_EQ(bar.records().count(), 1);
    EXPECT_EQ(bar.records().at(0).widget, second);
    EXPECT_TRUE(second->GetVisible());
    // The 100 set through SetBounds reached the file without an explicit save.
    EXPECT_EQ(IniFile(AppFolders::homePath(QStringLiteral("Widgets/Dravel/Seting.ini")))
                  .readInteger(QStringLiteral("Widget"), QStringLiteral("DefaultLeft"), 0),
              100);
    // The second widget is still open, and its file is not written before it closes; its instance
    // number puts it in Dravel-2.
    EXPECT_FALSE(QFileInfo::exists(AppFolders::homePath(QStringLiteral("Widgets/Dravel-2/Seting.ini"))));
    second->Close();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_EQ(IniFile(AppFolders::homePath(QStringLiteral("Widgets/Dravel-2/Seting.ini")))
                  .readInteger(QStringLiteral("Widget"), QStringLiteral("DefaultLeft"), 0),
              400);

    // Loading the library again is the same library: one more widget of it.
    QString error;
    // Both earlier widgets are gone by now, so the new one is the only record.
    IWidget *third = WidgetLoader::createWidget(photoWidget(), &bar, 3, &error);
    ASSERT_NE(third, nullptr) << error.toStdString();
    EXPECT_EQ(bar.records().count(), 1);
}
