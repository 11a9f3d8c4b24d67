#include "ComponentTexts.h"

#include <QCoreApplication>

#include <gtest/gtest.h>

TEST(ComponentTexts, TableGivesTheChineseTextsThroughQtsTranslation)
{
    EXPECT_TRUE(ComponentTexts::install(QCoreApplication::instance()));
    ComponentTexts::install(QCoreApplication::instance()); // a second call changes nothing

    struct Case { const char *area; const char *english; QString shown; };
    const Case cases[] = {
        {"Grid", "<No data to display>", QStringLiteral("<没有任何记录>")},
        {"Grid", "Delete record?", QStringLiteral("是否删除选中的信息?")},
        {"Grid", "Delete all selected records?", QStringLiteral("是否删除选中的信息?")},
        {"Scheduler", "&Cancel", QStringLiteral("取消(&C)")},
        {"Editors", "Could not convert to date", QStringLiteral("Could not convert to date")},
        {"Bars", "Cancel", QStringLiteral("返回")},
        {"Editors", "Cancel", QStringLiteral("取消")},
        {"Library", "Sunday", QStringLiteral("日")},
        {"NavBar", "Show &More Buttons", QStringLiteral("&M显示更多按钮")},
        {"Grid", "No such text", QStringLiteral("No such text")},
        {"Elsewhere", "Cancel", QStringLiteral("Cancel")},
    };
    for (const Case &c : cases) {
        EXPECT_EQ(QCoreApplication::translate(c.area, c.english), c.shown) << c.area << " " << c.english;
        EXPECT_EQ(ComponentTexts::text(c.area, c.english), c.shown);
    }
    // Qt's own dialogs speak Chinese too.
    EXPECT_EQ(QCoreApplication::translate("QFileDialog", "Look in:"), QStringLiteral("查找范围："));
}
