#pragma once

#include "DataImportDialog.h"

class IDataInterface;
class QRadioButton;

// "导入帐户之间同步数据": merges an account exchange file (a backup zip made by
// another account, at work or at home) into the open account, everything or
// only the knowledge base.
class TFmSyncData : public DataImportDialog
{
    Q_OBJECT
public:
    explicit TFmSyncData(IDataInterface &data, QWidget *parentWindow = nullptr);

    QRadioButton *rbSyncAll() const { return m_all; }
    QRadioButton *rbSyncKnowledge() const { return m_knowledge; }

protected:
    QString RunImport(const QString &fileName) override;

private:
    IDataInterface &m_data;
    QRadioButton *m_all;
    QRadioButton *m_knowledge;
};

// Shows the dialog modally; true when it closed with OK, that is after a
// merge was run, successful or not.
bool ExecuteSyncData(IDataInterface &data, QWidget *owner = nullptr);
