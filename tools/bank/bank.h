#pragma once

#include <QString>
#include <QList>
#include <QStringList>

// Creating and filling loan databases (BANK.dbe): for the make_bank command,
// the tests and the benchmarks.
namespace bank {

// "user_name=...", "password=...", "lc_ctype=WIN1251", as the program connects.
QStringList connectionParams(const QString &password, const QString &user = QStringLiteral("sysdba"));

// Creates the database file (dialect 3, default character set WIN1251) with
// the tables MAIN and por. path is a plain file (embedded engine) or
// "host[/port]:path" on a server.
void createBank(const QString &path, const QString &password, const QString &user = QStringLiteral("sysdba"));

// The demo contracts, each the 17 values of a MAIN row: invented people, the
// terms as typed under a decimal-comma locale, and the payment that the
// entry form computes for them.
QList<QStringList> demoContracts();

// Demo contracts and guarantors in Ukrainian; returns the number of contracts.
int addDemo(const QString &path, const QString &password, const QString &user = QStringLiteral("sysdba"));

// count further contracts numbered from first ("100000", ...), made on the server.
void addContracts(const QString &path, const QString &password, int count, int first = 1,
                  const QString &user = QStringLiteral("sysdba"));

// The columns in the order the program's inserts list them.
QStringList mainColumns();
QStringList porColumns();

} // namespace bank
