/*
 * Runs the upgrade inside the import dialog and shows the reported step text in a label beside the
 * buttons.
 */
#include "TFmUpdate31Database.h"

#include "DataInterface.h"

#include <QLabel>

TFmUpdate31Database::TFmUpdate31Database(IDataInterface &data, QWidget *parentWindow)
    : DataImportDialog(QStringLiteral("升级3.1数据库"),
                       QStringLiteral("选择3.1的备份文件（文件的生成步骤：打开3.1或之前版本的软件，启动操作台->菜单->"
                                      "数据备份还原->备份数据），如果没有备份文件，请先卸载4.0之后，再安装3.1来备份文件。"),
                       QStringLiteral("4.0之前的数据库备份文件(*.bjd)"), parentWindow)
    , m_data(data)
    , m_lbl2(new QLabel)
{
    m_lbl2->setObjectName(QStringLiteral("lbl2"));
    // Hidden explicitly, so that showing the dialog does not bring up the label with it.
    m_lbl2->hide();
    addStatusWidget(m_lbl2);
}

void TFmUpdate31Database::ShowStepText(const QString &text)
{
    // Successive reports may carry the same text; only a changed one touches the label.
    if (m_lbl2->text() != text)
        m_lbl2->setText(text);
}

QString TFmUpdate31Database::RunImport(const QString &fileName)
{
    // Shown before the upgrade starts, because step texts arrive only during that call.
    m_lbl2->show();
    QString error;
    const bool done = m_data.Upgrade31Data(fileName, error, progressHandler());
    if (done)
        return QStringLiteral("升级数据库完成");
    return QStringLiteral("升级数据库发生失败，下列信息供参考：%1").arg(error);
}

bool ExecuteUpdate31Database(IDataInterface &data, QWidget *owner)
{
    TFmUpdate31Database dialog(data, owner);
    return dialog.exec() == QDialog::Accepted;
}
