#pragma once

#include "clusterid.h"
#include "session.h"

#include <QByteArray>
#include <QModelIndex>
#include <QString>

#include <vector>

class QAbstractItemModel;
class ContactsTreeModel;

// Contacts trees as one-line strings, for short test cases:
//
//   [new recent[chat:Ann] groups[cluster:"Class 1"*] friends[friend:Ann!] public[pubA pubB pubC]]
//
// Each row is a tag for its kind, then ":" and its name when it has one
// (quoted when it holds blanks or brackets), then, with WithValues, its
// value as "#id.type", then marks: "*" checked, "!" force-disabled, "~"
// disabled otherwise; with WithStates also "%" partly checked, "^" a
// repeat of a contact checked elsewhere, "@" counted as a latest chat. Its children follow in
// brackets. Tags: groups friends public org odept users new school dept class recent | friend
// cluster oemp staff member user lesson pubA pubC pubB chat.
namespace ContactsTreeText {

enum DumpOption {
    Plain = 0,
    // Each row also shows its value as "#id.type".
    WithValues = 1,
    // Each row also shows its partly checked, repeat and latest-chat marks.
    WithStates = 2,
};

// The rows under parent of any model with the contacts tree's roles (the
// tree itself or a proxy over it).
QString dump(const QAbstractItemModel *model, const QModelIndex &parent = QModelIndex(),
             int options = Plain);
// The rows under one of the tree's fixed group rows (MyGroupsZoom...),
// "(none)" when the tree lacks that row.
QString dumpGroup(const ContactsTreeModel *model, int type, int options = Plain);

// Replaces every row of the shared tree by the rows of text, written as
// dump writes them; "#id.type" gives a row its value (groups default to
// their own kind with type 100, other rows to increasing ids with the type
// their kind carries). Announced as one model reset; attach proxies and
// testers afterwards, or let them see that reset.
void fill(ContactsTreeModel *model, const QString &text);

QString tagOf(int type);
int typeOfTag(const QString &tag);

// "401.0 302.1": ids with their ClusterType, separated by blanks.
std::vector<OrvEngine::ClusterID> clusterIds(const QString &text);
// "201 202": user ids.
std::vector<quint64> uids(const QString &text);
// "302.1@50 401.0@40": chats with the time of their last message.
OrvEngine::Sessions sessions(const QString &text);
// A row of the tree or of a proxy by the tags and names along its path,
// "school:North/dept:Maths/staff:Dan" (a group row without a name is its
// tag alone); invalid when there is none.
QModelIndex find(const QAbstractItemModel *model, const QString &path);

} // namespace ContactsTreeText

// Engines and the shared model for contacts tests.
namespace ContactsFixture {

// Replaces what every engine holds by a data set in DataSetLoader's JSON.
// Fails the current test when the text is not a JSON object.
void load(const QByteArray &json);
// Adds a data set in the same JSON to what the engines hold (records with
// known ids replaced), announcing nothing.
void add(const QByteArray &json);
// The shared model made anew (the previous one deleted), after its first
// build when build is true.
ContactsTreeModel *freshModel(bool build = true);
// Deletes the shared model and empties the engines.
void reset();

// A row appended under parent, and the last row under its parent taken out,
// announced as rows inserted or removed, as a live update of the tree
// announces them to the proxies and views over it.
QModelIndex appendRow(ContactsTreeModel *model, const QModelIndex &parent, int type,
                      const OrvEngine::ClusterID &value, const QString &name);
void removeLastRow(ContactsTreeModel *model, const QModelIndex &parent);

} // namespace ContactsFixture
