#pragma once

// The fixed nodes that synchronised items are filed under. They are created on
// demand and found again by their ids; the user may rename or move them.
namespace SyncTargets {

inline constexpr const char *kOutLookProjectID = "{0547C6F9-7142-436E-BA79-46B89B4B77C1}";
inline constexpr const char *kOutLookProjectName = "OutLook同步项目";
inline constexpr const char *kGCalendarProjectID = "{C3753824-382B-432C-B096-A65B355EDA99}";
inline constexpr const char *kGCalendarProjectName = "Google日历同步项目";
inline constexpr const char *kWMProjectID = "{559F42D6-665C-4298-A39F-AC6A084153BF}";
inline constexpr const char *kWMProjectName = "手机同步项目";

inline constexpr const char *kOutLookLinkmanTypeID = "{24D20877-CCF9-4AAD-807E-C741BB028E82}";
inline constexpr const char *kOutLookLinkmanTypeName = "OutLook同步人脉";
inline constexpr const char *kWMLinkmanTypeID = "{D8A5AAE3-1594-4DF2-84F5-0A92DBFDF3C6}";
inline constexpr const char *kWMLinkmanTypeName = "手机同步人脉";

} // namespace SyncTargets
