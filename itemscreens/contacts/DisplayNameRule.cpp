/*
 * Copies each change of the name box into the display name box until m_typed is set, either by an
 * edit there or by Load. The drop-down choices are rebuilt from the current name and company each
 * time.
 */
#include "DisplayNameRule.h"

#include "DropDownCombo.h"
#include "wqjTools.h"

#include <QLineEdit>

DisplayNameRule::DisplayNameRule(QLineEdit *name, DropDownCombo *displayName, QComboBox *company, QObject *parent)
    : QObject(parent)
    , m_name(name)
    , m_displayName(displayName)
    , m_company(company)
{
    connect(m_name, &QLineEdit::textChanged, this, [this](const QString &text) {
        if (!m_typed)
            m_displayName->setEditText(text);
    });
    // textEdited ignores text set by code; textChanged would let the copy above set m_typed
    // itself.
    connect(m_displayName->lineEdit(), &QLineEdit::textEdited, this, [this] { m_typed = true; });
    m_displayName->setBeforeDropDown([this] {
        const QString name = m_name->text();
        const QString company = m_company->currentText();
        // Name Li and company Lab offer "Li", "(Lab) Li" and "Li (Lab)".
        QStringList items{name};
        if (!company.isEmpty())
            items << QStringLiteral("(") + company + QStringLiteral(") ") + name
                  << name + QStringLiteral(" (") + company + QStringLiteral(")");
        m_displayName->replaceItems(items);
    });
}

void DisplayNameRule::Load(const QString &displayName)
{
    m_typed = !IsBlank(displayName);
}
