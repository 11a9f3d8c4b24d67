#pragma once

// Message numbers of the suite. Inside one program a message is a SuiteEvent
// of type QEvent::User + number; between programs the same numbers travel in
// a frame over a local socket.

// Module views and the main window
constexpr int WM_CHILD_CREATED = 1324;
constexpr int WM_CHILD_CLOSED = 1326;
constexpr int WM_CHILD_SHOWN = 1328;
constexpr int WM_RECORD_COUNT = 1330;
constexpr int WM_LOAD_VIEW = 1331;
constexpr int WM_CHILD_ACTIVATED = 1332;

// Between programs
constexpr int WM_REST_CLOSE = 2114;
constexpr int WM_SIDEBAR_CLOSED = 2115;
constexpr int WM_OPERATOR_SHOW = 2116;
constexpr int WM_SIDEBAR_CLOSE = 2117;
constexpr int WM_REST_SETTIME = 2118;
// A second start of the sidebar asks the running one to show its bar.
constexpr int WM_SIDEBAR_SHOW = 2119;
// The main program asks the sidebar whether it may open the account the
// sidebar logged in to; the answer is a one-time token, 0 for no.
constexpr int WM_SIDEBAR_LOGIN_TOKEN = 2120;

// Photo widget animation
constexpr int WM_ANIMATE_STEP = 2025;
constexpr int WM_ANIMATE_DONE = 2026;

// Widgets to the sidebar
constexpr int WM_WIDGET_CREATED = 3025;
constexpr int WM_WIDGET_DESTROYED = 3026;
constexpr int WM_WIDGET_SHOWN = 3027;
constexpr int WM_WIDGET_UNLOCKED = 3028;
constexpr int WM_WIDGET_LOCKED = 3029;
constexpr int WM_WIDGET_DRAGOVER = 3030;

constexpr int WM_SHOW_RECOMMENDED_DOCS = 4024;
constexpr int WM_ATTACH_CLOSED = 5024;

constexpr int WM_WIDGET_REPAINT = 10024;
constexpr int WM_RELOAD_REMINDERS = 10025;
constexpr int WM_SIDEBAR_LOADWIDGETS = 10026;
constexpr int WM_DOCK_PROJECT_TREE = 10027;
