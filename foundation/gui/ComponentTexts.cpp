#include "ComponentTexts.h"

#include "QtWidgetTexts.h"

#include <QCoreApplication>
#include <QHash>
#include <QLibraryInfo>
#include <QLocale>
#include <QTranslator>

namespace {

struct Entry
{
    const char *area;
    const char *english;
    const char *chinese;
};

// In table order; where a text appears twice the later entry stands.
const Entry kEntries[] = {
    // export
    {"Export", "Export to MS Excel (*.xlsx)", "输出到 MS Excel文件 (*.xlsx)"},
    {"Export", "Export to Web page (*.html)", "输出到网页 (*.html)"},
    {"Export", "Export to Text file (*.txt)", "输出到文本文件 (*.txt)"},
    {"Export", "Cannot create the file %s", "无法创建文件 %s"},
    {"Export", "The file %s is in use", "文件 %s 正在使用中"},
    // library
    {"Library", "today", "今天"},
    {"Library", "yesterday", "昨天"},
    {"Library", "tomorrow", "明天"},
    {"Library", "now", "现在"},
    {"Library", "bom", "月初"},
    {"Library", "eom", "月末"},
    {"Library", "Sunday", "日"},
    {"Library", "Monday", "一"},
    {"Library", "Tuesday", "二"},
    {"Library", "Wednesday", "三"},
    {"Library", "Thursday", "四"},
    {"Library", "Friday", "五"},
    {"Library", "Saturday", "六"},
    // grid
    {"Grid", "<No data to display>", "<没有任何记录>"},
    {"Grid", "Drag a column header here to group by that column", "把列标题拖放到此处使记录按此列进行分组"},
    {"Grid", "Click here to add a new row", "单击此处添加一新行"},
    {"Grid", "Delete record?", "是否删除选中的信息?"},
    {"Grid", "Delete all selected records?", "是否删除选中的信息?"},
    {"Grid", "Records: %d", "记录:%d"},
    {"Grid", "Customize", "自定义"},
    {"Grid", "Columns", "列"},
    {"Grid", "Drag a column here to hide it", "把列拖放到此处隐藏"},
    {"Grid", "%s for %s is %s", "%s for %s is %s"},
    {"Grid", "Preview", "预览"},
    // grid column-header menu
    {"GridMenu", "Sort Ascending", "升序"},
    {"GridMenu", "Sort Descending", "降序"},
    {"GridMenu", "Clear Sorting", "清除排序"},
    {"GridMenu", "Group By This Field", "按此列分组"},
    {"GridMenu", "Group By Box", "显示/隐藏分组框"},
    {"GridMenu", "Remove This Column", "移除此列"},
    {"GridMenu", "Field Chooser", "列选择"},
    {"GridMenu", "Best Fit", "适合列宽"},
    {"GridMenu", "Best Fit (all columns)", "适合列宽(所有列)"},
    {"GridMenu", "Full Expand", "全部展开"},
    {"GridMenu", "Full Collapse", "全部折叠"},
    {"GridMenu", "Alignment", "对齐"},
    {"GridMenu", "Left", "左对齐"},
    {"GridMenu", "Right", "右对齐"},
    {"GridMenu", "Center", "居中"},
    // data filter
    {"DataFilter", "equals", "等于"},
    {"DataFilter", "does not equal", "不等于"},
    {"DataFilter", "is less than", "小于"},
    {"DataFilter", "is less than or equal to", "小于或等于"},
    {"DataFilter", "is greater than", "大于"},
    {"DataFilter", "is greater than or equal to", "大于或等于"},
    {"DataFilter", "like", "相似"},
    {"DataFilter", "not like", "不相似"},
    {"DataFilter", "between", "介于"},
    {"DataFilter", "not between", "不介于"},
    {"DataFilter", "in", "包含于"},
    {"DataFilter", "not in", "不包含于"},
    {"DataFilter", "is blank", "为空"},
    {"DataFilter", "is not blank", "不为空"},
    {"DataFilter", "begins with", "开始于"},
    {"DataFilter", "ends with", "结束于"},
    {"DataFilter", "contains", "包含"},
    {"DataFilter", "does not contain", "不包含"},
    // data controller
    {"DataController", "RecordIndex out of range", "记录索引超出范围"},
    {"DataController", "Invalid value", "无效的值"},
    // filter control
    {"FilterControl", "AND", "并且"},
    {"FilterControl", "OR", "或者"},
    {"FilterControl", "NOT AND", "并非"},
    {"FilterControl", "NOT OR", "或非"},
    {"FilterControl", "Add &Condition", "添加条件(&C)"},
    {"FilterControl", "Add &Group", "添加组(&G)"},
    {"FilterControl", "&Remove Row", "删除行(&R)"},
    {"FilterControl", "Clear &All", "全部清除(&A)"},
    {"FilterControl", "Filter builder", "过滤条件"},
    {"FilterControl", "&Apply", "应用(&A)"},
    // editors
    {"Editors", "OK", "确定"},
    {"Editors", "Cancel", "取消"},
    {"Editors", "Clear", "清除"},
    {"Editors", "Today", "今天"},
    {"Editors", "Now", "现在"},
    {"Editors", "Could not convert to date", "Could not convert to date"},
    {"Editors", "Invalid input value", "无效的输入值"},
    {"Editors", "Invalid date", "无效的日期"},
    {"Editors", "Invalid time", "无效的时间"},
    {"Editors", "Yes", "是"},
    {"Editors", "No", "否"},
    // printing
    {"Printing", "Print Preview", "打印预览"},
    {"Printing", "Page Setup", "页面设置"},
    {"Printing", "Print", "打印"},
    {"Printing", "&Print...", "打印(&P)..."},
    {"Printing", "&Next Page", "下一页(&N)"},
    {"Printing", "&Previous Page", "上一页(&P)"},
    {"Printing", "&First Page", "首页(&F)"},
    {"Printing", "&Last Page", "末页(&L)"},
    {"Printing", "Zoom", "缩放"},
    {"Printing", "Page Width", "页宽"},
    {"Printing", "Whole Page", "整页"},
    {"Printing", "Portrait", "纵向"},
    {"Printing", "Landscape", "横向"},
    {"Printing", "Margins", "页边距"},
    {"Printing", "Header", "页眉"},
    {"Printing", "Footer", "页脚"},
    {"Printing", "Page %d of %d", "第 %d 页，共 %d 页"},
    {"Printing", "&Close", "关闭(&C)"},
    {"Printing", "Printer has encountered error !", "打印机出错!"},
    {"Printing", "There are no printers installed", "没有安装打印机"},
    // bars
    {"Bars", "Cancel", "返回"},
    {"Bars", "Customize...", "自定义..."},
    {"Bars", "Reset Toolbar", "重置工具栏"},
    {"Bars", "Add or Remove Buttons", "添加或删除按钮"},
    {"Bars", "Black", "黑色"},
    {"Bars", "White", "白色"},
    {"Bars", "Red", "红色"},
    {"Bars", "Green", "绿色"},
    {"Bars", "Blue", "蓝色"},
    {"Bars", "Yellow", "黄色"},
    {"Bars", "(automatic)", "(自动)"},
    {"Bars", "(none)", "(无)"},
    // navigation bar
    {"NavBar", "Show &More Buttons", "&M显示更多按钮"},
    {"NavBar", "Show &Fewer Buttons", "&F显示较少按钮"},
    {"NavBar", "&Add or Remove Buttons", "&A添加或删除按钮"},
    // scheduler
    {"Scheduler", "Event", "日程"},
    {"Scheduler", "All Day Event", "全天日程"},
    {"Scheduler", "&Recurrence", "循环"},
    {"Scheduler", "Do you want to save changes?", "是否保存修改"},
    {"Scheduler", "&Cancel", "取消"},
    {"Scheduler", "&OK", "确定(&O)"},
    {"Scheduler", "Subject", "主题"},
    {"Scheduler", "Location", "地点"},
    {"Scheduler", "Start time", "开始时间"},
    {"Scheduler", "End time", "结束时间"},
    {"Scheduler", "Reminder", "提醒"},
    {"Scheduler", "Daily", "按天"},
    {"Scheduler", "Weekly", "按周"},
    {"Scheduler", "Monthly", "按月"},
    {"Scheduler", "Yearly", "按年"},
    {"Scheduler", "Day", "日"},
    {"Scheduler", "Work Week", "工作周"},
    {"Scheduler", "Week", "周"},
    {"Scheduler", "Month", "月"},
    {"Scheduler", "Go to Date", "转到日期"},
    {"Scheduler", "Go to Today", "转到今天"},
    {"Scheduler", "60 minutes", "60 分钟(&U)"},
    {"Scheduler", "30 minutes", "30 分钟(&V)"},
    {"Scheduler", "15 minutes", "15 分钟(&W)"},
    {"Scheduler", "10 minutes", "10 分钟(&X)"},
    {"Scheduler", "6 minutes", "6 分钟(&Y)"},
    {"Scheduler", "5 minutes", "5 分钟(&Z)"},
    {"Scheduler", "&Cancel", "取消(&C)"},
};

QString keyOf(const char *context, const char *source, const char *disambiguation = nullptr)
{
    QString key = QLatin1String(context) + QLatin1Char('\x1f') + QString::fromUtf8(source);
    if (disambiguation && *disambiguation)
        key += QLatin1Char('\x1f') + QString::fromUtf8(disambiguation);
    return key;
}

const QHash<QString, QString> &table()
{
    static const QHash<QString, QString> hash = [] {
        QHash<QString, QString> h;
        for (const Entry &entry : kEntries)
            h.insert(keyOf(entry.area, entry.english), QString::fromUtf8(entry.chinese));
        for (const QtWidgetText &text : qtWidgetTexts())
            h.insert(keyOf(text.context, text.source, text.disambiguation), QString::fromUtf8(text.chinese));
        return h;
    }();
    return hash;
}

class ComponentTranslator : public QTranslator
{
public:
    using QTranslator::QTranslator;

    QString translate(const char *context, const char *sourceText, const char *disambiguation, int) const override
    {
        if (!context || !sourceText)
            return QString();
        return table().value(keyOf(context, sourceText, disambiguation));
    }

    bool isEmpty() const override { return false; }
};

} // namespace

bool ComponentTexts::install(QCoreApplication *app)
{
    static bool installed = false;
    static bool qtLoaded = false;
    if (installed || !app)
        return qtLoaded;
    installed = true;
    // Widgets, calendars and number fields take their formats from the default locale.
    QLocale::setDefault(QLocale(QLocale::Chinese, QLocale::China));
    auto *qt = new QTranslator(app);
    qtLoaded = qt->load(QLocale(QLocale::Chinese, QLocale::China), QStringLiteral("qtbase"), QStringLiteral("_"),
                        QLibraryInfo::path(QLibraryInfo::TranslationsPath));
    if (qtLoaded)
        QCoreApplication::installTranslator(qt);
    // Installed last, so it is asked first.
    QCoreApplication::installTranslator(new ComponentTranslator(app));
    return qtLoaded;
}

QString ComponentTexts::text(const char *area, const char *english)
{
    return table().value(keyOf(area, english), QString::fromUtf8(english));
}

int ComponentTexts::entryCount()
{
    return int(table().size());
}
