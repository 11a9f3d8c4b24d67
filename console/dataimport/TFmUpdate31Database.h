#pragma once

#include "DataImportDialog.h"

class IDataInterface;

// "升级3.1数据库": adds the content of a backup file of the suite's 3.1 (or
// earlier) version to the open account.
class TFmUpdate31Database : public DataImportDialog
{
    Q_OBJECT
public:
    explicit TFmUpdate31Database(IDataInterface &data, QWidget *parentWindow = nullptr);

    QLabel *lbl2() const { return m_lbl2; }

protected:
    QString RunImport(const QString &fileName) override;
    void ShowStepText(const QString &text) override;

private:
    IDataInterface &m_data;
    QLabel *m_lbl2;
};

// Shows the dialog modally; true when it closed with OK, that is after an
// import was run, successful or not.
bool ExecuteUpdate31Database(IDataInterface &data, QWidget *owner = nullptr);
