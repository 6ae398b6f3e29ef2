#pragma once

#include <QPixmap>
#include <QString>
#include <QtGlobal>

#include <memory>
#include <vector>

// Records of the school and organisation charts. Both charts share one
// shape; each names them in its own namespace.
namespace ChartRecord {

// A school or an organisation.
struct SchoolInfo
{
    quint64 id = 0;
    QString name;
};

struct DepartmentInfo
{
    quint64 id = 0;
    QString name;
    // Smaller first; the chart's own order of departments.
    int sortNum = 0;
};

struct EmployeeInfo
{
    quint64 uid = 0;
    QString name;
    QString telephone;
    QPixmap avatar;
};

using SchoolInfoPtr = std::shared_ptr<SchoolInfo>;
using DepartmentInfoPtr = std::shared_ptr<DepartmentInfo>;
using EmployeeInfoPtr = std::shared_ptr<EmployeeInfo>;
using SchoolInfos = std::vector<SchoolInfoPtr>;
using DepartmentInfos = std::vector<DepartmentInfoPtr>;
using EmployeeInfos = std::vector<EmployeeInfoPtr>;

} // namespace ChartRecord

namespace SchoolChart {
using namespace ChartRecord;
} // namespace SchoolChart

namespace Org {
using namespace ChartRecord;
} // namespace Org
