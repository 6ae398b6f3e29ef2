#pragma once

#include "contacts/orvsearchdatabase.h"

#include "orvsearchinfodata.h"

#include <QString>
#include <QVector>

// Search records and result trees as one-line strings:
//
//   [friends:Friends[friend#201:Ann{cid=301 user=Ann name@0,2;}] network[netFriend]]
//
// A node is its kind's tag, then "#" and its key (an id, or "uid/class"
// for a member found inside a class), then ":" and its display name
// (quoted when it holds blanks or brackets), then, in braces, the record's
// other fields: "cid=" "sid=" "uid=" for the ids, "user=" "alias=" "tel="
// "email=" "course=" "calias=" "depts=" (joined by ";") for the texts, and
// one word per matched field, with "@" and its match positions when it has
// any: name tel alias mname malias cid course staff email calias. Its
// children follow in brackets.
//
// Tags: root friends classes school assistants friend cluster staff
// assistant network netFriend netClass netOpen.
namespace SearchTreeText {

using Record = OrvEngine::OrvSearchInfoData;
using Node = OrvSearchNode<Record>;

enum DumpOption {
    Plain = 0,
    // Each node also shows its record's fields in braces.
    WithFields = 1,
};

// The children of node, in brackets.
QString dump(const Node *node, int options = Plain);
// One record, as a node of dump with WithFields and no children.
QString describe(const Record &record);
// One record as a node of a plain dump: its tag, key and display name.
QString label(const Record &record);
// Records written as nodes without children, separated by blanks.
QVector<Record> records(const QString &text);
Record record(const QString &text);
// A new root (an empty record) holding the nodes of text ("[...]").
Node *fill(const QString &text);

} // namespace SearchTreeText

// The search engine between tests.
namespace SearchFixture {

// Drops scripts and recorded calls, restores the page size and empties the
// engines.
void reset();

} // namespace SearchFixture
