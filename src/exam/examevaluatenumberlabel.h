#pragma once

#include "orvcommon_export.h"

#include <QLabel>

// The small grey count badge beside an evaluation entry. It shows
// "0" at start, "99" for 99 and "99+" for 100 and more; clicks go
// through to the widget below.
class ORVCOMMON_EXPORT ExamEvaluateNumberLabel : public QLabel
{
    Q_OBJECT
public:
    explicit ExamEvaluateNumberLabel(QWidget *parent = nullptr);

    void setNumber(int number);
    int number() const { return m_number; }

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    int m_number = 0;
};
