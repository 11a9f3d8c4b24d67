/*
 * Edits one contact on a set of tabbed pages, working on a private copy, m_linkman, that Load
 * fills and Save brings up to date and hands out. Most text fields come from one table,
 * kTextFields, which the constructor, Load and Save all walk. The 麦凯66 grids and the attachments
 * are read only when their page is first shown after a Load. Reminder and circle changes do not
 * wait for Save: they go to the data interface or the reminder dialog at once, after
 * joinTransaction has agreed. Load has to come before those actions, since they use the id held in
 * m_linkman.
 */
#include "TLinkmanEdit.h"

#include "ButtonEdit.h"
#include "DataGrid.h"
#include "CityCode.h"
#include "DisplayNameRule.h"
#include "DropDownCombo.h"
#include "FileDialogs.h"
#include "LinkmanCaption.h"
#include "LinkmanContactBlock.h"
#include "HeldTransaction.h"
#include "LinkmanEditHook.h"
#include "LinkmanLinks.h"
#include "LinkmanValueLists.h"
#include "LumaroApplication.h"
#include "MessageService.h"
#include "Messages.h"
#include "NullableDateEdit.h"
#include "RemindKindCaption.h"
#include "SuiteEvent.h"
#include "SysSet.h"
#include "TAttachEditor.h"
#include "TFmNewRemind.h"
#include "TFmSelLinkman.h"
#include "TIM.h"
#include "TRichEditor.h"
#include "WaitCursor.h"
#include "items/LineList.h"
#include "wqjTools.h"

#include <QCheckBox>
#include <QDesktopServices>
#include <QFileInfo>
#include <QFormLayout>
#include <QGridLayout>
#include <QHeaderView>
#include <QLabel>
#include <QListWidget>
#include <QPushButton>
#include <QTabWidget>
#include <QUrl>
#include <QVBoxLayout>

#include <cmath>
#include <stdexcept>

namespace {

using Field = QString TLinkman::*;
using LinkmanValueLists::Fixed;
using LinkmanValueLists::Stored;

// Decides which control the constructor makes: Line a plain line edit, Stored an editable-style
// drop-down bound to the data interface, Fixed a combo box filled once from a built-in list.
enum class Kind { Line, Stored, Fixed };

// One row ties a control to its member of TLinkman through a member pointer, so a text field is
// added by adding a row, with no change to Load or Save.
struct TextField
{
    // The key of the control in m_textControls, and so the name that fieldControl expects; it must
    // be unique in the table.
    const char *name;
    // Empty for the four User fields, whose captions Load sets from the settings.
    const char *label;
    int page; // 0 basic, 1 details
    Field field;
    Kind kind;
    // Cast back to Stored or Fixed according to kind, so the two must agree; for Line it is not
    // read.
    int list; // the Stored or Fixed list
};

// The order of the rows is the order on the page, two fields to a grid row. A name that begins
// with "User" must end in a digit from 1 to 4, because the constructor turns that digit into an
// index of m_userLabels.
constexpr TextField kTextFields[] = {
    {"CompanyName", "单位", 0, &TLinkman::CompanyName, Kind::Stored, int(Stored::CompanyName)},
    {"DepartName", "部门", 0, &TLinkman::DepartName, Kind::Stored, int(Stored::DepartName)},
    {"HeadShip", "职务", 0, &TLinkman::HeadShip, Kind::Stored, int(Stored::HeadShip)},
    {"Degree", "学位", 0, &TLinkman::Degree, Kind::Stored, int(Stored::Degree)},
    {"TechnicalPost", "职称", 0, &TLinkman::TechnicalPost, Kind::Stored, int(Stored::TechnicalPost)},
    {"Folk", "民族", 0, &TLinkman::Folk, Kind::Stored, int(Stored::Folk)},
    {"LabelTag", "标签", 0, &TLinkman::LabelTag, Kind::Stored, int(Stored::LabelTag)},
    {"QQ", "QQ", 0, &TLinkman::QQ, Kind::Line, 0},
    {"MSN", "MSN", 0, &TLinkman::MSN, Kind::Line, 0},
    {"Skype", "Skype", 0, &TLinkman::Skype, Kind::Line, 0},
    {"InternetName", "网名", 0, &TLinkman::InternetName, Kind::Line, 0},
    {"AssistantName", "助理", 0, &TLinkman::AssistantName, Kind::Line, 0},
    {"AssistantPhone", "助理电话", 0, &TLinkman::AssistantPhone, Kind::Line, 0},
    {"ShengXiao", "生肖", 1, &TLinkman::ShengXiao, Kind::Fixed, int(Fixed::Shengxiao)},
    {"BloodType", "血型", 1, &TLinkman::BloodType, Kind::Fixed, int(Fixed::BloodType)},
    {"Constellation", "星座", 1, &TLinkman::Constellation, Kind::Fixed, int(Fixed::Constellation)},
    {"NickName", "昵称", 1, &TLinkman::NickName, Kind::Line, 0},
    {"Politics", "政治面貌", 1, &TLinkman::Politics, Kind::Stored, int(Stored::Politics)},
    {"Speciality", "专业", 1, &TLinkman::Speciality, Kind::Stored, int(Stored::Speciality)},
    {"NativePlace", "籍贯", 1, &TLinkman::NativePlace, Kind::Line, 0},
    {"GraduateSchool", "毕业学校", 1, &TLinkman::GraduateSchool, Kind::Stored, int(Stored::GraduateSchool)},
    {"StrongSuit", "特长", 1, &TLinkman::StrongSuit, Kind::Line, 0},
    {"InterestLove", "爱好", 1, &TLinkman::InterestLove, Kind::Line, 0},
    {"RememberContent", "纪要", 1, &TLinkman::RememberContent, Kind::Line, 0},
    {"CertificateName", "证件", 1, &TLinkman::CertificateName, Kind::Stored, int(Stored::CertificateName)},
    {"CertificateNumber", "证件号码", 1, &TLinkman::CertificateNumber, Kind::Line, 0},
    {"CompanyKind", "单位性质", 1, &TLinkman::CompanyKind, Kind::Stored, int(Stored::CompanyKind)},
    {"CompanyIndustry", "所在行业", 1, &TLinkman::CompanyIndustry, Kind::Stored, int(Stored::CompanyIndustry)},
    {"CompanyOperation", "主营业务", 1, &TLinkman::CompanyOperation, Kind::Line, 0},
    {"CompanyBankName", "开 户 行", 1, &TLinkman::CompanyBankName, Kind::Line, 0},
    {"CompanyBankNumber", "户行帐号", 1, &TLinkman::CompanyBankNumber, Kind::Line, 0},
    {"CompanyScotNumber", "单位税号", 1, &TLinkman::CompanyScotNumber, Kind::Line, 0},
    {"User1", "", 1, &TLinkman::User1, Kind::Line, 0},
    {"User2", "", 1, &TLinkman::User2, Kind::Line, 0},
    {"User3", "", 1, &TLinkman::User3, Kind::Line, 0},
    {"User4", "", 1, &TLinkman::User4, Kind::Line, 0},
};

// This array and the two after it are indexed by MkType, so an entry must keep the same position
// in all three.
const char *const kMk66Captions[TLinkmanEdit::kMk66Grids] = {"个人详情", "家庭教育", "客户关系"};
const char *const kMk66NameColumns[TLinkmanEdit::kMk66Grids] = {"个人详情类型名称", "家庭教育类型名称", "客户关系类型名称"};
const char *const kMk66ValueColumns[TLinkmanEdit::kMk66Grids] = {"个人详情内容", "家庭教育内容", "客户关系内容"};
// The numbering must match the column list given to setColumns and the value array in fillMk66.
// ColName and ColValue must stay next to each other, as isEmptyMk66Row loops from one to the
// other.
enum Mk66Column { ColId, ColType, ColOrder, ColName, ColValue, Mk66Columns };

// Whatever is not a line edit is cast to a combo box without a check, so a new Kind has to create
// one or the other.
QString textOf(const QWidget *control)
{
    if (auto *line = qobject_cast<const QLineEdit *>(control))
        return line->text();
    return static_cast<const QComboBox *>(control)->currentText();
}

// The counterpart of textOf. An editable combo takes the text directly and needs no matching list
// entry, while a fixed one can only show an entry of its list.
void showText(QWidget *control, const QString &text)
{
    if (auto *line = qobject_cast<QLineEdit *>(control)) {
        line->setText(text);
        return;
    }
    auto *combo = static_cast<QComboBox *>(control);
    if (combo->isEditable()) {
        combo->setEditText(text);
        return;
    }
    // A fixed list keeps a stored value it does not offer, so that saving
    // gives it back unchanged.
    int index = combo->findText(text);
    // The match is exact and case-sensitive. In a list of 12 entries an unknown value is appended
    // at index 12, and count() - 1 then selects it.
    if (index < 0) {
        combo->addItem(text);
        index = combo->count() - 1;
    }
    combo->setCurrentIndex(index);
}

// Looks at the two visible texts alone: a row that still has an id counts as empty once both texts
// are cleared.
bool isEmptyMk66Row(const GridModel *model, int record)
{
    for (int column = ColName; column <= ColValue; ++column) {
        if (!model->value(record, column).toString().isEmpty())
            return false;
    }
    return true;
}

// A grid with the new-item row always last and empty.
void keepNewItemRow(GridModel *model)
{
    // A row is appended only when the last one has text, so repeated calls do not pile up blank
    // rows.
    const int records = model->recordCount();
    if (records == 0 || !isEmptyMk66Row(model, records - 1))
        model->appendRecord();
}

// Stricter than isEmptyMk66Row: the row must also be last and have no id. A stored row whose texts
// were cleared therefore remains an item in GetMk66Items.
bool rowIsNewItemRow(const GridModel *model, int record)
{
    return record == model->recordCount() - 1 && model->value(record, ColId).toString().isEmpty()
           && isEmptyMk66Row(model, record);
}

} // namespace

// Builds the pages in a fixed order, on which pageChanged relies for the grids at index 2. Icons
// and settings may be null: stars are then drawn as characters, and the User fields get their
// default captions.
TLinkmanEdit::TLinkmanEdit(IDataInterface *data, TIM *icons, const TSysSet *settings, QWidget *parent)
    : QWidget(parent)
    , m_data(data)
    , m_icons(icons)
    , m_settings(settings)
{
    m_pages = new QTabWidget;
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(m_pages);

    // 基本信息
    auto *basic = new QWidget;
    auto *basicGrid = new QGridLayout(basic);
    m_name = new QLineEdit;
    m_displayName = new DropDownCombo;
    m_sex = new QComboBox;
    LinkmanValueLists::fill(m_sex, Fixed::Sex);
    m_star = new QComboBox;
    // The blank first entry makes the index equal the number of stars, 0 to 5, so Load and Save
    // use the index as the value. The icons count from 0, hence stars - 1.
    m_star->addItem(QString());
    for (int stars = 1; stars <= 5; ++stars) {
        if (m_icons)
            m_star->addItem(m_icons->IlStar().icon(stars - 1), QString());
        else
            m_star->addItem(QString(stars, QChar(0x2605)));
    }
    if (m_icons)
        m_star->setIconSize(QSize(80, 16));
    m_web = new ButtonEdit;
    m_remind = new ButtonEdit;
    m_remind->setReadOnly(true);
    connect(m_remind, &ButtonEdit::buttonClicked, this, &TLinkmanEdit::btnRemindClick);
    m_picture = new QPushButton;
    m_picture->setFixedSize(96, 112);
    m_picture->setIconSize(QSize(90, 106));
    m_picture->setFlat(true);
    m_contact = new LinkmanContactBlock(m_settings, CityCode::standard());

    // Column here means a pair of label and control: pair 0 takes grid columns 0 and 1, pair 1
    // takes 2 and 3.
    auto addRow = [](QGridLayout *grid, int row, int column, const QString &label, QWidget *control) {
        grid->addWidget(new QLabel(label), row, column * 2);
        grid->addWidget(control, row, column * 2 + 1);
    };
    addRow(basicGrid, 0, 0, QStringLiteral("姓名"), m_name);
    addRow(basicGrid, 0, 1, QStringLiteral("显示"), m_displayName);
    int basicCell = 4; // two fields a row, after the rows of name/display and sex/star
    addRow(basicGrid, 1, 0, QStringLiteral("性别"), m_sex);
    addRow(basicGrid, 1, 1, QStringLiteral("星级"), m_star);

    // 详细信息
    auto *details = new QWidget;
    auto *detailGrid = new QGridLayout(details);
    int detailCell = 0;
    DropDownCombo *company = nullptr;
    for (const TextField &field : kTextFields) {
        QWidget *control = nullptr;
        switch (field.kind) {
        case Kind::Line:
            control = new QLineEdit;
            break;
        case Kind::Stored: {
            auto *combo = new DropDownCombo;
            LinkmanValueLists::bind(combo, Stored(field.list), m_data);
            control = combo;
            // Remembered for DisplayNameRule, which is created after the loop and needs the
            // company control beside the two name controls.
            if (field.field == &TLinkman::CompanyName)
                company = combo;
            break;
        }
        case Kind::Fixed: {
            auto *combo = new QComboBox;
            LinkmanValueLists::fill(combo, Fixed(field.list));
            control = combo;
            break;
        }
        }
        m_textControls.insert(QString::fromLatin1(field.name), control);
        // A running cell number gives the place: cell 4 goes to row 2, left pair, and cell 5 to
        // row 2, right pair.
        if (field.page == 0) {
            addRow(basicGrid, basicCell / 2, basicCell % 2, QString::fromUtf8(field.label), control);
            ++basicCell;
        } else {
            auto *label = new QLabel(QString::fromUtf8(field.label));
            const QString name = QString::fromLatin1(field.name);
            // These labels are kept because their text is not known until Load. "User3" ends in 3
            // and is stored at index 2.
            if (name.startsWith(QStringLiteral("User")))
                m_userLabels[name.right(1).toInt() - 1] = label;
            detailGrid->addWidget(label, detailCell / 2, (detailCell % 2) * 2);
            detailGrid->addWidget(control, detailCell / 2, (detailCell % 2) * 2 + 1);
            ++detailCell;
        }
    }
    // Rounds up to a whole row so that the next controls do not share a half-filled one. The 13
    // fields of this page bring the counter from 4 to 17; it becomes 18, which puts the web and
    // reminder row at 9 and the contact block at 10.
    basicCell += basicCell % 2;
    addRow(basicGrid, basicCell / 2, 0, QStringLiteral("网站"), m_web);
    addRow(basicGrid, basicCell / 2, 1, QStringLiteral("提醒"), m_remind);
    basicGrid->addWidget(m_contact, basicCell / 2 + 1, 0, 1, 4);
    basicGrid->addWidget(m_picture, 0, 4, 4, 1, Qt::AlignTop);
    basicGrid->setColumnStretch(1, 1);
    basicGrid->setColumnStretch(3, 1);
    basicGrid->setRowStretch(basicCell / 2 + 2, 1);
    m_pages->addTab(basic, QStringLiteral("基本信息"));

    m_birthday = new NullableDateEdit;
    m_cnDate = new QCheckBox(QStringLiteral("农历"));
    m_birthdayRemind = new QCheckBox(QStringLiteral("生日提醒"));
    m_importDay = new NullableDateEdit;
    // The same rounding as on the basic page: 23 fields become 24 cells, so the dates stand in row
    // 12.
    detailCell += detailCell % 2;
    auto *birthday = new QHBoxLayout;
    birthday->addWidget(m_birthday, 1);
    birthday->addWidget(m_cnDate);
    birthday->addWidget(m_birthdayRemind);
    detailGrid->addWidget(new QLabel(QStringLiteral("生日")), detailCell / 2, 0);
    detailGrid->addLayout(birthday, detailCell / 2, 1);
    detailGrid->addWidget(new QLabel(QStringLiteral("纪念日")), detailCell / 2, 2);
    detailGrid->addWidget(m_importDay, detailCell / 2, 3);
    detailGrid->setColumnStretch(1, 1);
    detailGrid->setColumnStretch(3, 1);
    detailGrid->setRowStretch(detailCell / 2 + 1, 1);
    m_pages->addTab(details, QStringLiteral("详细信息"));

    // Must follow the field loop, as company is null until its table row has been handled.
    m_displayRule = new DisplayNameRule(m_name, m_displayName, company, this);

    // 麦凯66
    auto *mk66Pages = new QTabWidget;
    for (int type = 0; type < kMk66Grids; ++type) {
        auto *grid = new DataGrid;
        GridColumn name = GridColumn::text(QStringLiteral("MkName"), QString::fromUtf8(kMk66NameColumns[type]));
        name.width = 180;
        name.editable = true;
        GridColumn value = GridColumn::text(QStringLiteral("MkValue"), QString::fromUtf8(kMk66ValueColumns[type]));
        value.width = 360;
        value.editable = true;
        for (GridColumn *column : {&name, &value}) {
            column->groupable = false;
            column->customizable = false;
        }
        // The hidden columns carry the id, type and order with the record, so a row keeps its id
        // while its texts are edited. Their sequence is that of Mk66Column.
        grid->model()->setColumns({GridColumn::hidden(QStringLiteral("MkID")), GridColumn::hidden(QStringLiteral("MkType")),
                                   GridColumn::hidden(QStringLiteral("OrderIndex")), name, value});
        grid->setHeaderGroupingItems(false);
        grid->setColumnAutoWidth(true);
        grid->setEditable(true);
        GridModel *model = grid->model();
        // Typing into the blank last row makes it a real item, and this adds the next blank one at
        // once.
        connect(model, &GridModel::valueEdited, grid, [model] { keepNewItemRow(model); });
        m_mk66[type] = grid;
        mk66Pages->addTab(grid, QString::fromUtf8(kMk66Captions[type]));
    }
    m_pages->addTab(mk66Pages, QStringLiteral("麦凯66"));

    // 人脉圈
    auto *circlePage = new QWidget;
    m_circle = new QListWidget;
    m_circle->setViewMode(QListView::IconMode);
    m_circle->setIconSize(QSize(32, 32));
    m_circle->setResizeMode(QListView::Adjust);
    m_circle->setEditTriggers(QAbstractItemView::NoEditTriggers);
    m_selLinkman = new QPushButton(QStringLiteral("添加"));
    m_delLinkman = new QPushButton(QStringLiteral("移除"));
    m_selLinkman->setAutoDefault(false);
    m_delLinkman->setAutoDefault(false);
    auto *circleButtons = new QVBoxLayout;
    circleButtons->addWidget(m_selLinkman);
    circleButtons->addWidget(m_delLinkman);
    circleButtons->addStretch(1);
    auto *circleLayout = new QHBoxLayout(circlePage);
    circleLayout->addWidget(m_circle, 1);
    circleLayout->addLayout(circleButtons);
    m_pages->addTab(circlePage, QStringLiteral("人脉圈"));
    connect(m_selLinkman, &QPushButton::clicked, this, &TLinkmanEdit::btnSelLinkmanClick);
    connect(m_delLinkman, &QPushButton::clicked, this, &TLinkmanEdit::btnDelLinkmanClick);
    connect(m_circle, &QListWidget::itemDoubleClicked, this,
            [this](QListWidgetItem *item) { OpenCircleEntry(m_circle->row(item)); });

    m_attach = new TAttachEditor;
    m_attach->setDataInterface(m_data);
    m_pages->addTab(m_attach, QStringLiteral("附件"));
    m_rich = new TRichEditor;
    m_pages->addTab(m_rich, QStringLiteral("备注"));
    // Connected after the tabs are added, since adding the first tab already changes the current
    // page and would call pageChanged during construction.
    connect(m_pages, &QTabWidget::currentChanged, this, &TLinkmanEdit::pageChanged);

    connect(m_web, &ButtonEdit::buttonClicked, this,
            [this] {
                const QUrl url = LinkmanLinks::personWebUrl(m_web->text());
                if (!url.isEmpty())
                    QDesktopServices::openUrl(url);
            });
    // Choosing a picture records just its path and extension in m_linkman; Save takes both along
    // because it starts from that copy. A file "a.b.jpg" gives the extension ".jpg", as suffix()
    // returns the part after the last dot.
    connect(m_picture, &QPushButton::clicked, this, [this] {
        const QString file = FileDialogs::openFile(this, QStringLiteral("打开图片"),
                                                   QStringLiteral("图片 (*.png *.jpg *.jpeg *.bmp *.gif)"));
        if (file.isEmpty())
            return;
        m_linkman.Picture = file;
        m_linkman.PictureExt = QLatin1Char('.') + QFileInfo(file).suffix();
        showPicture();
    });
}

const QStringList &TLinkmanEdit::textFieldNames() const
{
    // Built on the first call and shared by all editors after that, which works because the table
    // is constant; the returned reference stays valid.
    static const QStringList names = [] {
        QStringList list;
        for (const TextField &field : kTextFields)
            list << QString::fromLatin1(field.name);
        return list;
    }();
    return names;
}

// Gives null for a name that is not in the table.
QWidget *TLinkmanEdit::fieldControl(const QString &field) const
{
    return m_textControls.value(field);
}

// Replaces everything shown with the given contact. The copy and the two loaded flags are set
// first, because later steps, pageChanged above all, read them.
void TLinkmanEdit::Load(const TLinkman &linkman)
{
    // The whole record is kept, so members without a control here come through Save unchanged.
    m_linkman = linkman;
    m_mk66Loaded = false;
    m_attachLoaded = false;
    m_name->setText(linkman.Name);
    m_displayName->setEditText(linkman.DisplayName);
    m_displayRule->Load(linkman.DisplayName);
    for (const TextField &field : kTextFields)
        showText(m_textControls.value(QString::fromLatin1(field.name)), linkman.*field.field);
    // A value beyond the list falls back to entry 0: a Sex of 3 or a Star of 6 is shown as 0, and
    // Save then stores 0.
    m_sex->setCurrentIndex(linkman.Sex <= 2 ? linkman.Sex : 0);
    m_star->setCurrentIndex(linkman.Star <= 5 ? linkman.Star : 0);
    m_web->setText(linkman.PersonWeb);
    m_remind->setText(RemindKindCaption(linkman.RemindType));
    showPicture();
    // The block is given the address of the member, not of the argument, which may be gone once
    // Load returns.
    m_contact->Load(&m_linkman);

    // Zero or less means no date. The fraction is the time of day and is cut off, so 45000.75 is
    // shown as day 45000.
    m_birthday->setDate(linkman.Birthday > 0 ? std::floor(linkman.Birthday) : DateTimeUtils::kNoDate);
    m_importDay->setDate(linkman.ImportDay > 0 ? std::floor(linkman.ImportDay) : DateTimeUtils::kNoDate);
    m_cnDate->setChecked(linkman.IsCnBirthday);
    m_birthdayRemind->setChecked(linkman.BirthdayRemind);
    // The captions of User1 to User4 are the settings fields 20 to 23.
    for (int i = 0; i < 4; ++i)
        m_userLabels[i]->setText(m_settings ? m_settings->FieldCaption(20 + i) : TSysSet::DefaultFieldCaption(20 + i));

    m_circle->clear();
    fillCircle(LineList::split(linkman.LinkmanCircleID));

    // Cleared before the test, so a contact without a note file does not show the note of the one
    // before.
    m_rich->redtRecord()->clear();
    if (!linkman.FormatContent.isEmpty() && QFileInfo::exists(linkman.FormatContent)) {
        QString error;
        m_rich->redtRecord()->LoadFromFile(linkman.FormatContent, error);
    }
    // Removes the previous contact's rows now, as the grids are otherwise refilled only when their
    // page is shown.
    for (DataGrid *grid : m_mk66)
        grid->model()->clear();
    // Setting a new contact does not change the tab, so no signal comes; the call loads the page
    // that is already open.
    pageChanged(m_pages->currentIndex());
}

// No path, a missing file and a file that cannot be read as an image all leave the pixmap null and
// end in the caption 照片.
void TLinkmanEdit::showPicture()
{
    QPixmap picture;
    if (!m_linkman.Picture.isEmpty() && QFileInfo::exists(m_linkman.Picture))
        picture.load(m_linkman.Picture);
    if (picture.isNull()) {
        m_picture->setIcon(QIcon());
        m_picture->setText(QStringLiteral("照片"));
    } else {
        m_picture->setText(QString());
        m_picture->setIcon(QIcon(picture));
    }
}

// Collects the controls into a record for the caller but does not store it in the database. All
// work is done on a local copy, so when the note cannot be written, m_linkman and the caller's
// record are untouched and error tells why.
bool TLinkmanEdit::Save(TLinkman &linkman, QString &error)
{
    // Text typed into the date fields is committed before their dates are read below.
    m_birthday->commitText();
    m_importDay->commitText();
    TLinkman stored = m_linkman;
    stored.Name = m_name->text();
    stored.DisplayName = m_displayName->currentText();
    for (const TextField &field : kTextFields)
        stored.*field.field = textOf(m_textControls.value(QString::fromLatin1(field.name)));
    // currentIndex is -1 when nothing is selected; without qMax the cast to quint8 would turn that
    // into 255.
    stored.Sex = quint8(qMax(0, m_sex->currentIndex()));
    stored.Star = quint8(qMax(0, m_star->currentIndex()));
    stored.PersonWeb = m_web->text();
    // Zero stands for an empty date, the same meaning that Load gives it.
    stored.Birthday = m_birthday->isEmpty() ? 0 : m_birthday->date();
    stored.ImportDay = m_importDay->isEmpty() ? 0 : m_importDay->date();
    stored.IsCnBirthday = m_cnDate->isChecked();
    stored.BirthdayRemind = m_birthdayRemind->isChecked();
    stored.Content = m_rich->redtRecord()->toPlainText();
    // Each Save writes the formatted note to a new temporary file, so the file it was loaded from
    // is not overwritten. Content holds the same note as plain text.
    stored.FormatContent = GetUniqueTempFileName(QStringLiteral(".rtf"));
    if (!m_rich->redtRecord()->SaveToFile(stored.FormatContent, error))
        return false;
    // The circle is taken from the list on screen, so captions that OpenCircleEntry has refreshed
    // are included.
    QStringList ids, names;
    for (int row = 0; row < m_circle->count(); ++row) {
        ids << m_circle->item(row)->data(Qt::UserRole).toString();
        names << m_circle->item(row)->text();
    }
    stored.LinkmanCircleID = LineList::join(ids);
    stored.LinkmanCircleName = LineList::join(names);
    // The editor's copy moves on only now, after the last step that can fail.
    m_linkman = stored;
    linkman = stored;
    return true;
}

// Loads the two costly pages on their first showing after Load. Each flag is set before its load,
// so coming back to the page keeps the user's edits in place of reading the data again.
void TLinkmanEdit::pageChanged(int index)
{
    QWidget *page = m_pages->widget(index);
    if (page == m_pages->widget(2) && !m_mk66Loaded) {
        m_mk66Loaded = true;
        fillMk66();
    } else if (page == m_attach && !m_attachLoaded) {
        m_attachLoaded = true;
        m_attach->LoadAttachments(m_linkman.LinkmanID);
    }
}

void TLinkmanEdit::fillMk66()
{
    WaitCursor wait;
    TDynMk66 items;
    if (m_data) {
        m_data->GetMk66s(items, m_linkman.LinkmanID);
        // A contact with no items of its own starts from the default set; a single stored item is
        // enough to prevent that.
        if (items.isEmpty())
            m_data->GetDefaultMk66s(m_linkman.LinkmanID, items);
    }
    // Updates are held back in all three grids until their rows are complete; each beginUpdate has
    // its endUpdate in the last loop.
    for (DataGrid *grid : m_mk66) {
        grid->model()->beginUpdate();
        grid->model()->clear();
    }
    for (const TMk66 &item : std::as_const(items)) {
        // The type is used as an array index below, so a value of 3 or more must not get through.
        if (item.MkType >= kMk66Grids)
            continue;
        GridModel *model = m_mk66[item.MkType]->model();
        const int record = model->appendRecord();
        const QVariant values[Mk66Columns] = {item.MkID, int(item.MkType), item.OrderIndex, item.MkName, item.MkValue};
        for (int column = 0; column < Mk66Columns; ++column)
            model->setValue(record, column, values[column]);
    }
    // The blank row is added after the items, as it has to be the last one.
    for (DataGrid *grid : m_mk66) {
        keepNewItemRow(grid->model());
        grid->model()->endUpdate();
    }
}

// Reads what the grids hold now and does not load them. For a contact whose 麦凯66 page has not been
// shown, the result is empty because nothing was read, not because nothing is stored.
void TLinkmanEdit::GetMk66Items(TDynMk66 &items)
{
    items.clear();
    // The count runs on across the three grids: with two items in the first and three in the
    // second, the second grid's items get 3, 4 and 5.
    int order = 0;
    for (int type = 0; type < kMk66Grids; ++type) {
        const GridModel *model = m_mk66[type]->model();
        for (int row = 0; row < model->recordCount(); ++row) {
            if (rowIsNewItemRow(model, row))
                continue;
            TMk66 item;
            item.MkID = model->value(row, ColId).toString();
            // A row the user added has no id yet. Only the id is taken from the fresh item, since
            // the other members are set from the grid below; with no data interface the id stays
            // empty.
            if (item.MkID.isEmpty() && m_data) {
                TMk66 fresh;
                m_data->InitMk66(m_linkman.LinkmanID, quint8(type), fresh);
                item.MkID = fresh.MkID;
            }
            item.LinkmanID = m_linkman.LinkmanID;
            item.MkType = quint8(type);
            item.MkName = model->value(row, ColName).toString();
            item.MkValue = model->value(row, ColValue).toString();
            item.OrderIndex = ++order;
            items << item;
        }
    }
}

// Appends to the list without clearing it, so callers clear it first. An entry is made for each
// contact the query returns, which need not be one for every id passed in.
void TLinkmanEdit::fillCircle(const QStringList &ids)
{
    if (ids.isEmpty() || !m_data)
        return;
    TDynLinkman found;
    m_data->GetLinkmanNames(found, ids);
    for (const TLinkman &other : std::as_const(found)) {
        // A contact is not shown in its own circle; ids are compared without regard to case.
        if (other.LinkmanID.compare(m_linkman.LinkmanID, Qt::CaseInsensitive) == 0)
            continue;
        auto *item = new QListWidgetItem(LinkmanCaption(other));
        // The id stored here is what Save, removal and opening read back from the entry; the text
        // is for display and for the name list.
        item->setData(Qt::UserRole, other.LinkmanID);
        item->setData(Qt::UserRole + 1, int(other.Sex));
        if (m_icons)
            item->setIcon(m_icons->ilLinkman().icon(other.Sex <= 2 ? other.Sex : 0));
        m_circle->addItem(item);
    }
}

// Brings m_linkman in line with the list after a removal. btnSelLinkmanClick takes its opening
// checks from these members, so a removed contact would otherwise come back checked.
void TLinkmanEdit::rebuildCircleLists()
{
    QStringList ids, names;
    for (int row = 0; row < m_circle->count(); ++row) {
        ids << m_circle->item(row)->data(Qt::UserRole).toString();
        names << m_circle->item(row)->text();
    }
    m_linkman.LinkmanCircleID = LineList::join(ids);
    m_linkman.LinkmanCircleName = LineList::join(names);
}

// To be called before a write to the data interface. With no transaction set there is nothing to
// join and the answer is yes; on failure the user has already been told, so callers simply return.
bool TLinkmanEdit::joinTransaction()
{
    QString error;
    if (!m_transaction || m_transaction->join(error))
        return true;
    LumaroApplication::messages().info(this, error);
    return false;
}

void TLinkmanEdit::btnRemindClick()
{
    if (!joinTransaction())
        return;
    // The dialog works on copies, so when it does not succeed, the reminder kind and id in
    // m_linkman stay as they were.
    quint8 kind = m_linkman.RemindType;
    QString remindId = m_linkman.RemindID;
    if (!ExecuteItemRemind(kind, remindId, JovType::kLinkman, m_linkman.LinkmanID, window(),
                           m_displayName->currentText(), m_rich->redtRecord()->toPlainText()))
        return;
    m_linkman.RemindType = kind;
    m_linkman.RemindID = remindId;
    m_remind->setText(RemindKindCaption(kind));
}

// Opens the picker with the present circle checked, links the chosen contacts and then rebuilds
// the list. When the picker is cancelled or the transaction cannot be joined, the circle shown
// stays as it was.
void TLinkmanEdit::btnSelLinkmanClick()
{
    QStringList ids = LineList::split(m_linkman.LinkmanCircleID);
    QStringList names = LineList::split(m_linkman.LinkmanCircleName);
    if (!ExecuteSelLinkman(ids, names, this))
        return;
    WaitCursor wait;
    // Running from the end keeps the indexes still to be visited valid: removing entry 1 of 3
    // moves only entry 2, already seen. Both lists lose the same position to remain parallel, and
    // the size test covers a shorter name list.
    for (qsizetype i = ids.size() - 1; i >= 0; --i) {
        if (ids.at(i).compare(m_linkman.LinkmanID, Qt::CaseInsensitive) == 0) {
            ids.removeAt(i);
            if (i < names.size())
                names.removeAt(i);
        }
    }
    const QString self = m_displayName->currentText();
    QString error;
    // With nothing chosen no link is written below, so there is no need to join.
    if (!ids.isEmpty() && !joinTransaction())
        return;
    // A link is entered from both sides, so each contact appears in the other's circle. This
    // contact goes under the display name now on screen, saved or not; names.value gives an empty
    // text where a name is missing.
    for (qsizetype i = 0; i < ids.size() && m_data; ++i) {
        m_data->AddLinkmanCircle(m_linkman.LinkmanID, ids.at(i), names.value(i), error);
        m_data->AddLinkmanCircle(ids.at(i), m_linkman.LinkmanID, self, error);
    }
    m_circle->clear();
    fillCircle(ids);
    m_linkman.LinkmanCircleID = LineList::join(ids);
    m_linkman.LinkmanCircleName = LineList::join(names);
}

void TLinkmanEdit::btnDelLinkmanClick()
{
    const int row = m_circle->currentRow();
    if (row < 0)
        return;
    const QListWidgetItem *item = m_circle->item(row);
    // Copied out because the entry is deleted further down while the id is needed for both calls.
    const QString otherId = item->data(Qt::UserRole).toString();
    if (!joinTransaction())
        return;
    // Takes back both directions of the link, mirroring the pair of calls in btnSelLinkmanClick.
    if (m_data) {
        QString error;
        m_data->RemoveLinkmanCircle(m_linkman.LinkmanID, otherId, item->text(), error);
        m_data->RemoveLinkmanCircle(otherId, m_linkman.LinkmanID, m_displayName->currentText(), error);
    }
    // takeItem hands the entry over to the caller, so it has to be deleted here. The lists are
    // rebuilt afterwards, when the entry is no longer counted.
    delete m_circle->takeItem(row);
    rebuildCircleLists();
}

// Opens another contact of the circle in its own edit dialog and stores it straight away, apart
// from the Save of the contact being edited here. A row outside the list is ignored.
void TLinkmanEdit::OpenCircleEntry(int row)
{
    if (!m_data || row < 0 || row >= m_circle->count())
        return;
    try {
        TLinkman other;
        m_data->GetLinkman(other, m_circle->item(row)->data(Qt::UserRole).toString());
        // A cancelled dialog and a refused transaction both end here, before anything is stored.
        if (!ExecuteLinkmanEdit(other, this) || !joinTransaction())
            return;
        QString error;
        // A failed save is turned into an exception so that it reaches the same message as errors
        // thrown along the way. toStdString yields UTF-8, which the handler decodes again with
        // fromUtf8.
        if (!m_data->SaveLinkman(other, error))
            throw std::runtime_error(error.toStdString());
        if (QWidget *main = LumaroApplication::mainWindow())
            SuiteEvent::post(main, WM_RELOAD_REMINDERS);
        // The entry is updated in place, keeping its position and selection. The new caption
        // reaches the circle names when Save or rebuildCircleLists next reads the list.
        QListWidgetItem *item = m_circle->item(row);
        item->setText(LinkmanCaption(other));
        item->setData(Qt::UserRole, other.LinkmanID);
        item->setData(Qt::UserRole + 1, int(other.Sex));
        if (m_icons)
            item->setIcon(m_icons->ilLinkman().icon(other.Sex <= 2 ? other.Sex : 0));
    } catch (const std::exception &e) {
        LumaroApplication::messages().info(
            this, QStringLiteral("保存失败，下列信息供参看:%1").arg(QString::fromUtf8(e.what())));
    }
}
