#pragma once

#include "DataInterface.h"
#include "TFmModal.h"

#include <array>
#include <functional>

class ButtonEdit;
class QCheckBox;
class QComboBox;
class QLineEdit;
class QTabWidget;
class TLinkmanEditor;

// "查询": the criteria of a search through the item lists. Each criterion
// counts only while its box is ticked.
class TFmJovFind : public TFmModal
{
    Q_OBJECT
public:
    // In the order of the rows.
    enum Criterion { LabelTag, Environment, Status, DegreeLevel, Energy, Project, CriterionCount };
    // Picks a project with projectId preselected; on OK both hold the choice.
    using ProjectPicker = std::function<bool(QString &projectId, QString &projectName, QWidget *owner)>;

    explicit TFmJovFind(QWidget *owner = nullptr);

    // Takes a copy of find and starts with no criterion ticked and every
    // editor empty, whatever find says.
    void SetFind(const TJovFind &find);
    void ResetCriteria();
    // The record as the controls make it.
    TJovFind CollectFind() const;
    // The first failure text for the controls, empty when they can be taken.
    QString CheckCriteria() const;

    // Reads the stored values into the list of a free-text combo, once.
    void LoadDistinctValues(Criterion criterion);
    // The project row's ellipsis button.
    void SelectProject();
    void setProjectPicker(ProjectPicker picker) { m_pickProject = std::move(picker); }

    QTabWidget *pages() const { return m_pages; }
    QLineEdit *edtText() const { return m_text; }
    QCheckBox *checkBox(Criterion criterion) const { return m_checks[criterion]; }
    QWidget *editor(Criterion criterion) const { return m_editors[criterion]; }
    QComboBox *combo(Criterion criterion) const;
    ButtonEdit *edtProject() const { return m_project; }
    TLinkmanEditor *linkmanEditor() const { return m_linkmen; }

    void accept() override;

private:
    TJovFind m_find;
    ProjectPicker m_pickProject;
    QTabWidget *m_pages;
    QLineEdit *m_text;
    ButtonEdit *m_project;
    TLinkmanEditor *m_linkmen;
    std::array<QCheckBox *, CriterionCount> m_checks{};
    std::array<QWidget *, CriterionCount> m_editors{};
    std::array<bool, CriterionCount> m_loaded{};
};

// Shows the criteria dialog on a copy of Find; on OK Find holds the chosen
// criteria and the result is true, otherwise Find stays as it was.
bool ExecuteJovFind(TJovFind &Find, QWidget *ParentHandle);
