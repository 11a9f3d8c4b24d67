#pragma once

#include <QStringList>

class DropDownCombo;
class IDataInterface;
class QComboBox;

// The contact editor's lists of choices. Fixed lists begin with an empty
// item; the others start with the form's items and take the values already
// stored on their first drop-down.
namespace LinkmanValueLists
{
enum class Fixed { Sex, BloodType, Constellation, Shengxiao };
QStringList fixedItems(Fixed list);
void fill(QComboBox *combo, Fixed list);

enum class Stored {
    CompanyName,
    DepartName,
    HeadShip,
    Degree,
    TechnicalPost,
    Folk,
    Politics,
    Speciality,
    GraduateSchool,
    CertificateName,
    CompanyKind,
    CompanyIndustry,
    LabelTag,
};
QStringList formItems(Stored list);
// The form's items now, the stored values (read through data) on the first drop-down.
void bind(DropDownCombo *combo, Stored list, IDataInterface *data);
} // namespace LinkmanValueLists
