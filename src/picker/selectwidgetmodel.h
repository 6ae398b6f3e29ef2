#pragma once

// What a contacts picker is opened for; each mode shows its own rows and
// applies its own limits.
// IMPORTANT: callers pass these numbers; never renumber an entry.
enum SelectWidgetModel {
    InviteToClassModel = 0,
    ShareToChatModel = 1,
    PeopleModel = 2,
    LessonRoleClassesModel = 3,
    SingleUsersModel = 4,
    SingleUsersAndSchoolModel = 5,
    DocCollaboratorModel = 6,
    ForwardMessagesModel = 7,
    LessonRoleRecentChatsModel = 8,
};

// What a click on a row does: select that row alone, or check and uncheck
// within the picker's limits. Any value but SingleSelect acts as
// MultiSelect.
enum CustomSelectMode {
    SingleSelect = 0,
    MultiSelect = 1,
};
