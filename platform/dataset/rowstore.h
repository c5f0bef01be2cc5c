#pragma once

#include <QVariant>
#include <QVector>
#include <vector>

// Rows of a result, `width` values per row. Each row keeps the vector it was
// given (shared, not copied), so a fetched row is stored without copying its
// values, and growing the store moves row handles only.
class RowStore {
public:
    void reset(int width);
    int width() const { return m_width; }
    int rowCount() const { return m_width ? int(m_rows.size()) : m_emptyRows; }

    void append(const QVector<QVariant> &row);
    void insert(int row, const QVector<QVariant> &values);
    void remove(int row);
    void set(int row, const QVector<QVariant> &values);
    QVector<QVariant> row(int row) const;
    const QVariant &at(int row, int column) const { return m_rows[size_t(row)].at(column); }

private:
    QVector<QVariant> padded(const QVector<QVariant> &values) const;

    int m_width = 0;
    int m_emptyRows = 0;   // rows of a result without columns
    std::vector<QVector<QVariant>> m_rows;
};
