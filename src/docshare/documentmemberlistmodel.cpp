/*
 * Keeps the collaborators in a vector and offers them to views as a flat list. A permission edit
 * goes through setData, which stores it and announces it with signalAuthChanged. If the change has
 * to be undone, restoreAuth finds the row by collaborator and puts the old value back without that
 * signal.
 */
#include "docshare/documentmemberlistmodel.h"

// The static initialiser registers the type and its text converter once, however many models and
// delegates call this. User 42 with view permission who is the author reads "user 42 view author".
int registerOnlieDocAuthMetaType()
{
    static const int id = [] {
        const int type = qRegisterMetaType<OnlieDocAuth>("OnlieDocAuth");
        // Views and model checks read a row's display role as text too.
        QMetaType::registerConverter<OnlieDocAuth, QString>([](const OnlieDocAuth &auth) {
            return QStringLiteral("%1 %2 %3%4")
                    .arg(auth.type == OnlieDocAuth::User ? QLatin1String("user")
                                                         : QLatin1String("class"))
                    .arg(auth.id)
                    .arg(auth.auth == 1 ? QLatin1String("view") : QLatin1String("edit"))
                    .arg(auth.isAuthor ? QLatin1String(" author") : QLatin1String());
        });
        return type;
    }();
    return id;
}

DocumentMemberListModel::DocumentMemberListModel(QObject *parent)
    : QAbstractListModel(parent)
{
    registerOnlieDocAuthMetaType();
}

DocumentMemberListModel::~DocumentMemberListModel() = default;

int DocumentMemberListModel::rowCount(const QModelIndex &parent) const
{
    // A list: rows have no children.
    return parent.isValid() ? 0 : int(m_rows.size());
}

QVariant DocumentMemberListModel::data(const QModelIndex &index, int role) const
{
    if (!index.isValid() || index.row() < 0 || index.row() >= int(m_rows.size()))
        return QVariant();
    const OnlieDocAuth &row = m_rows[size_t(index.row())];
    switch (role) {
    case Qt::DisplayRole:
        return QVariant::fromValue(row);
    case Qt::EditRole:
        return row.auth == 1 ? 1 : 0;
    default:
        return QVariant();
    }
}

bool DocumentMemberListModel::setData(const QModelIndex &index, const QVariant &value, int role)
{
    if (role != Qt::EditRole || !index.isValid() || index.row() < 0
        || index.row() >= int(m_rows.size()))
        return false;
    OnlieDocAuth &row = m_rows[size_t(index.row())];
    const int wanted = value.toInt();
    if (wanted != row.auth) {
        row.auth = wanted != 0 ? 1 : 0;
        // The row already holds the new permission when this is sent, and dataChanged follows even
        // if nothing changed.
        Q_EMIT signalAuthChanged(row);
    }
    Q_EMIT dataChanged(index, index);
    return true;
}

void DocumentMemberListModel::reset(std::vector<OnlieDocAuth> rows)
{
    beginResetModel();
    m_rows = std::move(rows);
    endResetModel();
}

void DocumentMemberListModel::remove(const QModelIndex &index)
{
    const int row = index.row();
    if (!index.isValid() || row < 0 || row >= int(m_rows.size()))
        return;
    // Views need the begin and end calls around the erase to keep their indexes and selections in
    // step.
    beginRemoveRows(QModelIndex(), row, row);
    m_rows.erase(m_rows.begin() + row);
    endRemoveRows();
}

std::vector<OnlieDocAuth> DocumentMemberListModel::list() const
{
    return m_rows;
}

// Compares with sameCollaborator and returns the first match.
int DocumentMemberListModel::rowOf(const OnlieDocAuth &collaborator) const
{
    for (size_t row = 0; row < m_rows.size(); ++row) {
        if (m_rows[row].sameCollaborator(collaborator))
            return int(row);
    }
    return -1;
}

// The row is looked up afresh, since it may have moved since the edit; a collaborator no longer
// listed is ignored.
void DocumentMemberListModel::restoreAuth(const OnlieDocAuth &collaborator, int auth)
{
    const int row = rowOf(collaborator);
    if (row < 0)
        return;
    m_rows[size_t(row)].auth = auth;
    const QModelIndex changed = index(row);
    Q_EMIT dataChanged(changed, changed);
}
