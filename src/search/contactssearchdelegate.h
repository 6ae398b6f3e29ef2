#pragma once

#include "orvcommon_export.h"

#include "contacts/orvsearchdatabase.h"

#include "orvsearchinfodata.h"

#include <QColor>
#include <QMap>
#include <QStyledItemDelegate>

class QTextOption;

// Paints the rows of the contacts search list (ContactsSearchModel) by
// kind, decides their heights, and turns presses into expanded groups and
// signals. The client sets it on the list view, feeds it the search text
// and the per-group counts, and connects to its signals. It reads the
// nodes of the rows and changes nothing but the model's expanded groups.
class ORVCOMMON_EXPORT ContactsSearchDelegate : public QStyledItemDelegate
{
    Q_OBJECT
public:
    using Node = OrvSearchNode<OrvEngine::OrvSearchInfoData>;

    explicit ContactsSearchDelegate(QObject *parent = nullptr);
    ~ContactsSearchDelegate() override;

    // Shown by the whole-network entries and sent with their signals. None
    // of the setters repaints.
    void setSearchString(const QString &text);
    void setFriendSearchResultCount(int count);
    void setCourseSearchResultCount(int count);
    void setEmployeeSearchResultCount(quint64 sid, int count);
    void setEmployeeSearchResultCount(const QMap<quint64, int> &counts);

    void paint(QPainter *painter, const QStyleOptionViewItem &option,
               const QModelIndex &index) const override;
    QSize sizeHint(const QStyleOptionViewItem &option, const QModelIndex &index) const override;
    bool editorEvent(QEvent *event, QAbstractItemModel *model, const QStyleOptionViewItem &option,
                     const QModelIndex &index) override;

    // Match text. Positions are match position strings: "a,b" items
    // joined by ";", counted in the value; the ones written here end in
    // ";" (a lone ";" for none).
    //
    // A telephone with its 4th to 7th shown characters as "*"; "<span>"
    // and "</span>" pass through uncounted.
    QString processTelphoneString(const QString &text) const;
    // Mask the value in place and move its positions off the stars.
    void processTelphoneString(QString &telephone, QString &positions) const;
    void processEmailString(QString &email, QString &positions) const;
    // The second line of a class row: the matched members joined, or the
    // class number, with positions appended to those given.
    void processClustNodeString(const Node *node, QString &text, QString &positions) const;

    // HTML helpers. setHighLight makes a highlighted span of plain text,
    // elided to width; drawStaticText draws HTML (callers escape plain text
    // themselves) on one line; processHtmlElidedText shortens the end of an
    // HTML text whose plain text does not fit rect.
    QString setHighLight(const QString &text, int width, int pixelSize) const;
    void processHtmlElidedText(QPainter *painter, const QRect &rect, QString &html,
                               const QString &plain) const;
    void drawStaticText(QPainter *painter, const QRect &rect, QString &text, QString) const;

    // What a press on a row with this node does; nothing for null.
    void processPressEvent(const Node *node);

Q_SIGNALS:
    void clickedSeachResultFriend(qulonglong uid);
    void clickedSeachResultCourse(qulonglong courseId);
    void clickedSeachResultEmployee(qulonglong sid, qulonglong uid);
    void clickedSeachResultAssistant(qulonglong courseId);
    void clickedSearchFriend(QString text);
    void clickedSearchClass(QString text);
    void clickedSearchOpenClass(QString text);
    void clickedMoreButton();

private:
    // Sets a line's text style on the painter for its lifetime: primary for
    // the first line of a row, secondary for the others.
    class PainterStyleGuard
    {
    public:
        PainterStyleGuard(QPainter *painter, bool primary);
        ~PainterStyleGuard();

    private:
        Q_DISABLE_COPY(PainterStyleGuard)
        QPainter *m_painter;
    };

    static const Node *nodeOf(const QModelIndex &index);
    QRect getRealRect(const QStyleOptionViewItem &option, const Node *node) const;
    void drawItemBackground(QPainter *painter, const QStyleOptionViewItem &option,
                            const Node *node) const;
    void paintNodeBorder(QPainter *painter, const QStyleOptionViewItem &option,
                         const Node *node) const;
    void drawSearchInfoBorder(QPainter *painter, const QRect &rect, const Node *node) const;
    void drawOtherNodeBorder(QPainter *painter, const QRect &rect, const Node *node) const;
    void drawWholeNetworkBorder(QPainter *painter, const QRect &rect, const Node *node) const;
    void drawMoreButtonBorder(QPainter *painter, const QStyleOptionViewItem &option) const;
    void drawMoreButton(QPainter *painter, const QStyleOptionViewItem &option,
                        const QModelIndex &index) const;
    void getPainterInfo(bool primary, QColor &colour, QFont &font, QTextOption &option) const;
    void getPainterRectInfo(const QFont &font, const QRect &area, QRect &line) const;
    // The line rects of a text area: the whole line, and the upper and
    // lower halves' lines; with third, the three lines of a friend row
    // that shows both its telephone and its e-mail.
    void getLineRects(const QRect &area, QRect &whole, QRect &upper, QRect &lower,
                      QRect *third = nullptr) const;
    void drawTextLine(QPainter *painter, const QRect &line, bool primary, const QString &text,
                      const QString &positions, int offset = 0) const;

    void paintUserSearchInfo(QPainter *painter, const QStyleOptionViewItem &option,
                             const Node *node) const;
    void paintClusterSearchInfo(QPainter *painter, const QStyleOptionViewItem &option,
                                const Node *node) const;
    void paintEmployeeSearchInfo(QPainter *painter, const QStyleOptionViewItem &option,
                                 const Node *node) const;
    void paintAssistantSearchInfo(QPainter *painter, const QStyleOptionViewItem &option,
                                  const Node *node) const;
    void paintOtherNode(QPainter *painter, const QStyleOptionViewItem &option,
                        const Node *node) const;
    void paintWholeNetworNodes(QPainter *painter, const QStyleOptionViewItem &option,
                               const Node *node) const;

    QString m_searchString;
    QColor m_highlightColor;
    int m_friendSearchResultCount = 0;
    int m_courseSearchResultCount = 0;
    QMap<quint64, int> m_employeeSearchResultCount;
};
