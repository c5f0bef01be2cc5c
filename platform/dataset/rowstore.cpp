#include "dataset/rowstore.h"

#include <QDate>
#include <QDateTime>
#include <QHash>
#include <QString>

#include <cmath>

#include <cstdlib>
#include <cstring>
#include <new>

#include <sys/mman.h>

namespace {

enum Kind : unsigned char {
    Null,
    Int32,      // 4 bytes
    Int64,      // 8 bytes
    Double,     // 8 bytes
    ShortText,  // 1 byte length, UTF-8
    Text,       // 4 bytes length, UTF-8
    Date,       // 4 bytes: the Julian day
    WholeDouble,   // 4 bytes: a double that is a whole number of 32 bits
    DateTimeText,  // 4 bytes length, UTF-8 of an ISO date-time
    Boxed,      // 4 bytes: index in the store's list of other values
    SharedText,    // 4 bytes: index in the store's shared texts
};

// Chunks grow from a screenful's worth to 2 MB, which the kernel may back
// with one huge page (fewer page faults on a million rows).
constexpr size_t firstChunk = 16 * 1024;
constexpr size_t largestChunk = 2 * 1024 * 1024;
constexpr size_t reserveSize = 4 * 1024 * 1024;

// A 2 MB chunk is mapped on a 2 MB boundary of its own (the address space
// it takes is its size: a limit on it, ulimit -v, counts no more).
char *mapAligned(size_t size)
{
    void *p = mmap(nullptr, 2 * size, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
    if (p == MAP_FAILED)
        return nullptr;
    char *start = static_cast<char *>(p);
    char *aligned = reinterpret_cast<char *>((reinterpret_cast<uintptr_t>(start) + size - 1) & ~uintptr_t(size - 1));
    if (aligned > start)
        munmap(start, size_t(aligned - start));
    if (aligned + size < start + 2 * size)
        munmap(aligned + size, size_t(start + 2 * size - (aligned + size)));
    madvise(aligned, size, MADV_HUGEPAGE);
    return aligned;
}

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
    case SharedText:
    case Date:
    case WholeDouble:
        return 5;
    case Int64:
    case Double:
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
} // namespace

// ---------------------------------------------------------------- shared texts

// Texts kept once for the whole store. A column takes part while at least
// half of its texts are found again and it has few different ones; the
// first texts of a result (a screenful) are stored as they come.
class RowStore::Texts {
public:
    // The index of the text, kept now where the column takes part; -1 where not.
    qint64 find(int column, const char *utf8, int bytes)
    {
        constexpr int warmUp = 32;
        constexpr int trial = 4096;
        constexpr int longest = 120;
        constexpr int mostTexts = 8192;
        if (bytes > longest || column >= int(m_columns.size()))
            return -1;
        Column &c = m_columns[size_t(column)];
        if (c.off || ++c.lookups <= warmUp)
            return -1;
        // Rows often repeat the text of the row before (the lines of one document).
        if (c.last >= 0) {
            const QByteArrayView last = m_texts[size_t(c.last)];
            if (last.size() == bytes && memcmp(last.data(), utf8, size_t(bytes)) == 0) {
                ++c.hits;
                return c.last;
            }
        }
        const auto it = m_index.constFind(QByteArrayView(utf8, bytes));
        if (it != m_index.constEnd()) {
            ++c.hits;
            c.last = it.value();
            return it.value();
        }
        // A column of few repeats, or of many different texts (whose look-ups
        // would miss the processor's caches), is stored as it comes.
        if ((c.lookups == warmUp + trial && c.hits * 2 < trial) || c.added == mostTexts) {
            c.off = true;
            return -1;
        }
        ++c.added;
        const char *kept = keep(utf8, bytes);
        const quint32 index = quint32(m_texts.size());
        m_texts.push_back(QByteArrayView(kept, bytes));
        m_index.insert(m_texts.back(), index);
        c.last = index;
        return index;
    }
    QByteArrayView text(quint32 index) const { return m_texts[index]; }
    void reset(int width)
    {
        m_columns.assign(size_t(width), Column());
        m_index.clear();
        decltype(m_texts)().swap(m_texts);
        decltype(m_blocks)().swap(m_blocks);
        m_room = 0;
    }

private:
    const char *keep(const char *utf8, int bytes)
    {
        if (size_t(bytes) > m_room) {
            m_blocks.emplace_back(new char[blockSize]);
            m_free = m_blocks.back().get();
            m_room = blockSize;
        }
        char *p = m_free;
        memcpy(p, utf8, size_t(bytes));
        m_free += bytes;
        m_room -= size_t(bytes);
        return p;
    }

    struct Column {
        int lookups = 0;
        int hits = 0;
        bool off = false;
        int added = 0;
        qint64 last = -1;   // the column's text of the row before
    };
    static constexpr size_t blockSize = 64 * 1024;
    std::vector<Column> m_columns;
    QHash<QByteArrayView, quint32> m_index;
    std::vector<QByteArrayView> m_texts;
    std::vector<std::unique_ptr<char[]>> m_blocks;
    char *m_free = nullptr;
    size_t m_room = 0;
};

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
    // -0.0 keeps its sign: it stays a full double.
    if (v >= INT32_MIN && v <= INT32_MAX && double(qint32(v)) == v && !(v == 0 && std::signbit(v))) {
        const qint32 whole = qint32(v);
        m_bytes.append(char(WholeDouble));
        put(&whole, sizeof whole);
    } else {
        m_bytes.append(char(Double));
        put(&v, sizeof v);
    }
    ++m_columns;
}

void RowStore::Builder::addText(const char *utf8, int bytes)
{
    const qint64 shared = m_texts ? m_texts->find(m_columns, utf8, bytes) : -1;
    if (shared >= 0) {
        const quint32 index = quint32(shared);
        m_bytes.append(char(SharedText));
        put(&index, sizeof index);
        ++m_columns;
        return;
    }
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
    if (julianDay < INT32_MIN || julianDay > INT32_MAX) {
        addVariant(QDate::fromJulianDay(julianDay));
        return;
    }
    const qint32 day = qint32(julianDay);
    m_bytes.append(char(Date));
    put(&day, sizeof day);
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
        if (v.toDate().toJulianDay() >= INT32_MIN && v.toDate().toJulianDay() <= INT32_MAX) {
            addDate(v.toDate().toJulianDay());
            return;
        }
        break;
    default:
        break;
    }
    {
        // Kept as given; store() makes the index its own.
        const quint32 index = quint32(m_boxed.size());
        m_boxed.push_back(v);
        m_bytes.append(char(Boxed));
        put(&index, sizeof index);
        ++m_columns;
    }
}

// ---------------------------------------------------------------- RowStore

void RowStore::FreeChunk::operator()(char *p) const
{
    if (mapped)
        munmap(p, mapped);
    else
        std::free(p);
}

RowStore::RowStore() : m_texts(std::make_unique<Texts>()) {}

RowStore::~RowStore()
{
    releaseReserve();
}

void RowStore::releaseReserve()
{
    if (m_reserve)
        munmap(m_reserve, reserveSize);
    m_reserve = nullptr;
}

void RowStore::reset(int width)
{
    m_width = width;
    std::vector<const char *>().swap(m_rows);
    decltype(m_chunks)().swap(m_chunks);
    m_texts->reset(width);
    releaseReserve();
    m_nextChunk = firstChunk;
    std::vector<QVariant>().swap(m_boxed);
    m_free = nullptr;
    m_room = 0;
    m_held = 0;
}

RowStore::Builder &RowStore::builder()
{
    m_builder.clear();
    m_builder.m_texts = m_texts.get();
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
        const bool own = n > largestChunk / 4;   // a block of its own; the open chunk stays
        const size_t size = own ? n : m_nextChunk;
        if (m_chunks.size() == m_chunks.capacity())
            m_chunks.reserve(m_chunks.capacity() < 16 ? 16 : m_chunks.capacity() * 2);
        const bool mapped = size == largestChunk;
        if (mapped && !m_reserve) {
            // Address space kept back for the program to go on with when a
            // chunk cannot be had: given up before the failure is thrown.
            m_reserve = mmap(nullptr, reserveSize, PROT_NONE, MAP_PRIVATE | MAP_ANONYMOUS | MAP_NORESERVE, -1, 0);
            if (m_reserve == MAP_FAILED)
                m_reserve = nullptr;
        }
        char *memory = mapped ? mapAligned(size) : static_cast<char *>(std::malloc(size));
        if (!memory) {
            releaseReserve();
            throw std::bad_alloc();
        }
        std::unique_ptr<char, RowStore::FreeChunk> chunk(memory, FreeChunk{mapped ? size : 0});
        m_held += size;
        char *p = chunk.get();
        m_chunks.push_back(std::move(chunk));
        if (own) {
            memcpy(p, w.m_bytes.constData(), n);
            return p;
        }
        m_nextChunk = qMin(largestChunk, m_nextChunk * 2);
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
    case WholeDouble:
        return double(load<qint32>(p + 1));
    case ShortText:
        return QString::fromUtf8(p + 2, static_cast<unsigned char>(p[1]));
    case Text:
        return QString::fromUtf8(p + 5, qsizetype(load<quint32>(p + 1)));
    case Date:
        return QDate::fromJulianDay(load<qint32>(p + 1));
    case DateTimeText: {
        const QString text = QString::fromUtf8(p + 5, qsizetype(load<quint32>(p + 1)));
        const QDateTime dt = QDateTime::fromString(text, Qt::ISODate);
        return dt.isValid() ? QVariant(dt) : QVariant(text);
    }
    case Boxed:
        return m_boxed[load<quint32>(p + 1)];
    case SharedText: {
        const QByteArrayView t = m_texts->text(load<quint32>(p + 1));
        return QString::fromUtf8(t.data(), t.size());
    }
    default:
        return QVariant();
    }
}
