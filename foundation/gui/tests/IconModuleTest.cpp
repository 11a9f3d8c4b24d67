#include "LastCondition.h"
#include "LumaroApplication.h"
#include "ScriptedMessageService.h"
#include "TFmSelectIndex.h"
#include "TIM.h"
#include "TestHome.h"

#include <QApplication>
#include <QDir>
#include <QImage>
#include <QLabel>
#include <QListWidget>
#include <QPushButton>
#include <QTimer>

#include <gtest/gtest.h>

namespace {

// A picture whose colour tells which file it came from.
void writePicture(const QString &path, QColor colour)
{
    QDir().mkpath(QFileInfo(path).absolutePath());
    QImage image(16, 16, QImage::Format_ARGB32);
    image.fill(colour);
    ASSERT_TRUE(image.save(path)) << path.toStdString();
}

QColor colourAt(const TIM &im, int index)
{
    return im.ilAll().pixmap(index).toImage().pixelColor(8, 8);
}

class IconFolder : public ::testing::Test
{
protected:
    QString folder = currentTestHome() + QStringLiteral("/ICON");
    void SetUp() override
    {
        writePicture(folder + QStringLiteral("/b.ico"), Qt::blue);
        writePicture(folder + QStringLiteral("/A.ico"), Qt::red);
        writePicture(folder + QStringLiteral("/sub/c.bmp"), Qt::green);
    }
};

} // namespace

TEST_F(IconFolder, WithoutIndexFileIconsComeFirstInNameOrder)
{
    TIM im(folder, QString());
    ASSERT_EQ(im.ilAll().count(), 3);
    EXPECT_EQ(colourAt(im, 0), QColor(Qt::red));
    EXPECT_EQ(colourAt(im, 1), QColor(Qt::blue));
    EXPECT_EQ(colourAt(im, 2), QColor(Qt::green));
}

TEST_F(IconFolder, IndexFileFixesPositionsAndAMissingFileKeepsItsPlace)
{
    QFile index(folder + QStringLiteral("/index.txt"));
    ASSERT_TRUE(index.open(QIODevice::WriteOnly));
    index.write("sub\\c.bmp\ngone.png\nA.ico\n");
    index.close();

    TIM im(folder, QString());
    ASSERT_EQ(im.ilAll().count(), 4);
    EXPECT_EQ(colourAt(im, 0), QColor(Qt::green));
    EXPECT_TRUE(im.ilAll().icon(1).isNull());
    EXPECT_EQ(colourAt(im, 2), QColor(Qt::red));
    EXPECT_EQ(colourAt(im, 3), QColor(Qt::blue)); // not listed: after the listed ones
}

TEST(IconModule, DefaultIconsLiveInTheirSections)
{
    TIM im{QString(), QString()};
    EXPECT_EQ(im.GetProjectIcon(), 0);
    lastConditionFile().writeString(QStringLiteral("Linkman"), QStringLiteral("ICON"), QStringLiteral("abc"));
    EXPECT_EQ(im.GetLinkmanIcon(), 0);
    im.SetDocManagerIcon(7);
    EXPECT_EQ(lastConditionFile().readString(QStringLiteral("DocManager"), QStringLiteral("ICON")), QStringLiteral("7"));
    EXPECT_EQ(im.GetDefaultIcon(9), -1);
}

TEST(IconModule, ShippedArtworkFillsEveryList)
{
    TIM im;
    EXPECT_GE(im.ilAll().count(), 20);
    for (int i = 0; i < im.ilAll().count(); ++i)
        EXPECT_FALSE(im.ilAll().icon(i).isNull()) << i;
    for (const ImageList *list : {&im.ilLinkman(), &im.ilLevel(), &im.IlStar()})
        for (int i = 0; i < list->count(); ++i)
            EXPECT_FALSE(list->icon(i).isNull()) << i;
}

TEST_F(IconFolder, SetDefaultWithoutSelectionAsksAndStoresNothing)
{
    ScriptedMessageService script;
    TIM im(folder, QString());
    TFmSelectIndex picker(&im);
    picker.setKind(TIM::ProjectKind);
    picker.btnSetDefaultClick();
    EXPECT_EQ(script.texts(), QStringList{QStringLiteral("请选择你要设置的图标")});
    EXPECT_FALSE(lastConditionFile().valueExists(QStringLiteral("Project"), QStringLiteral("ICON")));
}

TEST_F(IconFolder, PickerWritesTheDefaultOfTheKindItWasOpenedFor)
{
    TIM im(folder, QString());
    TFmSelectIndex picker(&im);
    picker.setKind(TIM::ProjectKind);
    picker.setKind(TIM::DocManagerKind);
    picker.selectIndex(2);
    picker.setDefaultButton()->click();
    EXPECT_EQ(im.GetDocManagerIcon(), 2);
    EXPECT_FALSE(lastConditionFile().valueExists(QStringLiteral("Project"), QStringLiteral("ICON")));
    EXPECT_FALSE(picker.defaultImage()->pixmap().isNull());
}

TEST_F(IconFolder, SelectIconIndexReturnsTheChosenPositionAndOkWithoutChoiceAsks)
{
    ScriptedMessageService script;
    TIM im(folder, QString());
    LumaroApplication::setIcons(&im);

    QTimer::singleShot(0, [&script] {
        auto *picker = qobject_cast<TFmSelectIndex *>(QApplication::activeModalWidget());
        ASSERT_NE(picker, nullptr);
        EXPECT_EQ(picker->windowTitle(), QStringLiteral("选择图标"));
        EXPECT_EQ(picker->iconList()->count(), 3);
        picker->okButton()->click(); // nothing selected yet
        EXPECT_TRUE(picker->isVisible());
        EXPECT_EQ(script.texts(), QStringList{QStringLiteral("请选择你要设置的图标")});
        picker->selectIndex(1);
        picker->okButton()->click();
    });
    int index = 99;
    EXPECT_TRUE(SelectIconIndex(index, TIM::ProjectKind));
    EXPECT_EQ(index, 1);

    QTimer::singleShot(0, [] { QApplication::activeModalWidget()->close(); });
    EXPECT_FALSE(SelectIconIndex(index, TIM::LinkmanKind));
    EXPECT_EQ(index, -1);
    LumaroApplication::setIcons(nullptr);
}
