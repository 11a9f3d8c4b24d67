/*
 * Adds a choice between all data and only the knowledge data to the import dialog, and turns the
 * base class's RunImport call into the matching merge on the data interface.
 */
#include "TFmSyncData.h"

#include "DataInterface.h"

#include <QHBoxLayout>
#include <QRadioButton>
#include <QVBoxLayout>

TFmSyncData::TFmSyncData(IDataInterface &data, QWidget *parentWindow)
    : DataImportDialog(QStringLiteral("导入帐户之间同步数据"),
                       QStringLiteral("选择帐户之间数据同步文件（文件的生成步骤：启动操作台->菜单->数据同步->导出帐户之间数据同步），"
                                      "这个功能一般用在家里和公司不同帐户之间同步，具体做法是在公司导出帐户之间的同步数据，"
                                      "拷贝回家，然后在家里的导入帐户之间同步数据，就可以做到公司和家里的数据保持同步。"),
                       QStringLiteral("帐户数据同步文件(*.zip)"), parentWindow)
    , m_data(data)
    , m_all(new QRadioButton(QStringLiteral("同步所有数据")))
    , m_knowledge(new QRadioButton(QStringLiteral("同步知识管理数据")))
{
    m_all->setObjectName(QStringLiteral("rbSyncAll"));
    m_knowledge->setObjectName(QStringLiteral("rbSyncKnowledge"));
    // Both buttons end up on the same parent widget and so exclude each other; this one check
    // makes the full merge the default.
    m_all->setChecked(true);
    auto *choice = new QHBoxLayout;
    choice->addWidget(m_all);
    choice->addWidget(m_knowledge);
    choice->addStretch(1);
    fileGroupLayout()->addLayout(choice);
}

QString TFmSyncData::RunImport(const QString &fileName)
{
    const TDataProgressEvent progress = progressHandler();
    QString error;
    // Both merges share one signature and one result path; error is read only when the merge
    // returns false.
    const bool done = m_knowledge->isChecked() ? m_data.MergeKnowledge(fileName, error, progress)
                                               : m_data.MergeAllData(fileName, error, progress);
    if (done)
        return QStringLiteral("帐户数据同步完成");
    return QStringLiteral("帐户数据同步失败，下列信息供参考: %1").arg(error);
}

bool ExecuteSyncData(IDataInterface &data, QWidget *owner)
{
    // The dialog keeps a reference to data, which must therefore live until exec returns.
    TFmSyncData dialog(data, owner);
    return dialog.exec() == QDialog::Accepted;
}
