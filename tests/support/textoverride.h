#pragma once

#include <QHash>
#include <QString>
#include <QTranslator>

// While it lives, the text ids given translate to the texts given instead
// of the catalogues' texts; other ids are left to the catalogues.
class TextOverride : public QTranslator
{
public:
    explicit TextOverride(const QHash<QString, QString> &texts);
    ~TextOverride() override;

    bool isEmpty() const override { return false; }
    QString translate(const char *context, const char *sourceText, const char *disambiguation,
                      int n) const override;

private:
    QHash<QString, QString> m_texts;
};
