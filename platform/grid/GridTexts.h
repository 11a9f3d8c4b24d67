/*
 * Holds the Chinese wording of the grid's messages, menus and printing as shared constants, so
 * that code such as the tree view's empty-grid painting takes its text from one place. Being
 * inline, each constant is a single object however many sources include it.
 */
#pragma once

#include "OfficeTexts.h"

#include <QString>

// The grid's own texts, as the suite shows them.
namespace GridTexts {

// The angle brackets are part of the text; QPainter::drawText() shows them as they stand.
inline const QString kNoData = QStringLiteral("<没有任何记录>");
inline const QString kGroupByBoxHint = QStringLiteral("把列标题拖放到此处使记录按此列进行分组");
inline const QString kDeleteQuestion = QStringLiteral("是否删除选中的信息?");
inline const QString kQuestionCaption = QStringLiteral("提示");
inline const QString kRecordCount = QStringLiteral("记录:");

// Column header menu
inline const QString kSortAscending = QStringLiteral("升序排序");
inline const QString kSortDescending = QStringLiteral("降序排序");
inline const QString kSortNone = QStringLiteral("取消排序");
inline const QString kGroupByColumn = QStringLiteral("按该字段分组");
inline const QString kGroupByBox = QStringLiteral("分组依据框");
inline const QString kHideColumn = QStringLiteral("删除列");
inline const QString kColumnChooser = QStringLiteral("字段选择器");
inline const QString kBestFit = QStringLiteral("最佳匹配");
inline const QString kBestFitAll = QStringLiteral("最佳匹配(所有列)");

// Group row menu
inline const QString kExpandAll = QStringLiteral("全部展开");
inline const QString kCollapseAll = QStringLiteral("全部折叠");

inline const QString kPrintPreview = QStringLiteral("打印预览");
// %1 takes the page and %2 the page total, so 2 and 5 give "第 2 页，共 5 页".
inline const QString kPageNumber = QStringLiteral("第 %1 页，共 %2 页");

inline const QString kYes = QStringLiteral("是");
inline const QString kNo = QStringLiteral("否");

// A reference, not a copy: the wording is kept in OfficeTexts alone.
inline const QString &kWriteFailed = OfficeTexts::kWriteFailed;

} // namespace GridTexts
