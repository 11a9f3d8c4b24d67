#pragma once

#include <QDialog>

class QLineEdit;
class QPushButton;

// "帐户属性": an account's name and data folder. For a new account the
// folder follows the name (<home>/Data/<name>/) until the user picks one.
class TFmNewUser : public QDialog
{
    Q_OBJECT
public:
    // editedName: the account being edited (empty for a new one); its own
    // name and folder do not count as taken.
    explicit TFmNewUser(const QString &editedName, QWidget *owner = nullptr);

    // The first failure text for the entered name and folder, empty when
    // they can be taken.
    static QString CheckInput(const QString &name, const QString &path, const QString &editedName);

    QLineEdit *edtName() const { return m_name; }
    QLineEdit *edtPath() const { return m_path; }

    void btnBrowerClick();
    void accept() override;

private:
    void nameChanged(const QString &name);

    QString m_editedName;
    // Whether the folder still follows the name.
    bool m_proposing = false;
    QLineEdit *m_name;
    QLineEdit *m_path;
};

// Shows the dialog with name and path filled in; on OK both hold the entered
// texts (the name without surrounding blanks) and the result is true.
bool ExecuteNewUser(QString &name, QString &path, QWidget *owner, const QString &editedName = QString());
