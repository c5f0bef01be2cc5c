#include "dataset/rowstore.h"

void RowStore::reset(int width)
{
    m_width = width;
    m_emptyRows = 0;
    std::vector<QVector<QVariant>>().swap(m_rows);
}

QVector<QVariant> RowStore::padded(const QVector<QVariant> &values) const
{
    if (values.size() == m_width)
        return values;
    QVector<QVariant> out(m_width);
    for (int c = 0; c < m_width && c < values.size(); ++c)
        out[c] = values.at(c);
    return out;
}

void RowStore::append(const QVector<QVariant> &row)
{
    if (m_width == 0) {
        ++m_emptyRows;
        return;
    }
    m_rows.push_back(padded(row));
}

void RowStore::insert(int row, const QVector<QVariant> &values)
{
    if (m_width == 0) {
        ++m_emptyRows;
        return;
    }
    m_rows.insert(m_rows.begin() + row, padded(values));
}

void RowStore::remove(int row)
{
    if (m_width == 0) {
        --m_emptyRows;
        return;
    }
    m_rows.erase(m_rows.begin() + row);
}

void RowStore::set(int row, const QVector<QVariant> &values)
{
    QVector<QVariant> &r = m_rows[size_t(row)];
    for (int c = 0; c < m_width && c < values.size(); ++c)
        r[c] = values.at(c);
}

QVector<QVariant> RowStore::row(int row) const
{
    return m_rows[size_t(row)];
}
