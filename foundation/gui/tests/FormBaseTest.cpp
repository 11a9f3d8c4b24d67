#include "LastCondition.h"
#include "RecordingViewHost.h"
#include "TFmModal.h"

#include <QApplication>
#include <QComboBox>
#include <QFocusEvent>
#include <QFrame>
#include <QLineEdit>
#include <QScreen>
#include <QTextEdit>
#include <QVBoxLayout>

#include <gtest/gtest.h>

class TFmTaskEdit : public TFmModal
{
    Q_OBJECT
public:
    explicit TFmTaskEdit(QWidget *parentWindow = nullptr)
        : TFmModal(parentWindow)
    {
        setLoadSize(true);
        setMinimumSize(100, 100);
        resize(600, 400);
    }
};

namespace {

class FocusCounter : public QObject
{
public:
    int focusOuts = 0;
    bool eventFilter(QObject *, QEvent *event) override
    {
        if (event->type() == QEvent::FocusOut)
            ++focusOuts;
        return false;
    }
};

QSize showAndClose(int width = 0, int height = 0)
{
    TFmTaskEdit dialog;
    dialog.show();
    const QSize opened = dialog.size();
    if (width > 0)
        dialog.resize(width, height);
    dialog.close();
    return opened;
}

} // namespace

TEST(ModalSize, ResizedDialogOpensAtThatSizeNextTime)
{
    EXPECT_EQ(showAndClose(720, 520), QSize(600, 400));
    EXPECT_EQ(lastConditionFile().readInteger(QStringLiteral("TFmTaskEditConfig"), QStringLiteral("Width"), 0), 720);
    EXPECT_EQ(showAndClose(), QSize(720, 520));
}

TEST(ModalSize, NarrowerStoredWidthIsIgnoredWhileHeightIsApplied)
{
    IniFile ini = lastConditionFile();
    ini.writeInteger(QStringLiteral("TFmTaskEditConfig"), QStringLiteral("Width"), 300);
    ini.writeInteger(QStringLiteral("TFmTaskEditConfig"), QStringLiteral("Height"), 250);
    EXPECT_EQ(showAndClose(), QSize(600, 250));
}

TEST(ModalSize, SizeFromALargerScreenIsClampedToThisOne)
{
    const QSize available = QApplication::primaryScreen()->availableGeometry().size();
    IniFile ini = lastConditionFile();
    ini.writeInteger(QStringLiteral("TFmTaskEditConfig"), QStringLiteral("Width"), available.width() + 2000);
    ini.writeInteger(QStringLiteral("TFmTaskEditConfig"), QStringLiteral("Height"), available.height() + 2000);
    const QSize opened = showAndClose();
    EXPECT_LE(opened.width(), available.width());
    EXPECT_LE(opened.height(), available.height());
}

TEST(ModalOwner, DialogIsOwnedByTheOpenerElseByTheMainWindowOnceThereIsOne)
{
    TFmModal before;
    EXPECT_EQ(before.ParentHandle(), nullptr);

    QWidget mainWindow;
    RecordingViewHost host(&mainWindow);
    TFmModal byDefault;
    EXPECT_EQ(byDefault.ParentHandle(), &mainWindow);
    QWidget opener;
    TFmModal byOpener(&opener);
    EXPECT_EQ(byOpener.ParentHandle(), &opener);
    EXPECT_TRUE(byOpener.isWindow());
}

TEST(EditorHooks, EditorsInFramesAreHookedAndKeepTheirOwnHandlers)
{
    TFmBase form;
    auto *frame = new QFrame(&form);
    auto *inner = new QFrame(frame);
    auto *edit = new QLineEdit(inner);
    auto *rich = new QTextEdit(frame);
    auto *combo = new QComboBox(&form);
    auto *layout = new QVBoxLayout(&form);
    layout->addWidget(frame);
    layout->addWidget(combo);
    FocusCounter own;
    edit->installEventFilter(&own);

    form.show();
    EXPECT_TRUE(TFmBase::isEditorHooked(edit));
    EXPECT_TRUE(TFmBase::isEditorHooked(rich));
    EXPECT_TRUE(TFmBase::isEditorHooked(combo));

    QFocusEvent out(QEvent::FocusOut);
    QCoreApplication::sendEvent(edit, &out);
    EXPECT_EQ(own.focusOuts, 1);

    auto *later = new QLineEdit(frame);
    EXPECT_FALSE(TFmBase::isEditorHooked(later));
    form.HookEditors();
    EXPECT_TRUE(TFmBase::isEditorHooked(later));
}

#include "FormBaseTest.moc"
