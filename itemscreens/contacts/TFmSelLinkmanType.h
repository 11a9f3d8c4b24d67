#pragma once

#include "TFmModal.h"

#include <QStringList>

class IDataInterface;
class QLineEdit;
class QPushButton;
class TVkCheckTreeView;

// The category picker "选择人脉分组": the category tree with a check box on
// every node, each box standing alone.
class TFmSelLinkmanType : public TFmModal
{
    Q_OBJECT
public:
    explicit TFmSelLinkmanType(IDataInterface *data, QWidget *parentWindow = nullptr);

    // Loads the tree with the categories of typeIds checked.
    void LoadTree(const QStringList &typeIds);
    // The checked categories in tree order (the root never), ids and names.
    void CheckedTypes(QStringList &typeIds, QStringList &typeNames) const;
    // The first reason OK cannot take the checks, empty when it can.
    QString CheckSelection() const;
    void accept() override;

    void btnFindClick();
    void btnFindNextClick();

    TVkCheckTreeView *tvLinkman() const { return m_tree; }
    QLineEdit *edt1() const { return m_find; }
    QPushButton *btnOk() const { return m_ok; }

private:
    void findFrom(int position);

    IDataInterface *m_data;
    TVkCheckTreeView *m_tree;
    QLineEdit *m_find;
    QPushButton *m_ok;
};

// On OK typeIds and typeNames become the checked categories (CRLF texts) and
// true is returned; otherwise both stay as they were.
bool ExecuteSelLinkmanType(QString &typeIds, QString &typeNames, QWidget *owner = nullptr);
