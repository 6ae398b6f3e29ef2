#pragma once

#include "chartrecords.h"

#include <QHash>
#include <QObject>

// What the school chart and the organisation chart share: schools (or
// organisations) in the order they were added, each with its tree of
// departments and the employees of every department, department 0 being
// the school itself. An in-memory store here, filled through the add...
// operations.
class ChartManager : public QObject
{
    Q_OBJECT
public:
    // The departments directly under parentId (0 for the top).
    ChartRecord::DepartmentInfos getDepartmentInfos(quint64 schoolId, quint64 parentId) const;
    // The employees listed in one department (0 for those directly under
    // the school).
    ChartRecord::EmployeeInfos getEmployeeInfos(quint64 schoolId, quint64 departmentId) const;
    // Non-null for employees of that school, with their picture.
    ChartRecord::EmployeeInfoPtr findEmployeeInfo(quint64 uid, quint64 schoolId) const;
    ChartRecord::SchoolInfoPtr findSchoolInfo(quint64 schoolId) const;

    // Adding a known school renames it and keeps its place and content.
    void addSchool(const ChartRecord::SchoolInfoPtr &school);
    void removeSchool(quint64 schoolId);
    void addDepartment(quint64 schoolId, quint64 parentId,
                       const ChartRecord::DepartmentInfoPtr &department);
    void addEmployee(quint64 schoolId, quint64 departmentId,
                     const ChartRecord::EmployeeInfoPtr &employee);
    virtual void clear();

protected:
    ChartManager() = default;
    ChartRecord::SchoolInfos schools() const { return m_order; }

private:
    struct School
    {
        ChartRecord::SchoolInfoPtr info;
        QHash<quint64, ChartRecord::DepartmentInfos> departments;
        QHash<quint64, ChartRecord::EmployeeInfos> employees;
        QHash<quint64, ChartRecord::EmployeeInfoPtr> byUid;
    };

    ChartRecord::SchoolInfos m_order;
    QHash<quint64, School> m_schools;
};
