/*
 * Keeps schools with their departments and employees in memory and answers lookups by id.
 * m_schools holds the content and m_order the order of adding, and both must name the same
 * schools. A school has to be added before its departments and employees, which are otherwise
 * dropped silently. Lookups with an unknown id give an empty list or a null pointer.
 */
#include "chartmanager.h"

#include <algorithm>

ChartRecord::DepartmentInfos ChartManager::getDepartmentInfos(quint64 schoolId,
                                                              quint64 parentId) const
{
    const auto it = m_schools.constFind(schoolId);
    return it == m_schools.constEnd() ? ChartRecord::DepartmentInfos()
                                      : it->departments.value(parentId);
}

ChartRecord::EmployeeInfos ChartManager::getEmployeeInfos(quint64 schoolId,
                                                          quint64 departmentId) const
{
    const auto it = m_schools.constFind(schoolId);
    return it == m_schools.constEnd() ? ChartRecord::EmployeeInfos()
                                      : it->employees.value(departmentId);
}

ChartRecord::EmployeeInfoPtr ChartManager::findEmployeeInfo(quint64 uid, quint64 schoolId) const
{
    const auto it = m_schools.constFind(schoolId);
    return it == m_schools.constEnd() ? ChartRecord::EmployeeInfoPtr() : it->byUid.value(uid);
}

ChartRecord::SchoolInfoPtr ChartManager::findSchoolInfo(quint64 schoolId) const
{
    const auto it = m_schools.constFind(schoolId);
    return it == m_schools.constEnd() ? ChartRecord::SchoolInfoPtr() : it->info;
}

void ChartManager::addSchool(const ChartRecord::SchoolInfoPtr &school)
{
    if (!school)
        return;
    auto it = m_schools.find(school->id);
    // The values are copied into the stored object, so m_order and pointers handed out earlier
    // show the new name too.
    if (it != m_schools.end()) {
        *it->info = *school;
        return;
    }
    // The map and the order list share this one object. Its id must not change afterwards, because
    // removeSchool() finds the list entry by it.
    m_schools.insert(school->id, School { school, {}, {}, {} });
    m_order.push_back(school);
}

void ChartManager::removeSchool(quint64 schoolId)
{
    // remove() returns 0 for an unknown school, and then m_order has no entry to erase either.
    if (!m_schools.remove(schoolId))
        return;
    m_order.erase(std::remove_if(m_order.begin(), m_order.end(),
                                 [schoolId](const ChartRecord::SchoolInfoPtr &school) {
                                     return school->id == schoolId;
                                 }),
                  m_order.end());
}

// parentId isn't checked against known departments, so children may be added before their parent.
// Adding the same department twice lists it twice.
void ChartManager::addDepartment(quint64 schoolId, quint64 parentId,
                                 const ChartRecord::DepartmentInfoPtr &department)
{
    auto it = m_schools.find(schoolId);
    if (it != m_schools.end() && department)
        it->departments[parentId].push_back(department);
}

void ChartManager::addEmployee(quint64 schoolId, quint64 departmentId,
                               const ChartRecord::EmployeeInfoPtr &employee)
{
    auto it = m_schools.find(schoolId);
    if (it == m_schools.end() || !employee)
        return;
    it->employees[departmentId].push_back(employee);
    // An employee may be listed in several departments, but byUid keeps the first record. If uid 5
    // is added to departments 10 and 20, findEmployeeInfo() returns the one from 10.
    if (!it->byUid.contains(employee->uid))
        it->byUid.insert(employee->uid, employee);
}

void ChartManager::clear()
{
    m_order.clear();
    m_schools.clear();
}
