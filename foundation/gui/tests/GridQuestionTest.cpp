#include "DataGrid.h"
#include "GridColumn.h"
#include "GridModel.h"
#include "ScriptedMessageService.h"

#include <QItemSelectionModel>
#include <QTreeView>

#include <gtest/gtest.h>

// A grid of the suite asks before it deletes through the message service,
// like every other box, with the grid's own caption, text and buttons.
TEST(GridQuestion, DeletingAsksThroughTheMessageService)
{
    for (const QMessageBox::StandardButton answer : {QMessageBox::Cancel, QMessageBox::Ok}) {
        SCOPED_TRACE(answer == QMessageBox::Ok ? "OK" : "Cancel");
        ASSERT_TRUE(DataGrid::defaultQuestionHook()) << "installed with the application object";
        ScriptedMessageService script;
        script.answer(answer);
        DataGrid grid;
        grid.model()->setColumns({GridColumn::text(QStringLiteral("ColTitle"), QStringLiteral("标题"))});
        grid.model()->beginUpdate();
        for (const char *title : {"写周报", "买菜"})
            grid.model()->setValue(grid.model()->appendRecord(), QStringLiteral("ColTitle"), QString::fromUtf8(title));
        grid.model()->endUpdate();
        grid.treeView()->selectionModel()->setCurrentIndex(grid.model()->indexOfRecord(1),
                                                           QItemSelectionModel::ClearAndSelect | QItemSelectionModel::Rows);

        EXPECT_EQ(grid.deleteSelected(), answer == QMessageBox::Ok ? 1 : 0);
        ASSERT_EQ(script.requests().size(), 1);
        const MessageRequest &asked = script.requests()[0];
        EXPECT_EQ(asked.caption, QStringLiteral("提示"));
        EXPECT_EQ(asked.text, QStringLiteral("是否删除选中的信息?"));
        EXPECT_EQ(asked.icon, QMessageBox::Question);
        EXPECT_EQ(asked.buttons, QMessageBox::Ok | QMessageBox::Cancel);
        EXPECT_EQ(asked.defaultButton, QMessageBox::Ok);
        EXPECT_EQ(asked.owner, &grid);
        EXPECT_EQ(grid.model()->recordCount(), answer == QMessageBox::Ok ? 1 : 2);
    }
}
