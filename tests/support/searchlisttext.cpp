/*
 * Turns each top-level row of a search list model into a short text, which dump joins and find
 * compares. Both use rowText, so an entry copied from a dump finds its row again.
 */
#include "searchlisttext.h"

#include "searchtreetext.h"

#include "search/contactssearchmodel.h"

#include <QStringList>

namespace SearchListText {

namespace {

QString rowText(const QModelIndex &index)
{
    const QVariant more = index.data(ContactsSearchModel::SearchMoreTypeRole);
    QString moreText;
    if (more.isValid()) {
        moreText = more.toString();
        const QVariant school = index.data(ContactsSearchModel::SearchMoreSchoolIdRole);
        if (school.isValid())
            moreText += QLatin1Char('#') + QString::number(school.toULongLong());
    }
    // The internal pointer is taken for a node unchecked, so model must hand out the search
    // model's own indexes; those of a proxy would be misread. A row with neither node nor "More"
    // kind reads "(null)".
    const auto *node = static_cast<const ContactsSearchModel::Node *>(index.internalPointer());
    if (!node)
        return moreText.isEmpty() ? QStringLiteral("(null)") : moreText;
    const QString text = SearchTreeText::label(node->getDataReference());
    return moreText.isEmpty() ? text : text + QLatin1Char('!') + moreText;
}

} // namespace

QString dump(const QAbstractItemModel *model)
{
    QStringList rows;
    for (int row = 0; row < model->rowCount(); ++row)
        rows << rowText(model->index(row, 0));
    return QLatin1Char('[') + rows.join(QLatin1Char(' ')) + QLatin1Char(']');
}

QModelIndex find(const QAbstractItemModel *model, const QString &text)
{
    for (int row = 0; row < model->rowCount(); ++row) {
        const QModelIndex index = model->index(row, 0);
        if (rowText(index) == text)
            return index;
    }
    return QModelIndex();
}

} // namespace SearchListText
