#pragma once

#include <QString>

// Texts the office writers and the export's file step show.
namespace OfficeTexts {

inline const QString kWriteFailed = QStringLiteral("无法写入文件 %1：%2");
inline const QString kCellOutOfRange = QStringLiteral("单元格超出工作表的范围");

inline const QString kExcelFilter = QStringLiteral("Excel文件 (*.xlsx)");
inline const QString kWordFilter = QStringLiteral("Word文件 (*.docx)");
// After an export: where the file is, and why it could not be shown.
inline const QString kWritten = QStringLiteral("文件已导出到：\n%1");
inline const QString kNotShown = QStringLiteral("无法打开该文件：%1");
// The same question Qt's own save dialog asks.
inline const QString kReplaceQuestion = QStringLiteral("%1 已存在。\n要替换它吗？");

} // namespace OfficeTexts
