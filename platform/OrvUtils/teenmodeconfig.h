#pragma once

// What teen mode restricts, one per-user flag each, and whether it is on.
// IMPORTANT: the numbers are stored in the users' settings; never renumber.
enum TeenModeConfig {
    TeenModeConfigCreateClass = 0,
    TeenModeConfigCreatePublicClass = 1,
    TeenModeConfigAddFriends = 2,
    TeenModeConfigOpenBrowserInClassroom = 3,
    TeenModeConfigEnabled = 4,
};
