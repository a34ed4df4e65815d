#pragma once

// Resource and command ids.
enum : int {
    IDD_ABOUTBOX = 100,
    IDC_TOOLBAR = 101,
    ID_OPEN = 102,
    ID_SAVE_TO = 103,
    ID_PROPERTIES = 105,
    ID_ABOUT = 106,
    IDS_HINT = 107,
    IDC_CONTACT = 1001,
};

// The first and last command ids that the main window dispatches.
inline constexpr int kFirstCommandId = ID_OPEN;
inline constexpr int kLastCommandId = ID_ABOUT;
