#pragma once

#include "orvcommon_export.h"

#include "docshare/onliedocauth.h"

#include <QAbstractListModel>

#include <vector>

// The collaborators of an online document, as the share panel lists them.
// The display role holds a row's OnlieDocAuth; the edit role its
// permission as the list and the picker count it (0 edit, 1 view).
class ORVCOMMON_EXPORT DocumentMemberListModel : public QAbstractListModel
{
    Q_OBJECT
public:
    explicit DocumentMemberListModel(QObject *parent = nullptr);
    ~DocumentMemberListModel() override;

    int rowCount(const QModelIndex &parent = QModelIndex()) const override;
    QVariant data(const QModelIndex &index, int role = Qt::DisplayRole) const override;
    // The edit role only: 0 edit, anything else view. A changed permission
    // is reported by signalAuthChanged.
    bool setData(const QModelIndex &index, const QVariant &value, int role = Qt::EditRole) override;

    void reset(std::vector<OnlieDocAuth> rows);
    void remove(const QModelIndex &index);
    std::vector<OnlieDocAuth> list() const;

    // The row of a collaborator, or -1.
    int rowOf(const OnlieDocAuth &collaborator) const;
    // Puts back a permission the server refused to change; reported as a
    // data change only, since nothing is to be sent.
    void restoreAuth(const OnlieDocAuth &collaborator, int auth);

Q_SIGNALS:
    void signalAuthChanged(OnlieDocAuth ydocContacts);
    void signalDeleteAuthor(OnlieDocAuth ydocContacts);

private:
    std::vector<OnlieDocAuth> m_rows;
};
