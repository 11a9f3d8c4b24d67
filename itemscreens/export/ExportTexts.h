/*
 * Message texts for exports that fail or find nothing; %1 takes the failure details.
 */
#pragma once

#include <QString>

namespace ExportTexts {

inline const QString kOfficeFailed = QStringLiteral("导出到Office失败，下列信息供参考:%1");
inline const QString kNothingToExport = QStringLiteral("没有可以导出的信息");
inline const QString kNoProjects = QStringLiteral("没有可以导出的项目");

} // namespace ExportTexts
