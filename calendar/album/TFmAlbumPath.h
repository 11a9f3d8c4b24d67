#pragma once

#include "TFmModal.h"

class QLineEdit;
class QPushButton;

// "相册属性": the name and the folder of an album.
class TFmAlbumPath : public TFmModal
{
    Q_OBJECT
public:
    explicit TFmAlbumPath(QWidget *owner = nullptr);

    // The first failure text for the name and the folder, empty when both can
    // be taken; field tells which editor the failure belongs to.
    enum Field { NoField, NameField, PathField };
    static QString CheckInput(const QString &name, const QString &path, Field &field);

    QLineEdit *edtName() const { return m_name; }
    QLineEdit *edtPath() const { return m_path; }
    QPushButton *btn1() const { return m_browse; }
    QPushButton *btnOk() const { return m_ok; }
    QPushButton *btnCancel() const { return m_cancel; }

    // "+": the folder browser, starting at the folder in edtPath.
    void ChooseFolder();
    void accept() override;

private:
    QLineEdit *m_name;
    QLineEdit *m_path;
    QPushButton *m_browse;
    QPushButton *m_ok = nullptr;
    QPushButton *m_cancel = nullptr;
};

// Shows Name and Path; on OK both take the texts of the dialog and the
// result is true, otherwise both stay. The dialog is made on first use and
// kept for the rest of the run.
bool ExecuteAlbumPath(QString &Name, QString &Path);
