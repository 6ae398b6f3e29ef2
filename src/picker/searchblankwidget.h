#pragma once

#include "orvcommon_export.h"

#include <QString>
#include <QWidget>

// The banner that tells the user a search found nothing: one centred,
// word-wrapped grey text.
class ORVCOMMON_EXPORT SearchBlankWidget : public QWidget
{
    Q_OBJECT
public:
    // The only way to make one; parent owns it.
    static SearchBlankWidget *createInstance(QWidget *parent);
    ~SearchBlankWidget() override;

    void showWidget(const QString &text);
    // Keeps the text.
    void hideWidget();
    QString text() const { return m_text; }

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    explicit SearchBlankWidget(QWidget *parent = nullptr);
    void setText(const QString &text);

    QString m_text;
};
