#pragma once

#include "painttest.h"

#include <QImage>
#include <QModelIndex>
#include <QStyle>

class ContactsSearchDelegate;
class ContactsSearchModel;

// Search rows of every kind for the delegate tests: records are scripted
// for one text and the model is searched for it, so each row is a node of
// a real result tree.
namespace SearchRowFixture {

// Ground the rows are painted on, so what the delegate leaves unpainted
// shows.
extern const QColor Unpainted;

// Scripts records (a SearchTreeText list, each going to the engine
// operation of its kind: friends, class search, staff, assistants) for
// text, loads a school chart whose school 2 has the staff 301 and 303,
// and searches model for text, with every group expanded unless told.
void search(ContactsSearchModel &model, const QString &records,
            const QString &text = QStringLiteral("q"), bool expanded = true);

// The fonts of the two text styles, as the delegate makes them.
QFont primaryFont();
QFont secondaryFont();

// The row painted on a fresh image of its size hint's height (or height).
QImage render(const ContactsSearchDelegate &delegate, const QModelIndex &index,
              QStyle::State state = QStyle::State_Enabled, int width = 400, int height = -1);

} // namespace SearchRowFixture
