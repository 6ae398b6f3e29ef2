/*
 * Turns lesson data and plain values into strings for display. escapeHtml is the base of
 * literalTooltip, which setElidedTooltip uses for texts that were cut. The two lesson functions
 * stand apart: they read the interface language, the time zone and the contacts engine anew at
 * each call.
 */
#include "classjoin/classjointext_p.h"

#include "classjoin/classjoinlogging_p.h"
#include "hub/textbyid.h"

#include "contactsengine.h"
#include "orvsettings.h"

#include <QDateTime>
#include <QFontMetrics>
#include <QLocale>
#include <QTimeZone>
#include <QWidget>

namespace ClassJoinText {

QString escapeHtml(const QString &text)
{
    QString escaped = text;
    // The ampersand goes first: replaced later, it would also hit the entities added here and turn
    // &lt; into &amp;lt;.
    escaped.replace(QLatin1Char('&'), QLatin1String("&amp;"));
    escaped.replace(QLatin1Char('<'), QLatin1String("&lt;"));
    escaped.replace(QLatin1Char('>'), QLatin1String("&gt;"));
    escaped.replace(QLatin1Char(' '), QLatin1String("&nbsp;"));
    escaped.replace(QLatin1Char('"'), QLatin1String("&quot;"));
    return escaped;
}

QString elided(const QFont &font, int pixelSize, const QString &text, int width)
{
    QFont sized = font;
    sized.setPixelSize(pixelSize);
    return QFontMetrics(sized).elidedText(text, Qt::ElideRight, width);
}

QString literalTooltip(const QString &text)
{
    return QStringLiteral("<qt>%1</qt>").arg(escapeHtml(text));
}

void setElidedTooltip(QWidget *label, const QString &shown, const QString &full)
{
    label->setToolTip(shown != full ? literalTooltip(full) : QString());
}

QString lessonTimeText(qint64 startTime)
{
    const QDateTime start = QDateTime::fromSecsSinceEpoch(startTime, Qt::LocalTime);
    const QLocale chinese(QLocale::Chinese, QLocale::China);
    // Both conditions must hold: a Chinese interface in Berlin, or an English one in Shanghai,
    // gets the month-first form.
    const bool beijing = OrvSettings::instance()->getUiLocaleLang()
                    == QLocale(QLocale::Chinese, QLocale::AnyCountry)
            && QTimeZone::systemTimeZone().country() == QLocale::China;
    if (beijing) {
        return chinese.toString(start, QStringLiteral("yyyy/MM/dd hh:mm"))
                + QStringLiteral(" (%1)").arg(textById("ID_clustersecret_BeijingTime"));
    }
    return chinese.toString(start, QStringLiteral("MM/dd/yyyy hh:mm"))
            + QStringLiteral(" (%1)").arg(QDateTime::currentDateTime().timeZone().displayName(
                    QTimeZone::StandardTime, QTimeZone::OffsetName, QLocale()));
}

QString lessonTeacherName(const OrvEngine::LessonInfo &lesson)
{
    // Uid 0 is never looked up; the lesson's own name stands.
    if (lesson.teacherUid == 0)
        return lesson.teacherName;
    // A user the engine does not know is logged, and the lesson's name is the fallback.
    if (const auto user = OrvEngine::ContactsEngine::instance()->userInfoByUid(lesson.teacherUid))
        return user->displayName();
    qCInfo(lcClassJoin) << "can not find user info:" << lesson.teacherUid;
    return lesson.teacherName;
}

} // namespace ClassJoinText
