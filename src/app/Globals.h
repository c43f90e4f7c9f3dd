#pragma once
// Device facts shared by the controller, the activities and the restore.

// The platform API level, read from the host when the controller is built;
// 0 when the host does not answer.
extern int API_LEVEL;
// Devices whose API_LEVEL lies below this get the patch picture between two
// activities (the old activity is deleted at once). 16 by default, 20 on old
// Kindle devices.
extern int S2_BUILD;

// The level above which the platform may kill the app in the background, so
// progress is stored on the way out and restored at launch.
inline constexpr int RESTORE_API_LEVEL = 22;
inline constexpr int DEFAULT_S2_BUILD = 16;
inline constexpr int OLD_KINDLE_S2_BUILD = 20;
