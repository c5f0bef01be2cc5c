/*
 * Stores the rows of a result row by row in one vector, so cell (row, column) sits at row × width
 * + column and every row is padded or cut to exactly width values. A width of zero keeps no cells;
 * each method then only counts rows in m_emptyRows.
 */
#include "data/rowstore.h"

void RowStore::reset(int width)
{
    m_width = width;
    m_emptyRows = 0;
    m_cells = QVector<QVariant>();
}

void RowStore::append(const QVector<QVariant> &row)
{
    if (m_width == 0) {
        ++m_emptyRows;
        return;
    }
    // Short rows get null QVariants; values beyond the width are dropped.
    for (int c = 0; c < m_width; ++c)
        m_cells.append(c < row.size() ? row.at(c) : QVariant());
}

void RowStore::insert(int row, const QVector<QVariant> &values)
{
    if (m_width == 0) {
        ++m_emptyRows;
        return;
    }
    QVector<QVariant> padded(m_width);
    for (int c = 0; c < m_width && c < values.size(); ++c)
        padded[c] = values.at(c);
    // Opens a gap one row wide at the row's offset, then fills it from padded.
    m_cells.insert(qsizetype(row) * m_width, m_width, QVariant());
    for (int c = 0; c < m_width; ++c)
        m_cells[qsizetype(row) * m_width + c] = padded.at(c);
}

void RowStore::remove(int row)
{
    if (m_width == 0) {
        --m_emptyRows;
        return;
    }
    m_cells.remove(qsizetype(row) * m_width, m_width);
}

void RowStore::set(int row, const QVector<QVariant> &values)
{
    for (int c = 0; c < m_width && c < values.size(); ++c)
        m_cells[qsizetype(row) * m_width + c] = values.at(c);
}

QVector<QVariant> RowStore::row(int row) const
{
    QVector<QVariant> out(m_width);
    for (int c = 0; c < m_width; ++c)
        out[c] = at(row, c);
    return out;
}
