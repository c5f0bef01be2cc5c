#pragma once

#include <QList>
#include <QString>
#include <QStringList>
#include <QTemporaryDir>
#include <memory>

namespace fbtest {
struct Connection;
}

// A fresh loan database (BANK.dbe with MAIN and por) for one test, embedded
// in a temp dir or on the loopback server, named to the program through
// POZYKA_DATABASE and POZYKA_PASSWORD while the fixture lives. Reads and
// writes go through a connection of the fixture's own.
class LoanFixture {
public:
    enum class Where { Embedded, Server };

    explicit LoanFixture(Where where = Where::Embedded);
    ~LoanFixture();
    LoanFixture(const LoanFixture &) = delete;
    LoanFixture &operator=(const LoanFixture &) = delete;

    const QString &path() const { return m_path; }
    const QString &password() const { return m_password; }
    QString directory() const { return m_dir.path(); }

    // Runs one statement with its ":p" parameters bound in order, and commits.
    void exec(const QString &sql, const QStringList &values = {});
    // Every row of a select, each column as text.
    QList<QStringList> rows(const QString &sql, const QStringList &values = {});
    // Attachments to the database other than the fixture's own.
    int otherAttachments();

    void addContract(const QStringList &values);    // the 17 columns of MAIN
    void addGuarantor(const QStringList &values);   // N, fam, name, pob, obl, plase, street, bud, kv, tel, pasport

private:
    void insert(const QString &table, const QStringList &columns, const QStringList &values);

    QTemporaryDir m_dir;
    QString m_path;
    QString m_password;
    std::unique_ptr<fbtest::Connection> m_connection;
};
