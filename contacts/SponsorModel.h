#pragma once
// The contact editor's sponsor list as a model: tens of thousands of contacts fill the
// drop-down at once. Each row is a contact's list name with its id (Qt::UserRole).
#include <QAbstractListModel>
#include <QPair>
#include <QString>
#include <QVector>

class SponsorModel : public QAbstractListModel {
public:
    using QAbstractListModel::QAbstractListModel;
    void reset(QVector<QPair<QString, int>> &&rows) {
        beginResetModel();
        m_rows = std::move(rows);
        endResetModel();
    }
    int rowCount(const QModelIndex &parent) const override { return parent.isValid() ? 0 : int(m_rows.size()); }
    QVariant data(const QModelIndex &index, int role) const override {
        if (!index.isValid() || index.row() >= m_rows.size())
            return {};
        if (role == Qt::DisplayRole || role == Qt::EditRole)
            return m_rows[index.row()].first;
        if (role == Qt::UserRole)
            return m_rows[index.row()].second;
        return {};
    }

private:
    QVector<QPair<QString, int>> m_rows;
};
