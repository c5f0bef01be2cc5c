#pragma once

#include <QVariant>
#include <QVector>

// Rows of a result kept in one flat array, `width` values per row.
class RowStore {
public:
    void reset(int width);
    int width() const { return m_width; }
    int rowCount() const { return m_width ? int(m_cells.size() / m_width) : m_emptyRows; }

    void append(const QVector<QVariant> &row);
    void insert(int row, const QVector<QVariant> &values);
    void remove(int row);
    void set(int row, const QVector<QVariant> &values);
    QVector<QVariant> row(int row) const;
    const QVariant &at(int row, int column) const { return m_cells.at(qsizetype(row) * m_width + column); }

private:
    int m_width = 0;
    int m_emptyRows = 0;   // rows of a result without columns
    QVector<QVariant> m_cells;
};
