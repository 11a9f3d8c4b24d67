#include "CodeTexts.h"

#include "CaptionTable.h"

namespace {

constexpr CaptionTable<0, 4> kDegreeLevels{{"重要且紧急", "重要不紧急", "紧急不重要", "不紧急不重要"}};
constexpr CaptionTable<0, 6> kStatuses{{"未开始", "进行中", "暂停", "等待别人", "完成", "挂起"}};
constexpr CaptionTable<0, 6> kProjectStatuses{{"启动阶段", "规划阶段", "执行阶段", "控制阶段", "收尾阶段", "已完成"}};
constexpr CaptionTable<2, 4> kJovTypes{{"待办事项", "工作任务", "委托任务", "日程"}};

static_assert(kDegreeLevels.isComplete() && kStatuses.isComplete() && kProjectStatuses.isComplete()
              && kJovTypes.isComplete());

} // namespace

QString GetDegreeLevelText(int code)
{
    return kDegreeLevels[code];
}

void GetDegreeLevelText(int code, QString &text)
{
    text = GetDegreeLevelText(code);
}

QString GetStatusText(int code)
{
    return kStatuses[code];
}

void GetStatusText(int code, QString &text)
{
    text = GetStatusText(code);
}

QString GetProjectStatusText(int code)
{
    return kProjectStatuses[code];
}

void GetProjectStatusText(int code, QString &text)
{
    text = GetProjectStatusText(code);
}

QString GetJovTypeText(int code)
{
    return kJovTypes[code];
}

void GetJovTypeText(int code, QString &text)
{
    text = GetJovTypeText(code);
}
