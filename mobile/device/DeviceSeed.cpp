#include "DeviceSeed.h"

#include "DeviceFiles.h"
#include "DeviceRecordText.h"
#include "DeviceStore.h"

#include <QDate>
#include <QFileInfo>

namespace {

QString day(int year, int month, int dayOfMonth, double time = 0)
{
    // Dates are counted in days from 30 December 1899, with the time of day as the fraction. 1
    // January 1900 gives 2, and 22 December 2026 with 0.375 gives 46378.375, which is nine in the
    // morning.
    const qint64 days = QDate(1899, 12, 30).daysTo(QDate(year, month, dayOfMonth));
    return DeviceRecordText::formatDate(double(days) + time);
}

} // namespace

bool DeviceSeed::seed(const QString &deviceFolder, QString &error)
{
    // Existing data is never mixed with the samples. The test has to come before open, which
    // starts a store in an unused folder and would make every folder look used.
    if (QFileInfo::exists(DeviceStore::storePath(deviceFolder))) {
        error = QStringLiteral("设备文件夹里已有数据：%1").arg(deviceFolder);
        return false;
    }
    DeviceStore store;
    if (!store.open(deviceFolder, true)) {
        error = store.error();
        return false;
    }
    using P = DeviceStore::Properties;
    // The two contacts carry different sets of properties: the first has a phone number, company
    // and birthday, the second an address and a note. A property that is left out is simply not in
    // the record.
    const QList<P> contacts = {
        {{QStringLiteral("FirstName"), QStringLiteral("张")}, {QStringLiteral("LastName"), QStringLiteral("伟")},
         {QStringLiteral("FileAs"), QStringLiteral("张伟")},
         {QStringLiteral("MobileTelephonenumber"), QStringLiteral("13800001111")},
         {QStringLiteral("CompanyName"), QStringLiteral("华东贸易公司")},
         {QStringLiteral("Categories"), QStringLiteral("客户,朋友")},
         {QStringLiteral("Birthday"), day(1985, 3, 12)}},
        {{QStringLiteral("FirstName"), QStringLiteral("李")}, {QStringLiteral("LastName"), QStringLiteral("娜")},
         {QStringLiteral("FileAs"), QStringLiteral("李娜")},
         {QStringLiteral("Email1address"), QStringLiteral("lina@example.com")},
         {QStringLiteral("Body"), QStringLiteral("周三下午联系")}},
    };
    for (const P &contact : contacts)
        store.add(DeviceStore::Kind::Contact, contact);
    store.add(DeviceStore::Kind::Task, {{QStringLiteral("subject"), QStringLiteral("准备季度报告")},
                                        {QStringLiteral("category"), QStringLiteral("工作")},
                                        {QStringLiteral("startdate"), day(2026, 12, 14)},
                                        {QStringLiteral("duedate"), day(2026, 12, 21)},
                                        {QStringLiteral("complete"), QStringLiteral("0")}});
    // This task has neither category nor dates, so the samples include a record with just a
    // subject and a completion value.
    store.add(DeviceStore::Kind::Task, {{QStringLiteral("subject"), QStringLiteral("续交停车费")},
                                        {QStringLiteral("complete"), QStringLiteral("-1")}});
    // The fractions are parts of 24 hours: 0.375 is 9:00 and 0.4375 is 10:30, so the meeting lasts
    // an hour and a half.
    store.add(DeviceStore::Kind::Calendar, {{QStringLiteral("subject"), QStringLiteral("项目例会")},
                                            {QStringLiteral("location"), QStringLiteral("三楼会议室")},
                                            {QStringLiteral("category"), QStringLiteral("工作")},
                                            {QStringLiteral("start"), day(2026, 12, 22, 0.375)},
                                            {QStringLiteral("end"), day(2026, 12, 22, 0.4375)},
                                            {QStringLiteral("alldayevent"), QStringLiteral("0")}});
    // The range covers slots 1 to 5, but only 1, 2 and 4 are filled, which leaves gaps at 3 and 5.
    store.setSimRange(1, 5);
    store.setSimEntry({1, QStringLiteral("王芳"), QStringLiteral("13900002222")});
    store.setSimEntry({2, QStringLiteral("陈强"), QStringLiteral("13700003333")});
    store.setSimEntry({4, QStringLiteral("赵敏"), QStringLiteral("13600004444")});
    DeviceFiles files(deviceFolder);
    if (!files.makeFolder(QStringLiteral("\\windows\\"))) {
        error = QStringLiteral("无法建立设备的 \\windows\\ 文件夹");
        return false;
    }
    return true;
}

bool DeviceSeed::dump(const QString &deviceFolder, QTextStream &out, QString &error)
{
    DeviceStore store;
    // A failed open returns before anything is written to out, so the caller has just the error to
    // show.
    if (!store.open(deviceFolder)) {
        error = store.error();
        return false;
    }
    const std::pair<DeviceStore::Kind, QString> kinds[] = {
        {DeviceStore::Kind::Contact, QStringLiteral("人脉")},
        {DeviceStore::Kind::Task, QStringLiteral("任务")},
        {DeviceStore::Kind::Calendar, QStringLiteral("日程")},
    };
    for (const auto &[kind, caption] : kinds) {
        QList<DeviceStore::Item> items;
        store.items(kind, items);
        // The number of items comes first, so a kind without records still shows up with a 0.
        out << caption << QStringLiteral("：%1\n").arg(items.size());
        for (const DeviceStore::Item &item : items) {
            out << QStringLiteral("  Oid=%1").arg(item.oid);
            for (auto it = item.properties.cbegin(); it != item.properties.cend(); ++it)
                out << QStringLiteral(" %1=%2").arg(it.key(), it.value());
            out << '\n';
        }
    }
    int first = 0;
    int last = 0;
    store.simRange(first, last);
    out << QStringLiteral("SIM卡：%1-%2\n").arg(first).arg(last);
    // Both ends of the range belong to it. Slots without an entry are passed over, so the numbers
    // printed can have gaps.
    for (int slot = first; slot <= last; ++slot) {
        if (const auto entry = store.simEntry(slot))
            out << QStringLiteral("  %1 %2 %3\n").arg(slot).arg(entry->name, entry->number);
    }
    return true;
}
