#pragma once

class QGraphicsDropShadowEffect;
class QWidget;

// The drop shadow both invitation cards float on, set on card.
QGraphicsDropShadowEffect *applyCardShadow(QWidget *card);
