#include "textoverride.h"

#include <QCoreApplication>

TextOverride::TextOverride(const QHash<QString, QString> &texts)
    : m_texts(texts)
{
    // The translator installed last is asked first.
    QCoreApplication::installTranslator(this);
}

TextOverride::~TextOverride()
{
    QCoreApplication::removeTranslator(this);
}

QString TextOverride::translate(const char *context, const char *sourceText,
                                const char *disambiguation, int n) const
{
    Q_UNUSED(context)
    Q_UNUSED(disambiguation)
    Q_UNUSED(n)
    // An empty result lets the next translator answer.
    return m_texts.value(QString::fromUtf8(sourceText));
}
