/*
 * Checks the texts that belong to numeric codes and the caption tables, with the weight on the
 * edges: first and last valid entry, one past the end, and negative numbers. A code without a text
 * must give an empty string, not an error or a leftover.
 */
#include "CodeTexts.h"
#include "LanguageResource.h"

#include <gtest/gtest.h>

#include <functional>

TEST(CodeTexts, CodesAndTexts)
{
    using Routine = std::function<void(int, QString &)>;
    // One table serves four routines with the same signature. qOverload picks the form that writes
    // into a QString, as the address of an overloaded function is otherwise ambiguous.
    const struct
    {
        const char *what;
        Routine routine;
        int code;
        QString expected;
    } cases[] = {
        {"degree 0", qOverload<int, QString &>(GetDegreeLevelText), 0, QStringLiteral("重要且紧急")},
        {"degree 3", qOverload<int, QString &>(GetDegreeLevelText), 3, QStringLiteral("不紧急不重要")},
        {"degree 4", qOverload<int, QString &>(GetDegreeLevelText), 4, QString()},
        {"degree 255", qOverload<int, QString &>(GetDegreeLevelText), 255, QString()},
        {"degree -1", qOverload<int, QString &>(GetDegreeLevelText), -1, QString()},
        {"status 0", qOverload<int, QString &>(GetStatusText), 0, QStringLiteral("未开始")},
        {"status 3", qOverload<int, QString &>(GetStatusText), 3, QStringLiteral("等待别人")},
        {"status 5", qOverload<int, QString &>(GetStatusText), 5, QStringLiteral("挂起")},
        {"status 6", qOverload<int, QString &>(GetStatusText), 6, QString()},
        {"project 0", qOverload<int, QString &>(GetProjectStatusText), 0, QStringLiteral("启动阶段")},
        {"project 5", qOverload<int, QString &>(GetProjectStatusText), 5, QStringLiteral("已完成")},
        {"project -1", qOverload<int, QString &>(GetProjectStatusText), -1, QString()},
        {"kind 0", qOverload<int, QString &>(GetJovTypeText), 0, QString()},
        {"kind 2", qOverload<int, QString &>(GetJovTypeText), 2, QStringLiteral("待办事项")},
        {"kind 5", qOverload<int, QString &>(GetJovTypeText), 5, QStringLiteral("日程")},
        {"kind 6", qOverload<int, QString &>(GetJovTypeText), 6, QString()},
    };
    for (const auto &c : cases) {
        // Filled beforehand so that an unknown code must actively clear the output. With degree 4,
        // one past the last level, a routine that simply returned would leave "held before" and
        // fail.
        QString text = QStringLiteral("held before");
        c.routine(c.code, text);
        EXPECT_EQ(text, c.expected) << c.what;
    }
    // The form that returns its text is checked once, on a code the table leaves out.
    EXPECT_EQ(GetStatusText(4), QStringLiteral("完成"));
}

TEST(CodeTexts, CaptionTables)
{
    // The sizes fix the valid indexes at 0 to 19, 0 to 23 and 0 to 15; a caption added or lost in
    // the middle would shift the ones after it.
    EXPECT_EQ(MK66PersonalItems.toList().size(), 20);
    EXPECT_EQ(MK66FamilyItems.toList().size(), 24);
    EXPECT_EQ(MK66CustomerItems.toList().size(), 16);
    EXPECT_EQ(MK66PersonalItems[0], QStringLiteral("曾居住地"));
    EXPECT_EQ(MK66PersonalItems[19], QStringLiteral("常提起的事"));
    EXPECT_EQ(MK66FamilyItems[23], QStringLiteral("上学时趣事"));
    EXPECT_EQ(MK66CustomerItems[13], QStringLiteral("其核心需要/主要需要"));
    // The table has 16 entries, so index 16 is just past the end and reads as empty.
    EXPECT_EQ(MK66CustomerItems[16], QString());

    EXPECT_EQ(AttachLinkCaptions[-1], QString());
    EXPECT_EQ(AttachLinkCaptions[0], QStringLiteral("附件链接"));
    EXPECT_EQ(AttachLinkCaptions[3], QStringLiteral("拷贝附件(帐户路径子文件夹)"));
    // Code 0 has no caption, so the two real entries start at 1.
    EXPECT_EQ(SexCaptions[0], QString());
    EXPECT_EQ(SexCaptions[1], QStringLiteral("男"));
    EXPECT_EQ(SexCaptions[2], QStringLiteral("女"));
}
