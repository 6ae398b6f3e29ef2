#pragma once

#include <QColor>
#include <QList>
#include <QRectF>
#include <QString>

// One object on a board as the board reports it: what kind it is, where it
// lies in logical units, and what it carries.
struct BoardObject
{
    enum Kind {
        Stroke, // a free line or marker line
        Shape, // line, arrow, rectangle or ellipse
        Text,
        Picture,
    };
    Kind kind = Stroke;
    QRectF bounds;
    QColor color; // the line or text colour; invalid for pictures
    QString text; // the text of a text object
    bool selected = false;
};

using BoardObjects = QList<BoardObject>;
