#pragma once

#include <QByteArray>
#include <QVariant>
#include <QVector>
#include <cstdint>
#include <memory>
#include <vector>

// Rows of a result, `width` values per row, each row one block of bytes:
// per value a kind byte, then numbers as 4 or 8 bytes, texts as their UTF-8
// with its length. Blocks lie one after another in large chunks, so a row
// costs about what its values take. Values come back as QVariant of the
// kind they were stored with: qlonglong, double, QString, QDate, null, and
// for a date-time column its QDateTime (or the text when it is not one).
// Other kinds are kept as they were given, beside the blocks. Texts that
// repeat down a column (names of groups, units, counterparties) are kept
// once and referred to.
//
// An allocation that fails throws std::bad_alloc; the store stays as it was.
class RowStore {
public:
    // Writes the values of one row in column order; a row that ends early
    // is filled with nulls.
    class Texts;
    class Builder {
    public:
        void clear() { m_bytes.clear(); m_columns = 0; }
        int columns() const { return m_columns; }
        void addNull();
        void addInteger(qint64 v);
        void addDouble(double v);
        void addText(const char *utf8, int bytes);
        void addDate(qint64 julianDay);
        // ISO date-time text, read as a QDateTime when it is one.
        void addDateTimeText(const char *utf8, int bytes);
        void addVariant(const QVariant &v);

        // The row's block, and room for one of bytes filled in by the caller.
        const QByteArray &bytes() const { return m_bytes; }
        char *assign(int bytes, int columns);

    private:
        friend class RowStore;
        void put(const void *p, size_t n) { m_bytes.append(static_cast<const char *>(p), qsizetype(n)); }
        QByteArray m_bytes;
        int m_columns = 0;
        Texts *m_texts = nullptr;        // the store's shared texts, for its own builder
        std::vector<QVariant> m_boxed;   // values of other kinds, taken by the store
    };

    RowStore();
    ~RowStore();
    RowStore(const RowStore &) = delete;
    RowStore &operator=(const RowStore &) = delete;

    void reset(int width);
    int width() const { return m_width; }
    int rowCount() const { return int(m_rows.size()); }

    // The builder for the next row, cleared.
    Builder &builder();
    // Stores what the builder holds as a row at position row (the end: rowCount()).
    void insertBuilt(int row);

    void append(const QVector<QVariant> &row) { insert(rowCount(), row); }
    void insert(int row, const QVector<QVariant> &values);
    void remove(int row);
    void set(int row, const QVector<QVariant> &values);
    QVector<QVariant> row(int row) const;
    QVariant at(int row, int column) const;

    // Bytes held by the rows' blocks (chunks), for tests and benchmarks.
    size_t bytesHeld() const { return m_held; }

private:
    const char *store(const Builder &b);
    void makeRoom();
    void releaseReserve();
    void build(Builder &b, const QVector<QVariant> &values);

    int m_width = 0;
    std::vector<const char *> m_rows;
    struct FreeChunk {
        size_t mapped = 0;   // bytes of a mapping; 0 for the heap
        void operator()(char *p) const;
    };
    std::vector<std::unique_ptr<char, FreeChunk>> m_chunks;
    size_t m_nextChunk = 16 * 1024;
    void *m_reserve = nullptr;   // address space given up when a chunk fails
    char *m_free = nullptr;      // unused room in the last chunk
    size_t m_room = 0;
    size_t m_held = 0;
    std::vector<QVariant> m_boxed;
    std::unique_ptr<Texts> m_texts;
    Builder m_builder;
    Builder m_scratch;           // for insert and set
};
