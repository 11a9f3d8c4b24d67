#pragma once

#include "CaptionTable.h"

// Captions of the default MK66 profile items, in the order the default item
// set of a contact lists them: kind 0 "个人详情", kind 1 "家庭教育", kind 2
// "客户关系".
inline constexpr CaptionTable<0, 20> MK66PersonalItems{{
    "曾居住地", "职称资格", "喜好话题", "忌讳话题", "喜读什么书",
    "喜欢的运动", "休闲喜好", "喜好物品", "外貌特征", "健康状况",
    "饮酒习惯", "所嗜酒类", "吸烟习惯", "所嗜烟类", "偏爱菜类",
    "饮食习惯", "近期心愿", "长期心愿", "得意的事", "常提起的事",
}};

inline constexpr CaptionTable<0, 24> MK66FamilyItems{{
    "特殊背景", "父母状况", "父母工作", "婚姻状况", "配偶姓名", "配偶学历",
    "配偶喜好", "婚纪念日", "子女姓名", "子女年龄", "子女教育", "子女喜好",
    "对学历态度", "最高学历", "所学专业", "毕业院校", "毕业时间", "擅长运动",
    "参加社团", "中学名称", "其它教育", "兵役军种", "最高军衔", "上学时趣事",
}};

inline constexpr CaptionTable<0, 16> MK66CustomerItems{{
    "客户状态", "客户类型", "客户来源", "客户潜力",
    "公司信誉", "银行帐号", "前一个职务", "公司内地位",
    "客户对自己公司的态度", "客户对你公司的态度", "与周围人员业务关系", "周围人员对客户的了解",
    "客户管理层以何为重", "其核心需要/主要需要", "客户眼中的关键问题", "你最担心的问题",
}};

// Storage kind of an attachment (AttachLink); -1 is no kind chosen.
inline constexpr CaptionTable<-1, 5> AttachLinkCaptions{{
    "", "附件链接", "拷贝附件(帐户路径)", "数据库附件", "拷贝附件(帐户路径子文件夹)",
}};

// Sex code of a contact; 0 is not given.
inline constexpr CaptionTable<0, 3> SexCaptions{{"", "男", "女"}};

static_assert(MK66PersonalItems.isComplete() && MK66FamilyItems.isComplete() && MK66CustomerItems.isComplete()
              && AttachLinkCaptions.isComplete() && SexCaptions.isComplete());
