/*
 * Sets up a list view with no frame, at most one selected row and no editing in place.
 */
#include "orvlistview.h"

OrvListView::OrvListView(QWidget *parent)
    : QListView(parent)
{
    setFrameShape(QFrame::NoFrame);
    setSelectionMode(QAbstractItemView::SingleSelection);
    setEditTriggers(QAbstractItemView::NoEditTriggers);
}

OrvListView::~OrvListView() = default;
