#include "dataset/rowstore.h"

#include <QDate>
#include <QDateTime>
#include <QString>

#include <cstring>
#include <new>

namespace {

enum Kind : unsigned char {
    Null,
    Int32,      // 4 bytes
    Int64,      // 8 bytes
    Double,     // 8 bytes
    ShortText,  // 1 byte length, UTF-8
    Text,       // 4 bytes length, UTF-8
    Date,       // 8 bytes: the Julian day
    DateTimeText,  // 4 bytes length, UTF-8 of an ISO date-time
    Boxed,      // 4 bytes: index in the store's list of other values
};

constexpr size_t chunkSize = 256 * 1024;

template <typename T>
T load(const char *p)
{
    T v;
    memcpy(&v, p, sizeof v);
    return v;
}

// Bytes of the value at p, its kind byte included.
size_t valueSize(const char *p)
{
    switch (static_cast<unsigned char>(*p)) {
    case Int32:
    case Boxed:
        return 5;
    case Int64:
    case Double:
    case Date:
        return 9;
    case ShortText:
        return 2 + static_cast<unsigned char>(p[1]);
    case Text:
    case DateTimeText:
        return 5 + load<quint32>(p + 1);
    default:
        return 1;
    }
}

size_t blockSize(const char *p, int width)
{
    size_t n = 0;
    for (int c = 0; c < width; ++c)
        n += valueSize(p + n);
    return n;
}

} // namespace

// ---------------------------------------------------------------- Builder

void RowStore::Builder::addNull()
{
    m_bytes.append(char(Null));
    ++m_columns;
}

void RowStore::Builder::addInteger(qint64 v)
{
    if (v >= INT32_MIN && v <= INT32_MAX) {
        const qint32 small = qint32(v);
        m_bytes.append(char(Int32));
        put(&small, sizeof small);
    } else {
        m_bytes.append(char(Int64));
        put(&v, sizeof v);
    }
    ++m_columns;
}

void RowStore::Builder::addDouble(double v)
{
    m_bytes.append(char(Double));
    put(&v, sizeof v);
    ++m_columns;
}

void RowStore::Builder::addText(const char *utf8, int bytes)
{
    if (bytes < 256) {
        m_bytes.append(char(ShortText));
        m_bytes.append(char(bytes));
    } else {
        const quint32 n = quint32(bytes);
        m_bytes.append(char(Text));
        put(&n, sizeof n);
    }
    put(utf8, size_t(bytes));
    ++m_columns;
}

void RowStore::Builder::addDate(qint64 julianDay)
{
    m_bytes.append(char(Date));
    put(&julianDay, sizeof julianDay);
    ++m_columns;
}

void RowStore::Builder::addDateTimeText(const char *utf8, int bytes)
{
    const quint32 n = quint32(bytes);
    m_bytes.append(char(DateTimeText));
    put(&n, sizeof n);
    put(utf8, size_t(bytes));
    ++m_columns;
}

char *RowStore::Builder::assign(int bytes, int columns)
{
    m_bytes.resize(bytes);
    m_columns = columns;
    return m_bytes.data();
}

void RowStore::Builder::addVariant(const QVariant &v)
{
    if (v.isNull() || !v.isValid()) {
        addNull();
        return;
    }
    switch (v.typeId()) {
    case QMetaType::Int:
    case QMetaType::UInt:
    case QMetaType::LongLong:
        addInteger(v.toLongLong());
        return;
    case QMetaType::Double:
        addDouble(v.toDouble());
        return;
    case QMetaType::QString: {
        const QByteArray utf8 = v.toString().toUtf8();
        addText(utf8.constData(), int(utf8.size()));
        return;
    }
    case QMetaType::QDate:
        addDate(v.toDate().toJulianDay());
        return;
    default: {
        // Kept as given; store() makes the index its own.
        const quint32 index = quint32(m_boxed.size());
        m_boxed.push_back(v);
        m_bytes.append(char(Boxed));
        put(&index, sizeof index);
        ++m_columns;
        return;
    }
    }
}

// ---------------------------------------------------------------- RowStore

RowStore::RowStore() = default;
RowStore::~RowStore() = default;

void RowStore::reset(int width)
{
    m_width = width;
    std::vector<const char *>().swap(m_rows);
    std::vector<std::unique_ptr<char[]>>().swap(m_chunks);
    std::vector<QVariant>().swap(m_boxed);
    m_free = nullptr;
    m_room = 0;
    m_held = 0;
}

RowStore::Builder &RowStore::builder()
{
    m_builder.clear();
    return m_builder;
}

// Copies the builder's block into the chunks; nullptr for a row of no columns.
const char *RowStore::store(const Builder &b)
{
    Builder &w = const_cast<Builder &>(b);
    while (w.m_columns < m_width)
        w.addNull();
    const size_t n = size_t(w.m_bytes.size());
    if (n == 0)
        return nullptr;
    if (n > m_room) {
        const size_t size = n > chunkSize / 4 ? n : chunkSize;
        if (m_chunks.size() == m_chunks.capacity())
            m_chunks.reserve(m_chunks.capacity() < 16 ? 16 : m_chunks.capacity() * 2);
        std::unique_ptr<char[]> chunk(new char[size]);
        m_held += size;
        char *p = chunk.get();
        m_chunks.push_back(std::move(chunk));
        if (size != chunkSize) {
            memcpy(p, w.m_bytes.constData(), n);   // a block of its own; the open chunk stays
            return p;
        }
        m_free = p;
        m_room = size;
    }
    char *p = m_free;
    memcpy(p, w.m_bytes.constData(), n);
    m_free += n;
    m_room -= n;
    if (!w.m_boxed.empty()) {
        // The builder's indices become the store's.
        const quint32 base = quint32(m_boxed.size());
        m_boxed.insert(m_boxed.end(), w.m_boxed.begin(), w.m_boxed.end());
        w.m_boxed.clear();
        for (size_t at = 0; at < n; at += valueSize(p + at))
            if (static_cast<unsigned char>(p[at]) == Boxed) {
                const quint32 index = base + load<quint32>(p + at + 1);
                memcpy(p + at + 1, &index, sizeof index);
            }
    }
    return p;
}

// Room for one more row handle, so that the insert after it cannot fail.
void RowStore::makeRoom()
{
    if (m_rows.size() == m_rows.capacity())
        m_rows.reserve(m_rows.capacity() < 64 ? 64 : m_rows.capacity() * 2);
}

void RowStore::insertBuilt(int row)
{
    makeRoom();
    const char *block = store(m_builder);
    m_rows.insert(m_rows.begin() + row, block);
}

void RowStore::build(Builder &b, const QVector<QVariant> &values)
{
    b.clear();
    for (int c = 0; c < m_width; ++c)
        b.addVariant(c < values.size() ? values.at(c) : QVariant());
}

void RowStore::insert(int row, const QVector<QVariant> &values)
{
    build(m_scratch, values);
    makeRoom();
    const char *block = store(m_scratch);
    m_rows.insert(m_rows.begin() + row, block);
}

void RowStore::remove(int row)
{
    m_rows.erase(m_rows.begin() + row);
}

void RowStore::set(int row, const QVector<QVariant> &values)
{
    // Columns beyond the values given keep theirs.
    QVector<QVariant> all = this->row(row);
    for (int c = 0; c < m_width && c < values.size(); ++c)
        all[c] = values.at(c);
    build(m_scratch, all);
    m_rows[size_t(row)] = store(m_scratch);
}

QVector<QVariant> RowStore::row(int row) const
{
    QVector<QVariant> out(m_width);
    for (int c = 0; c < m_width; ++c)
        out[c] = at(row, c);
    return out;
}

QVariant RowStore::at(int row, int column) const
{
    const char *p = m_rows[size_t(row)];
    if (!p || column < 0 || column >= m_width)
        return QVariant();
    for (int c = 0; c < column; ++c)
        p += valueSize(p);
    switch (static_cast<unsigned char>(*p)) {
    case Int32:
        return qlonglong(load<qint32>(p + 1));
    case Int64:
        return qlonglong(load<qint64>(p + 1));
    case Double:
        return load<double>(p + 1);
    case ShortText:
        return QString::fromUtf8(p + 2, static_cast<unsigned char>(p[1]));
    case Text:
        return QString::fromUtf8(p + 5, qsizetype(load<quint32>(p + 1)));
    case Date:
        return QDate::fromJulianDay(load<qint64>(p + 1));
    case DateTimeText: {
        const QString text = QString::fromUtf8(p + 5, qsizetype(load<quint32>(p + 1)));
        const QDateTime dt = QDateTime::fromString(text, Qt::ISODate);
        return dt.isValid() ? QVariant(dt) : QVariant(text);
    }
    case Boxed:
        return m_boxed[load<quint32>(p + 1)];
    default:
        return QVariant();
    }
}

QByteArray RowStore::block(int row) const
{
    const char *p = m_rows[size_t(row)];
    return p ? QByteArray(p, qsizetype(blockSize(p, m_width))) : QByteArray();
}

void RowStore::insertBlock(int row, const char *bytes, int size)
{
    m_builder.clear();
    m_builder.m_bytes.append(bytes, size);
    m_builder.m_columns = m_width;
    insertBuilt(row);
}
