#pragma once

#include "dataset/rowstore.h"

#include <QtGlobal>
#include <cstdio>
#include <exception>

namespace localsql {

class Database;

// Rows of a result in a temporary file (unnamed, gone with the process),
// written once and read back in order.
class RowSpool {
public:
    RowSpool();   // throws EDBEngineError when no temporary file can be made
    ~RowSpool();
    RowSpool(const RowSpool &) = delete;
    RowSpool &operator=(const RowSpool &) = delete;

    void write(const RowStore::Builder &row);   // throws EDBEngineError
    // A failure met while the rows were written, thrown after the last of them.
    void failAtEnd(std::exception_ptr failure) { m_failure = std::move(failure); }
    void rewind();
    // The next row into row (width values); false after the last one, or
    // the failure of failAtEnd.
    bool read(RowStore::Builder &row, int width);

private:
    std::FILE *m_file = nullptr;
    std::exception_ptr m_failure;
};

// A result whose statement holds its snapshot of the file while its rows
// are read. In WAL mode such a snapshot keeps every later change in the WAL:
// when the -wal file grows past walSpoolLimit, each held result on that
// file reads the rest of its rows into a RowSpool and lets its snapshot go.
// The file is looked at by a timer of the application's thread (a stat() of
// the -wal path), also while the program waits for input.
class HeldResult {
public:
    virtual Database *heldDatabase() const = 0;
    virtual void spoolRest() = 0;

protected:
    ~HeldResult() = default;
};

void holdStarted(HeldResult *result);
void holdEnded(HeldResult *result);

constexpr qint64 walSpoolLimit = 6 * 1024 * 1024;
// What the timer does: spools the held results of each file whose WAL is
// over the limit. Returns the number of results spooled.
int spoolHeldResults();

} // namespace localsql
