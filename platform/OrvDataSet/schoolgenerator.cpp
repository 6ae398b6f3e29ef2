/*
 * Builds one JSON object describing a teacher's school, with its sizes worked out from the wished
 * number of contacts and its details drawn from a seeded random sequence. A Generator serves one
 * run: run() makes the staff first, then classes, friends and groups that pick from that staff,
 * then courses and an organisation. New people pass through newUser, which hands out the uid,
 * records the user and remembers the name for later lookups. The draws share one sequence, so
 * adding, removing or moving a draw changes what comes after it.
 */
#include "schoolgenerator.h"

#include <QJsonArray>
#include <QString>
#include <QStringList>

#include <algorithm>
#include <random>
#include <vector>

namespace {

const char *const Surnames[] = { "Zhang", "Wang", "Li",   "Zhao", "Chen",  "Liu",  "Yang",  "Huang",
                                 "Zhou",  "Wu",   "Xu",   "Sun",  "Hu",    "Zhu",  "Gao",   "Lin",
                                 "He",    "Guo",  "Ma",   "Luo",  "Liang", "Song", "Zheng", "Xie",
                                 "Han",   "Tang", "Feng", "Yu",   "Dong",  "Xiao", "Cheng", "Cao" };
const char *const Syllables[]
        = { "wei", "fang", "na",  "min",  "jing", "li",  "qiang", "lei",  "jun",  "yang", "yong",
            "yan", "jie",  "tao", "ming", "chao", "xiu", "xia",   "ping", "gang", "hua",  "hui",
            "lan", "kai",  "bo",  "yu",   "hao",  "xin", "ting",  "rui",  "zhen", "chen" };
const char16_t *const HanSurnames[] = { u"张", u"王", u"李", u"赵", u"陈", u"刘", u"杨", u"黄" };
const char16_t *const HanGiven[] = { u"伟", u"芳", u"娜", u"敏", u"静", u"丽", u"强", u"磊",
                                     u"军", u"洋", u"勇", u"艳", u"杰", u"涛", u"明", u"超" };
const char *const Subjects[]
        = { "Mathematics", "Chinese",   "English", "Physics", "Chemistry", "Biology",
            "History",     "Geography", "Music",   "Art",     "Sports",    "Computing" };

// Takes the array by reference, so a plain pointer, whose length is unknown, does not compile. The
// int result suits pick(), and tables can grow without a count to keep in step.
template<typename T, size_t N>
constexpr int countOf(const T (&)[N])
{
    return int(N);
}

// Holds what the steps of one run share: the random sequence, the next free uid, and the users
// made so far. run() is meant to be called once per object, since a second call would append to
// the users of the first.
class Generator
{
public:
    // Fewer than 50 contacts, zero and negative numbers included, count as 50, so the shares taken
    // in run() start from a sensible size.
    Generator(int contacts, quint32 seed)
        : m_contacts(std::max(contacts, 50))
        , m_random(seed)
    { }

    QJsonObject run();

private:
    // Gives 0 to n - 1; n must be above zero, as it is the divisor. Plain modulo is used on the
    // engine's output, whose sequence the C++ standard fixes, while the standard distributions may
    // differ between libraries.
    int pick(int n) { return int(m_random() % quint32(n)); }
    bool chance(int percent) { return pick(100) < percent; }
    QString personName();
    // Derived from the uid without a random draw, so the same person shows the same number in the
    // user list and in every chart: uid 10002 gives 86-13000010002.
    QString telephone(quint64 uid) const
    {
        return QStringLiteral("86-13%1").arg(uid % 1000000000ULL, 9, 10, QLatin1Char('0'));
    }
    quint64 newUser(const QString &name, bool withDisplayName = true);
    QJsonArray departments(quint64 &nextDept, std::vector<quint64> &staff, int count, int depth,
                           int perDepartment);
    QJsonObject school(quint64 id, const QString &name, std::vector<quint64> &staff, int staffCount,
                       quint64 &nextDept);

    int m_contacts;
    std::mt19937 m_random;
    // Starts just after the current user, so no generated person can share that uid.
    quint64 m_nextUid = SchoolGenerator::currentUid() + 1;
    QJsonArray m_users;
    // Nicknames by uid, for people made by newUser. The current user is not in it, which is why
    // run() writes that name out itself.
    QHash<quint64, QString> m_names;
};

// About 15 in 100 names are Chinese characters without a space, the rest a Latin surname and given
// name. The number of draws differs from name to name, so changing a percentage or a table's
// length also shifts later people.
QString Generator::personName()
{
    if (chance(15)) {
        QString name = QString::fromUtf16(HanSurnames[pick(countOf(HanSurnames))]);
        name += QString::fromUtf16(HanGiven[pick(countOf(HanGiven))]);
        if (chance(60))
            name += QString::fromUtf16(HanGiven[pick(countOf(HanGiven))]);
        return name;
    }
    QString given = QString::fromLatin1(Syllables[pick(countOf(Syllables))]);
    if (chance(60))
        given += QString::fromLatin1(Syllables[pick(countOf(Syllables))]);
    // Raised after the syllables are joined, so just the first letter is a capital: wei and fang
    // become Weifang.
    given[0] = given[0].toUpper();
    return QString::fromLatin1(Surnames[pick(countOf(Surnames))]) + QLatin1Char(' ') + given;
}

// Returns the uid by which callers refer to the person. Without a display name the record leaves
// the key out instead of storing an empty text; about one user in 100 is marked cancelled.
quint64 Generator::newUser(const QString &name, bool withDisplayName)
{
    const quint64 uid = m_nextUid++;
    // JSON numbers are doubles, which hold whole numbers exactly up to 2^53; the ids made here
    // stay far below that.
    QJsonObject user { { QStringLiteral("uid"), double(uid) },
                       { QStringLiteral("nickname"), name },
                       { QStringLiteral("telephone"), telephone(uid) } };
    if (withDisplayName)
        user.insert(QStringLiteral("displayName"), name);
    if (chance(1))
        user.insert(QStringLiteral("cancelled"), true);
    m_users.append(user);
    m_names.insert(uid, name);
    return uid;
}

// Makes count departments side by side and adds every new employee's uid to staff. It calls itself
// once per top-level department for that department's groups; at depth 1 it stops, so the tree has
// two levels.
QJsonArray Generator::departments(quint64 &nextDept, std::vector<quint64> &staff, int count,
                                  int depth, int perDepartment)
{
    QJsonArray list;
    for (int d = 0; d < count; ++d) {
        // Taken before the groups are made, so a parent's id comes before theirs: the first
        // department gets 60001, its groups 60002 and 60003, and the next department 60004.
        const quint64 id = nextDept++;
        QJsonArray employees;
        for (int e = 0; e < perDepartment; ++e) {
            const quint64 uid = newUser(personName());
            staff.push_back(uid);
            // A few staff have no name in the chart and show their telephone.
            employees.append(QJsonObject {
                    { QStringLiteral("uid"), double(uid) },
                    { QStringLiteral("name"), chance(2) ? QString() : m_names.value(uid) },
                    { QStringLiteral("telephone"), telephone(uid) } });
        }
        // The subject follows the position in the list and starts over after the twelfth. Groups
        // count from their own list, so each department holds Mathematics Group 1 and Chinese
        // Group 2.
        QJsonObject department { { QStringLiteral("id"), double(id) },
                                 { QStringLiteral("name"),
                                   QStringLiteral("%1 %2")
                                           .arg(QLatin1String(Subjects[d % countOf(Subjects)]))
                                           .arg(depth == 0
                                                        ? QStringLiteral("Department")
                                                        : QStringLiteral("Group %1").arg(d + 1)) },
                                 { QStringLiteral("sort"), d + 1 },
                                 { QStringLiteral("employees"), employees } };
        // Halving 20 gives each of the two groups 10 employees, so a top-level department adds 40
        // people altogether.
        if (depth == 0)
            department.insert(QStringLiteral("departments"),
                              departments(nextDept, staff, 2, depth + 1, perDepartment / 2));
        list.append(department);
    }
    return list;
}

// Used for schools and for the organisation alike. staffCount is a target, not an exact size: the
// result is 3 direct employees plus 40 for each top-level department.
QJsonObject Generator::school(quint64 id, const QString &name, std::vector<quint64> &staff,
                              int staffCount, quint64 &nextDept)
{
    // A department holds its own staff and two groups of half as many.
    const int perDepartment = 20;
    // Rounds down but keeps at least one department: a staffCount of 100 gives 2 departments and
    // 83 people, and anything below 80 gives 1 department and 43 people.
    const int topLevel = std::max(1, staffCount / (perDepartment * 2));
    QJsonArray direct;
    // These three are made before the departments, so they are the first entries of staff, and
    // staff is never empty after this call.
    for (int i = 0; i < 3; ++i) {
        const quint64 uid = newUser(personName());
        staff.push_back(uid);
        direct.append(QJsonObject { { QStringLiteral("uid"), double(uid) },
                                    { QStringLiteral("name"), m_names.value(uid) },
                                    { QStringLiteral("telephone"), telephone(uid) } });
    }
    return QJsonObject { { QStringLiteral("id"), double(id) },
                         { QStringLiteral("name"), name },
                         { QStringLiteral("employees"), direct },
                         { QStringLiteral("departments"),
                           departments(nextDept, staff, topLevel, 0, perDepartment) } };
}

// With 1000 contacts this makes 83 staff, 43 people in the second school, 495 students in 11
// classes, 180 friends who are not staff, and 43 people in the organisation: 844 new users besides
// the current one. Later steps read staff, so the main school has to come first.
QJsonObject Generator::run()
{
    const quint64 me = SchoolGenerator::currentUid();
    const quint64 mainSchool = 50001;
    const quint64 secondSchool = 50002;
    m_users.append(QJsonObject { { QStringLiteral("uid"), double(me) },
                                 { QStringLiteral("nickname"), QStringLiteral("Li Wei") },
                                 { QStringLiteral("displayName"), QStringLiteral("Li Wei") },
                                 { QStringLiteral("telephone"), telephone(me) } });

    // Staff: a tenth of the contacts, the user among them.
    quint64 nextDept = 60001;
    // The current user is left out of this list, so a random pick of a teacher or group member
    // cannot add that user a second time.
    std::vector<quint64> staff;
    QJsonObject main = school(mainSchool, QStringLiteral("Green Hill School"), staff,
                              m_contacts / 10, nextDept);
    // toArray() gives a copy, so the changed array has to be inserted again below. The second
    // school and the organisation are extended in the same way.
    QJsonArray mainDirect = main.value(QStringLiteral("employees")).toArray();
    mainDirect.append(QJsonObject { { QStringLiteral("uid"), double(me) },
                                    { QStringLiteral("name"), QStringLiteral("Li Wei") },
                                    { QStringLiteral("telephone"), telephone(me) } });
    main.insert(QStringLiteral("employees"), mainDirect);

    // A second, small school where some of the same staff also teach.
    std::vector<quint64> secondStaff;
    // nextDept goes on from the main school, which keeps department ids distinct across all
    // charts. The new people go to secondStaff and so are not drawn as teachers, friends or group
    // members.
    QJsonObject second = school(secondSchool, QStringLiteral("Riverside Primary School"),
                                secondStaff, std::max(20, m_contacts / 100), nextDept);
    QJsonArray shared;
    for (size_t i = 0; i < staff.size() && i < 10; ++i) {
        // Spreads the ten picks evenly over the list instead of taking its start: 83 staff give
        // indexes 0, 8, 16, 24, 33 and so on up to 74. With at least 43 staff the ten are all
        // different.
        const quint64 uid = staff[i * staff.size() / 10];
        shared.append(QJsonObject { { QStringLiteral("uid"), double(uid) },
                                    { QStringLiteral("name"), m_names.value(uid) },
                                    { QStringLiteral("telephone"), telephone(uid) } });
    }
    QJsonArray secondDirect = second.value(QStringLiteral("employees")).toArray();
    for (const QJsonValue &value : shared)
        secondDirect.append(value);
    second.insert(QStringLiteral("employees"), secondDirect);

    QJsonArray clusters;
    QJsonArray sessions;
    // Goes down with every session added, through all the loops below, so no two sessions share a
    // time and those added earlier are the more recent.
    quint32 clock = 1700000000;

    // Classes of about 45 students; the user owns or teaches most of them,
    // which gives each a class group under the school.
    const int classSize = 45;
    // Students and one more per class take about 55 in 100 of the contacts: 1000 gives 550, and
    // 550 / 46 is 11 classes. Multiplying before dividing keeps the share from rounding to zero.
    const int classCount = std::max(2, m_contacts * 55 / 100 / (classSize + 1));
    for (int c = 0; c < classCount; ++c) {
        const quint64 classId = 30001 + quint64(c);
        QJsonArray members;
        // Deals out the user's part by position, not by chance, so even a small set has the same
        // mix: of every ten classes the user owns the first four, has identity 4 in the next five
        // and identity 0 in the last.
        const int role = c % 10;
        const bool owner = role < 4;
        members.append(QJsonObject {
                { QStringLiteral("uid"), double(me) },
                { QStringLiteral("nickname"), QStringLiteral("Li Wei") },
                { QStringLiteral("lessonIdentity"), owner ? 3 : (role < 9 ? 4 : 0) } });
        for (int t = 0; t < 2 && !staff.empty(); ++t) {
            const quint64 teacher = staff[size_t(pick(int(staff.size())))];
            members.append(QJsonObject { { QStringLiteral("uid"), double(teacher) },
                                         { QStringLiteral("nickname"), m_names.value(teacher) },
                                         { QStringLiteral("lessonIdentity"), 3 } });
        }
        for (int s = 0; s < classSize; ++s) {
            const quint64 student = newUser(personName(), chance(50));
            // About one member in ten has an empty nickname here although the user record has one,
            // so a list of members also meets that case.
            QJsonObject member { { QStringLiteral("uid"), double(student) },
                                 { QStringLiteral("nickname"),
                                   chance(90) ? m_names.value(student) : QString() },
                                 { QStringLiteral("lessonIdentity"), 1 } };
            if (chance(1))
                member.insert(QStringLiteral("valid"), false);
            members.append(member);
        }
        // Eight classes make a grade: c = 10 becomes Grade 2 Class 3. Class ids start at 30001,
        // group ids at 700001 and single chats above 900000000, which keeps them apart in the
        // usual sizes.
        QJsonObject cluster { { QStringLiteral("id"), double(classId) },
                              { QStringLiteral("type"), 0 },
                              { QStringLiteral("name"),
                                QStringLiteral("Grade %1 Class %2").arg(c / 8 + 1).arg(c % 8 + 1) },
                              { QStringLiteral("schoolId"), double(mainSchool) },
                              { QStringLiteral("courseType"), 7 },
                              { QStringLiteral("owner"), double(owner ? me : staff.front()) },
                              { QStringLiteral("members"), members } };
        if (chance(5))
            cluster.insert(QStringLiteral("alias"), QStringLiteral("My class %1").arg(c + 1));
        clusters.append(cluster);
        if (chance(30))
            sessions.append(QJsonObject { { QStringLiteral("id"), double(classId) },
                                          { QStringLiteral("type"), 0 },
                                          { QStringLiteral("msgTime"), double(clock -= 37) } });
    }

    // Friends: a fifth of the contacts, some of them staff.
    QJsonArray friends;
    const int friendCount = std::max(5, m_contacts / 5);
    for (int f = 0; f < friendCount; ++f) {
        // Every tenth friend is a colleague, taken in order from the start of staff: friends 0, 10
        // and 20 are staff 0, 1 and 2. No new user is made for them, so one uid stands in both the
        // chart and the friends.
        const quint64 uid = (f % 10 == 0 && !staff.empty()) ? staff[size_t(f / 10) % staff.size()]
                                                            : newUser(personName());
        // Each friend has a different uid, so adding a fixed base gives each single chat its own
        // id: uid 10002 gets 900010002.
        const quint64 chat = 900000000ULL + uid;
        QJsonObject entry { { QStringLiteral("cluster"), double(chat) },
                            { QStringLiteral("uid"), double(uid) } };
        if (chance(5))
            entry.insert(QStringLiteral("alias"), personName());
        friends.append(entry);
        if (chance(15))
            sessions.append(QJsonObject { { QStringLiteral("id"), double(chat) },
                                          { QStringLiteral("type"), 1 },
                                          { QStringLiteral("msgTime"), double(clock -= 11) } });
    }

    // Group chats, some nobody named.
    const int groupCount = std::max(2, m_contacts * 3 / 100);
    for (int g = 0; g < groupCount; ++g) {
        const quint64 groupId = 700001 + quint64(g);
        // Members are bare uids here, unlike the objects used for classes, so both accepted forms
        // occur in the data.
        QJsonArray members { double(me) };
        for (int m = 0; m < 4; ++m)
            members.append(double(staff[size_t(pick(int(staff.size())))]));
        clusters.append(QJsonObject {
                { QStringLiteral("id"), double(groupId) },
                { QStringLiteral("type"), 2 },
                { QStringLiteral("name"),
                  chance(10) ? QString()
                             : QStringLiteral("%1 group %2").arg(personName()).arg(g + 1) },
                { QStringLiteral("members"), members } });
        if (chance(20))
            sessions.append(QJsonObject { { QStringLiteral("id"), double(groupId) },
                                          { QStringLiteral("type"), 2 },
                                          { QStringLiteral("msgTime"), double(clock -= 5) } });
    }
    // Added without a draw, so every set holds exactly one session of type 97, the oldest of all.
    sessions.append(QJsonObject { { QStringLiteral("id"), 1.0 },
                                  { QStringLiteral("type"), 97 },
                                  { QStringLiteral("msgTime"), double(clock -= 3) } });

    // Courses with lessons, and single-lesson courses.
    QJsonArray courses;
    const int courseCount = std::max(2, m_contacts / 100);
    for (int k = 0; k < courseCount; ++k) {
        const quint64 courseId = 800001 + quint64(k);
        // Courses 4, 9, 14 and so on, which is one in five; the minimum of two courses has none.
        const bool single = k % 5 == 4;
        QJsonArray lessons;
        for (int l = 0; l < 3; ++l) {
            // The factor of ten leaves room for the lesson's index, so ids do not meet between
            // courses: course 800001 has lessons 8000010 to 8000012. The first lesson gets state
            // 1, the others state 2.
            lessons.append(QJsonObject {
                    { QStringLiteral("lessonId"), double(courseId * 10 + quint64(l)) },
                    { QStringLiteral("state"), l == 0 ? 1 : 2 },
                    { QStringLiteral("status"), 0 } });
        }
        courses.append(QJsonObject { { QStringLiteral("schoolId"), double(mainSchool) },
                                     { QStringLiteral("courseId"), double(courseId) },
                                     { QStringLiteral("name"),
                                       QStringLiteral("%1 course %2")
                                               .arg(QLatin1String(Subjects[k % countOf(Subjects)]))
                                               .arg(k + 1) },
                                     { QStringLiteral("courseType"), single ? 3 : 0 },
                                     { QStringLiteral("lessonCourse"), single },
                                     { QStringLiteral("snapshotLessons"), lessons },
                                     { QStringLiteral("lessons"), lessons } });
    }

    // A small organisation the user belongs to.
    std::vector<quint64> orgStaff;
    // The target stays below 80 until there are 16000 contacts, so up to then the organisation has
    // 43 new people and the user.
    QJsonObject organisation = school(40001, QStringLiteral("District Education Office"), orgStaff,
                                      std::max(10, m_contacts / 200), nextDept);
    QJsonArray orgDirect = organisation.value(QStringLiteral("employees")).toArray();
    orgDirect.append(QJsonObject { { QStringLiteral("uid"), double(me) },
                                   { QStringLiteral("name"), QStringLiteral("Li Wei") } });
    organisation.insert(QStringLiteral("employees"), orgDirect);

    // Put together last because m_users keeps growing until the organisation is made; the object
    // takes the array as it stands at this point.
    return QJsonObject {
        { QStringLiteral("currentUser"),
          QJsonObject { { QStringLiteral("uid"), double(me) },
                        { QStringLiteral("nickname"), QStringLiteral("Li Wei") } } },
        { QStringLiteral("users"), m_users },
        { QStringLiteral("friends"), friends },
        { QStringLiteral("clusters"), clusters },
        { QStringLiteral("sessions"), sessions },
        { QStringLiteral("schoolChart"),
          QJsonObject { { QStringLiteral("synced"), true },
                        { QStringLiteral("schools"), QJsonArray { main, second } } } },
        { QStringLiteral("orgChart"),
          QJsonObject { { QStringLiteral("organisations"), QJsonArray { organisation } } } },
        { QStringLiteral("courses"), courses },
        { QStringLiteral("schools"),
          QJsonArray {
                  QJsonObject { { QStringLiteral("schoolId"), double(mainSchool) },
                                { QStringLiteral("name"), QStringLiteral("Green Hill School") },
                                { QStringLiteral("serviceType"), 1 } } } },
        { QStringLiteral("unreadNotices"), 3 },
    };
}

} // namespace

// A fresh Generator for each call restarts the uids and the random sequence, so calls do not
// affect one another.
QJsonObject SchoolGenerator::generate(int contacts, quint32 seed)
{
    return Generator(contacts, seed).run();
}
