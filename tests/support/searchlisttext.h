#pragma once

#include <QModelIndex>
#include <QString>

class QAbstractItemModel;

// The rows of a search list model as one line: a node row by its tree
// label ("friend#201:Ann", see searchtreetext.h), a "More" row by its kind
// ("FriendMore", "CourseMore", "EmployeeMore#<school>"). A node row that
// also answers a "More" kind shows it after "!", which no row should.
namespace SearchListText {

QString dump(const QAbstractItemModel *model);
// The first row whose entry in dump is text; invalid when none is.
QModelIndex find(const QAbstractItemModel *model, const QString &text);

} // namespace SearchListText
