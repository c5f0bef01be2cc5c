// The Firebird components against real databases: embedded files made in
// temp dirs, and, run with -server, the server on loopback that FB_TEST_SERVER names.
#include <QtTest>

#include "bank.h"
#include "firebirdtest.h"
#include "ibx/ibclient.h"

#include <QProcess>
#include <QTemporaryDir>

#include <csignal>
#include <cstdio>
#include <cstring>

#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <atomic>
#include <memory>
#include <thread>

namespace {

using fbtest::Connection;

// Transaction parameters passed as a Connection's third argument. The tests show them giving a
// read-only transaction that sees other transactions' rows once they are committed, and that does
// not wait or fail on rows that are still uncommitted.
const QStringList readCommitted = {QStringLiteral("read_committed"), QStringLiteral("rec_version"),
                                   QStringLiteral("read")};

// The three named parameters N, FAM and NAME appear once each, so callers pass a value list in
// that order to run().
QString insertMain()
{
    return QStringLiteral("insert into MAIN (N, FAM, NAME) values (:N, :FAM, :NAME)");
}

// A loopback relay in front of the server that can drop its connections, as
// a server that dies does. Bounded: it ends when cut or destroyed.
class Relay {
public:
    // The listening socket binds to loopback with a zero port, left so by value-initialising the
    // address, so the kernel picks a free port. getsockname then reads that port back into m_port.
    explicit Relay(int serverPort) : m_serverPort(serverPort)
    {
        m_listen = ::socket(AF_INET, SOCK_STREAM, 0);
        sockaddr_in a{};
        a.sin_family = AF_INET;
        a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        ::bind(m_listen, reinterpret_cast<sockaddr *>(&a), sizeof a);
        ::listen(m_listen, 4);
        socklen_t len = sizeof a;
        ::getsockname(m_listen, reinterpret_cast<sockaddr *>(&a), &len);
        m_port = ntohs(a.sin_port);
        // The thread starts only after m_listen and m_port are set, because run() reads m_listen
        // from the moment it begins.
        m_thread = std::thread([this] { run(); });
    }
    // cut() only raises the flag. The relay thread sees it after at most one 50 ms poll timeout,
    // closes the relayed sockets and returns. The listening socket is closed only after join, once
    // nothing polls it any more.
    ~Relay()
    {
        cut();
        m_thread.join();
        ::close(m_listen);
    }
    // Clients connect here instead of to the server's port; each accepted connection is paired
    // with its own new connection to the server.
    int port() const { return m_port; }
    // Safe to call from the test thread because m_cut is atomic. Calling it a second time, as the
    // destructor does after an explicit cut, changes nothing.
    void cut() { m_cut = true; }

private:
    // Each pass rebuilds the poll list. Index 0 is the listening socket; pair k takes index 2k+1
    // for its client side and 2k+2 for its server side. So index i maps back to pair (i-1)/2: for
    // example, i=3 and i=4 both give pair 1.
    void run()
    {
        std::vector<std::pair<int, int>> pairs;
        while (!m_cut) {
            std::vector<pollfd> fds{{m_listen, POLLIN, 0}};
            for (auto &p : pairs) {
                fds.push_back({p.first, POLLIN, 0});
                fds.push_back({p.second, POLLIN, 0});
            }
            // A timeout or poll error skips the pass and goes back to the m_cut check, which is
            // what keeps shutdown bounded.
            if (::poll(fds.data(), fds.size(), 50) <= 0)
                continue;
            // A pair accepted here is appended after the pairs this pass polled. The index mapping
            // below therefore still matches the fds built at the top of the pass.
            if (fds[0].revents & POLLIN) {
                const int client = ::accept(m_listen, nullptr, nullptr);
                const int server = ::socket(AF_INET, SOCK_STREAM, 0);
                sockaddr_in a{};
                a.sin_family = AF_INET;
                a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
                // The real server's port on loopback. The connect call blocks until the server
                // accepts or refuses.
                a.sin_port = htons(quint16(m_serverPort));
                ::connect(server, reinterpret_cast<sockaddr *>(&a), sizeof a);
                pairs.push_back({client, server});
            }
            for (size_t i = 1; i < fds.size(); ++i) {
                // POLLHUP is included so that a side which has closed is read as well; its read
                // returns 0, and nothing is forwarded.
                if (!(fds[i].revents & (POLLIN | POLLHUP)))
                    continue;
                auto &p = pairs[(i - 1) / 2];
                const int from = fds[i].fd;
                const int to = from == p.first ? p.second : p.first;
                // One read of up to 64 KiB per ready socket per pass. Anything larger is forwarded
                // on later passes.
                char buf[65536];
                const ssize_t n = ::read(from, buf, sizeof buf);
                if (n > 0)
                    (void)!::write(to, buf, size_t(n));
            }
        }
        // Shutting down the client side makes the client see its connection end abruptly, which is
        // how a server that dies looks to it. Both sockets of each pair are then closed.
        for (auto &p : pairs) {
            ::shutdown(p.first, SHUT_RDWR);
            ::close(p.first);
            ::close(p.second);
        }
    }
    int m_serverPort;
    int m_listen = -1;
    int m_port = 0;
    // Atomic because the test thread writes it while the relay thread reads it in its loop.
    std::atomic<bool> m_cut{false};
    std::thread m_thread;
};

} // namespace

// The embedded-database tests. Each test function gets its own database file inside m_dir, which
// is removed together with the object.
class TestIbx : public QObject {
    Q_OBJECT

    QTemporaryDir m_dir;
    QString m_path;      // a fresh database for each test
    // Counts the files created so far, so that every test's file name is distinct.
    int m_serial = 0;

    // Creates a bank database in the temp dir with an empty password, for example BANK3.dbe on the
    // third call.
    QString freshBank()
    {
        const QString path = m_dir.filePath(QStringLiteral("BANK%1.dbe").arg(++m_serial));
        bank::createBank(path, QString());
        return path;
    }

private slots:
    // Qt Test calls this before every test function and every data row, so none of them sees rows
    // that another test wrote.
    void init() { m_path = freshBank(); }

    // --- opening

    void selectOpensOnFirstRowAndFetchesLazily()
    {
        // Adds 500 contracts numbered from 1000, so they run from 1000 to 1499, as the checks
        // below confirm.
        bank::addContracts(m_path, QString(), 500, 1000);
        Connection c(m_path, QString());
        // Constructing the connection does not attach to the database.
        QVERIFY(!c.db.Connected());
        c.run(QStringLiteral("select N, FAM from MAIN order by N"));
        // The query connected the database and started the transaction.
        QVERIFY(c.db.Connected());
        QVERIFY(c.tr.InTransaction());
        QVERIFY(c.q.Active());
        QCOMPARE(c.q.RecNo(), 0);
        QVERIFY(!c.q.Eof());
        QCOMPARE(c.q.FieldByName(QStringLiteral("N"))->AsString(), QStringLiteral("1000"));
        QCOMPARE(c.q.FieldByName(QStringLiteral("fam"))->AsString(), QStringLiteral("Прізвище1000"));
        // rowCount() counts the rows fetched so far: 1 after opening, 2 after Next, then 2+30=32
        // after fetchMore(30), and all 500 after Last.
        QCOMPARE(c.q.rowCount(), 1);   // nothing more read than asked for
        c.q.Next();
        QCOMPARE(c.q.rowCount(), 2);
        QCOMPARE(c.q.FieldByName(QStringLiteral("N"))->AsString(), QStringLiteral("1001"));
        QCOMPARE(c.q.fetchMore(30), 30);
        QCOMPARE(c.q.rowCount(), 32);
        c.q.Last();
        QCOMPARE(c.q.rowCount(), 500);
        QCOMPARE(c.q.FieldByName(QStringLiteral("N"))->AsString(), QStringLiteral("1499"));
    }

    void emptyResultReadsEmptyText()
    {
        // A fresh bank has no row with N = 42, so the select opens with no rows at all.
        Connection c(m_path, QString());
        c.run(QStringLiteral("select * from por where N = :N"), {QStringLiteral("42")});
        QVERIFY(c.q.Active());
        QVERIFY(c.q.Eof());
        QVERIFY(c.q.IsEmpty());
        // On an empty result every column reads as empty text rather than throwing.
        for (const QString &f : bank::porColumns())
            QCOMPARE(c.q.FieldByName(f)->AsString(), QString());
    }

    void insertExecutesOnceAndCountsAsOpen()
    {
        Connection c(m_path, QString());
        c.run(insertMain(), {QStringLiteral("7"), QStringLiteral("Бойко"), QStringLiteral("Ірина")});
        QVERIFY(c.q.Active());
        // A statement that returns no rows still leaves the query active, with no fields and at
        // Eof.
        QCOMPARE(c.q.FieldCount(), 0);
        QCOMPARE(c.q.rowCount(), 0);
        QVERIFY(c.q.Eof());
        c.q.Close();
        // A second Close on an already closed query is harmless.
        c.q.Close();
        QVERIFY(c.tr.InTransaction());   // closing never ends the transaction
        // Committing makes the row visible to the separate check connection below.
        c.tr.CommitRetaining();
        Connection check(m_path, QString());
        QCOMPARE(check.column(QStringLiteral("select N from MAIN"), QStringLiteral("N")), QStringList{"7"});
    }

    void parametersBoundByNameAsText()
    {
        Connection c(m_path, QString());
        // A name used twice gets one value; ":x" inside a literal is text, not a parameter.
        c.run(QStringLiteral("insert into MAIN (N, FAM, NAME, POB) values (:N, :fam, ':x', :N)"),
              {QStringLiteral("12"), QStringLiteral("O'Ніл: \"так\"")});
        // Two parameters, N and FAM: the repeated :N counts once, and ':x' stays literal text.
        QCOMPARE(c.q.Params().Count(), 2);
        c.tr.CommitRetaining();
        c.q.Close();
        // The new text uses :n and :N. One ParamByName("N") sets both, because parameter names
        // match regardless of case.
        c.q.SQL().SetText(QStringLiteral("select * from MAIN where N = :n and POB = :N"));
        c.q.ParamByName(QStringLiteral("N"))->SetAsString(QStringLiteral("12"));
        c.q.Open();
        QCOMPARE(c.q.FieldByName("FAM")->AsString(), QStringLiteral("O'Ніл: \"так\""));
        QCOMPARE(c.q.FieldByName("NAME")->AsString(), QStringLiteral(":x"));
        // Exactly one row matches.
        c.q.Next();
        QVERIFY(c.q.Eof());
        // The number compares as text: "12.0" and "012" are other numbers.
        for (const QString &other : {QStringLiteral("012"), QStringLiteral("12.0")})
            QVERIFY(c.column(QStringLiteral("select N from MAIN where N = :N"), "N", {other}).isEmpty());
    }

    void closeKeepsTransactionAndCommitRetainingKeepsItActive()
    {
        Connection writer(m_path, QString());
        // The reader's transaction is read-only and read committed, see readCommitted.
        Connection reader(m_path, QString(), readCommitted);
        // The reader's transaction is long-lived, as the main window's is.
        QVERIFY(reader.column(QStringLiteral("select N from MAIN"), QStringLiteral("N")).isEmpty());
        QVERIFY(reader.tr.InTransaction());

        writer.run(insertMain(), {QStringLiteral("1"), QStringLiteral("Мельник"), QStringLiteral("Олег")});
        // Uncommitted: not seen, and no conflict error (rec_version).
        QVERIFY(reader.column(QStringLiteral("select N from MAIN"), QStringLiteral("N")).isEmpty());
        writer.tr.CommitRetaining();
        QVERIFY(writer.tr.InTransaction());
        // The reader sees the committed row inside the transaction it already had open, because it
        // reads committed rows.
        QCOMPARE(reader.column(QStringLiteral("select N from MAIN"), QStringLiteral("N")), QStringList{"1"});

        // The next save runs in the same transaction again.
        writer.run(insertMain(), {QStringLiteral("2"), QStringLiteral("Ткач"), QStringLiteral("Ніна")});
        writer.tr.CommitRetaining();
        QCOMPARE(reader.column(QStringLiteral("select N from MAIN order by N"), QStringLiteral("N")),
                 (QStringList{"1", "2"}));
        QVERIFY(reader.tr.InTransaction());
    }

    void readOnlyTransactionRefusesWrites()
    {
        Connection reader(m_path, QString(), readCommitted);
        // The refusal comes from the server as an EIBInterBaseError, and the query is left closed.
        QVERIFY_THROWS_EXCEPTION(EIBInterBaseError, reader.run(insertMain(), {"1", "a", "b"}));
        QVERIFY(!reader.q.Active());
    }

    void commitClosesOpenQueries()
    {
        // Adds three contracts; the first check below shows they start at 1.
        bank::addContracts(m_path, QString(), 3);
        Connection c(m_path, QString());
        c.run(QStringLiteral("select N from MAIN"));
        // Commit ends the transaction and closes every query that was open in it.
        c.tr.Commit();
        QVERIFY(!c.q.Active());
        QVERIFY(!c.tr.InTransaction());
        // Running a query again starts a new transaction on demand.
        c.run(QStringLiteral("select N from MAIN"));   // starts a new one
        QVERIFY(c.tr.InTransaction());
        QCOMPARE(c.q.FieldByName("n")->AsString(), QStringLiteral("1"));
    }

    // --- fields

    void fieldNamesAsServerReportsThemAndLookupIgnoresCase()
    {
        // Adds demo rows, including a por row with N = 1 whose FAM is Тищенко and whose OBL is
        // null.
        bank::addDemo(m_path, QString());
        Connection c(m_path, QString());
        c.run(QStringLiteral("select * from por where n = :n"), {QStringLiteral("1")});
        // Names come back upper case, in the server's column order, whatever case the statement
        // used.
        QCOMPARE(c.q.FieldNames(), (QStringList{"N", "FAM", "NAME", "POB", "OBL", "PLASE", "STREET", "BUD", "KV",
                                                "TEL", "PASPORT"}));
        QCOMPARE(c.q.FieldByName(QStringLiteral("fam"))->AsString(), QStringLiteral("Тищенко"));
        QCOMPARE(c.q.FieldByName(QStringLiteral("FaM"))->AsString(), QStringLiteral("Тищенко"));
        QCOMPARE(c.q.FieldByName(QStringLiteral("obl"))->AsString(), QString());   // null reads empty
    }

    void missingFieldNamesTheQuery()
    {
        bank::addDemo(m_path, QString());
        Connection c(m_path, QString());
        c.run(QStringLiteral("select N, FAM from MAIN"));
        try {
            c.q.FieldByName(QStringLiteral("obl"));
            QFAIL("no error");
        } catch (const EDatabaseError &e) {
            // The message starts with the query's name and gives the field name exactly as it was
            // asked for, here in lower case.
            QCOMPARE(e.message(), QStringLiteral("IBQuery2: Field 'obl' not found"));
        }
    }

    void valuesReadAsText()
    {
        Connection c(m_path, QString());
        c.run(QStringLiteral("select cast('ab' as char(6)) as C, 12 as I, cast(1.50 as numeric(9,2)) as D, "
                             "cast('2024-03-01' as date) as DT, cast(null as varchar(5)) as E from rdb$database"));
        // CHAR(6) pads 'ab' to six characters; the padding is trimmed when the value is read back.
        QCOMPARE(c.q.FieldByName("C")->AsString(), QStringLiteral("ab"));   // CHAR padding trimmed
        QCOMPARE(c.q.FieldByName("I")->AsString(), QStringLiteral("12"));
        // A numeric(9,2) value keeps both decimals, and a date reads back as year-month-day.
        QCOMPARE(c.q.FieldByName("D")->AsString(), QStringLiteral("1.50"));
        QCOMPARE(c.q.FieldByName("DT")->AsString(), QStringLiteral("2024-03-01"));
        QVERIFY(c.q.FieldByName("E")->IsNull());
        QCOMPARE(c.q.FieldByName("E")->AsString(), QString());
    }

    // A text column's size counts characters, whatever bytes a character
    // takes in the set that the server sends it in.
    void textColumnSizeInCharacters_data()
    {
        // lcType is the connection's character set, passed as Connection's fourth argument.
        QTest::addColumn<QString>("lcType");
        QTest::addColumn<QString>("type");
        QTest::addColumn<QString>("text");
        QTest::addColumn<int>("size");
        QTest::newRow("WIN1251") << "WIN1251" << "varchar(10)" << "Київ" << 10;
        QTest::newRow("UTF8") << "UTF8" << "varchar(10)" << "Київ" << 10;
        QTest::newRow("UNICODE_FSS") << "UNICODE_FSS" << "varchar(10)" << "Київ" << 10;
        // For CHAR as well, Size() gives the declared 7 characters, even though the character set
        // can take more than one byte per character.
        QTest::newRow("UNICODE_FSS, char") << "UNICODE_FSS" << "char(7)" << "Київ" << 7;
        QTest::newRow("NONE, a UTF8 column") << "NONE" << "varchar(10) character set utf8" << "Київ" << 10;
        QTest::newRow("UTF8, a column without a set") << "UTF8" << "varchar(10) character set none" << "Kyiv" << 10;
        // OCTETS and NONE columns are tested with ASCII text only, where characters and bytes are
        // the same.
        QTest::newRow("UTF8, an OCTETS column") << "UTF8" << "varchar(10) character set octets" << "Kyiv" << 10;
    }
    void textColumnSizeInCharacters()
    {
        QFETCH(QString, lcType);
        QFETCH(QString, type);
        QFETCH(QString, text);
        QFETCH(int, size);
        Connection c(m_path, QString(), {}, lcType);
        // For example, the UNICODE_FSS char row sends "select cast(:t as char(7)) as T from
        // rdb$database".
        c.run(QStringLiteral("select cast(:t as %1) as T from rdb$database").arg(type), {text});
        QCOMPARE(c.q.FieldByName("T")->Size(), size);
        // "Київ" is four characters, so char(7) pads it; it still reads back unpadded.
        QCOMPARE(c.q.FieldByName("T")->AsString(), text);
    }

    // --- text on the wire

    void win1251RoundTrip_data()
    {
        QTest::addColumn<QString>("text");
        const QString upper = QStringLiteral("АБВГҐДЕЄЖЗИІЇЙКЛМНОПРСТУФХЦЧШЩЬЮЯ");
        QTest::newRow("upper case") << upper;
        QTest::newRow("lower case") << upper.toLower();
        // U+02BC is removed because it falls outside WIN1251 (see the modifier apostrophe row
        // below). The ASCII apostrophe and U+2019 stay.
        QTest::newRow("apostrophes") << QStringLiteral("Пʼ ім'я, м’ята").remove(QChar(0x02BC));
        QTest::newRow("blanks kept") << QStringLiteral("  Київ  ");
        QTest::newRow("comma decimal") << QStringLiteral("12,5");
        // An empty string has to come back as empty, not as some other value.
        QTest::newRow("empty") << QString();
        QTest::newRow("WIN1251 signs") << QStringLiteral("№ « » € — …");
    }
    void win1251RoundTrip()
    {
        QFETCH(QString, text);
        Connection w(m_path, QString());
        // The text goes into both N and FAM, so the lookup by N below finds the very row that was
        // written.
        w.run(insertMain(), {text, text, QStringLiteral("x")});
        w.tr.CommitRetaining();
        QCOMPARE(w.column(QStringLiteral("select FAM from MAIN where N = :N"), "FAM", {text}), QStringList{text});
        // Stored as the letters themselves: a UTF-8 connection reads the same text.
        Connection u(m_path, QString(), {}, QStringLiteral("UTF8"));
        QCOMPARE(u.column(QStringLiteral("select FAM from MAIN"), "FAM"), QStringList{text});
    }

    void characterOutsideWin1251IsRefusedBeforeSending_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("shown");
        // shown is the refused character in quotes followed by its code point. The emoji is one
        // character, U+1F600, even though it takes two UTF-16 units.
        QTest::newRow("w circumflex") << QStringLiteral("Ярослаŵ") << QStringLiteral("'ŵ' (U+0175)");
        QTest::newRow("CJK") << QStringLiteral("Київ中") << QStringLiteral("'中' (U+4E2D)");
        QTest::newRow("emoji") << QStringLiteral("ok 😀") << QStringLiteral("'😀' (U+1F600)");
        QTest::newRow("modifier apostrophe") << QStringLiteral("Пʼять") << QStringLiteral("'ʼ' (U+02BC)");
    }
    void characterOutsideWin1251IsRefusedBeforeSending()
    {
        QFETCH(QString, text);
        QFETCH(QString, shown);
        Connection c(m_path, QString());
        try {
            c.run(insertMain(), {QStringLiteral("1"), text, QStringLiteral("x")});
            QFAIL("no error");
        } catch (const EIBInterBaseError &) {
            QFAIL("reached the server");
        } catch (const EDatabaseError &e) {
            QCOMPARE(e.message(), QStringLiteral("IBQuery2: parameter FAM: the character %1 cannot be written in "
                                                 "the character set WIN1251")
                                      .arg(shown));
        }
        QVERIFY(!c.q.Active());
        // The check happens before attaching, so the database is still not connected.
        QVERIFY(!c.db.Connected());   // nothing was sent, not even a connection request
        // Same for text in the statement itself.
        QVERIFY_THROWS_EXCEPTION(EDatabaseError,
                                 c.run(QStringLiteral("select N from MAIN where FAM = '%1'").arg(text)));
        QVERIFY(!c.db.Connected());
        Connection check(m_path, QString());
        // Nothing was inserted by the refused statement.
        QVERIFY(check.column(QStringLiteral("select N from MAIN"), "N").isEmpty());
    }

    void tooLongTextIsTheServersError()
    {
        Connection c(m_path, QString());
        try {
            // 256 copies of Ж, which WIN1251 can encode. The client's character check passes, and
            // the length is left for the server to refuse.
            c.run(insertMain(), {QStringLiteral("1"), QString(256, QChar(0x0416)), QStringLiteral("x")});
            QFAIL("no error");
        } catch (const EIBInterBaseError &e) {
            QVERIFY2(e.message().contains(QStringLiteral("string right truncation")), qPrintable(e.message()));
            QVERIFY(e.hasCode(335544321));   // arithmetic exception, numeric overflow, or string truncation
        }
    }

    // --- errors

    void serverErrorsCarryTheServersText()
    {
        Connection c(m_path, QString());
        try {
            c.run(QStringLiteral("select nosuch from MAIN"));
            QFAIL("no error");
        } catch (const EIBInterBaseError &e) {
            QCOMPARE(e.message(), QStringLiteral("Dynamic SQL Error\nSQL error code = -206\nColumn unknown\n"
                                                 "NOSUCH\nAt line 1, column 8"));
            // The SQL code and the Firebird error number are both taken from the server's status.
            QCOMPARE(e.SQLCode(), -206);
            QCOMPARE(e.IBErrorCode(), qint64(335544569));
        }
        QVERIFY(!c.q.Active());
        // The connection is fine for the next statement.
        c.run(QStringLiteral("select count(*) as C from MAIN"));
        QCOMPARE(c.q.FieldByName("c")->AsString(), QStringLiteral("0"));
    }

    // The library's text is the message, whole: with a password that is a
    // word of the path it still names the file as given.
    void wrongPathIsRefused()
    {
        const QString password = QStringLiteral("nosuch");
        // The directory named after the password does not exist in the temp dir, so opening the
        // file fails. The path in the message must still contain "nosuch" and not have it hidden
        // as a password.
        const QString path = m_dir.filePath(password + QStringLiteral("/BANK.dbe"));
        Connection c(path, password);
        try {
            c.run(QStringLiteral("select N from MAIN"));
            QFAIL("no error");
        } catch (const EIBInterBaseError &e) {
            QVERIFY(e.hasCode(335544344));   // I/O error during open
            const QString start = QStringLiteral("I/O error during \"open\" operation for file \"") + path
                                  + QStringLiteral("\"\nError while trying to open file\n");
            QVERIFY2(e.message().startsWith(start), qPrintable(e.message()));
            // After the fixed start the message carries more text, the reason the file could not
            // be opened.
            QVERIFY(e.message().size() > start.size());
        }
        QVERIFY(!c.db.Connected());
        QVERIFY(!c.q.Active());
    }

    void passwordOutsideTheCharacterSetIsNotShown()
    {
        // 中 cannot be written in WIN1251. Whether the refusal is local or from the server, neither
        // part of the password may show in the message.
        Connection c(m_path, QStringLiteral("пароль中"));
        try {
            c.db.Open();
            QFAIL("no error");
        } catch (const EDatabaseError &e) {
            QVERIFY2(!e.message().contains(QStringLiteral("中")), qPrintable(e.message()));
            QVERIFY(!e.message().contains(QStringLiteral("пароль")));
        }
    }

    void noServerAnswering()
    {
        const fbtest::ClosedLoopbackPort closed;
        QVERIFY(closed.port() != 0);
        // A remote connection string of the form host/port:path, pointing at a loopback port where
        // no server is expected to answer.
        Connection c(QStringLiteral("127.0.0.1/%1:").arg(closed.port()) + m_path, QStringLiteral("pw"));
        try {
            c.db.Open();
            QFAIL("no error");
        } catch (const EIBInterBaseError &e) {
            QVERIFY(e.hasCode(335544721));   // network error
            QVERIFY2(e.message().contains(QStringLiteral("Unable to complete network request")),
                     qPrintable(e.message()));
        }
        QVERIFY(!c.db.Connected());
    }

    void terminationSignalStillEndsTheProcess()
    {
        // A child opens the database and gets SIGTERM, as a program does at logout.
        QProcess child;
        // Re-runs this test binary in child mode (see main) on this test's database, with at most
        // 20 seconds for it to finish.
        child.start(QCoreApplication::applicationFilePath(), {QStringLiteral("--open-then-sigterm"), m_path});
        QVERIFY(child.waitForFinished(20000));
        // A crash exit means the signal ended the child. If SIGTERM were swallowed, the child
        // would sleep and return 0, which is a normal exit.
        QCOMPARE(child.exitStatus(), QProcess::CrashExit);   // ended by the signal
        QVERIFY2(child.readAllStandardOutput().contains("attached"), "the child did not connect");
    }
};

// The same components against the loopback server that FB_TEST_SERVER names.
class TestIbxServer : public QObject {
    Q_OBJECT

    QTemporaryDir m_dir;

private slots:
    void serverConnectsAndRefusesAWrongPassword()
    {
        QTemporaryDir dir;
        // 0x7777 sets every read, write and execute flag Qt defines for owner, user, group and
        // others.
        QFile::setPermissions(dir.path(), QFileDevice::Permissions(0x7777));   // the server writes here
        const QString path = fbtest::serverPrefix() + dir.filePath(QStringLiteral("BANK.dbe"));
        bank::createBank(path, fbtest::serverPassword());
        {
            Connection c(path, fbtest::serverPassword());
            c.run(insertMain(), {QStringLiteral("1"), QStringLiteral("Гнатюк"), QStringLiteral("Ґава")});
            c.tr.CommitRetaining();
            QCOMPARE(c.column(QStringLiteral("select fam from main"), "FAM"), QStringList{"Гнатюк"});
        }
        // A wrong password, an empty one, and the right one with an extra character.
        const QStringList wrong = {QStringLiteral("wrong-Пароль-1"), QString(), fbtest::serverPassword() + "x"};
        for (const QString &pw : wrong) {
            Connection c(path, pw);
            try {
                c.run(QStringLiteral("select N from MAIN"));
                QFAIL("no error");
            } catch (const EIBInterBaseError &e) {
                QVERIFY(e.hasCode(335544472));   // login refused
                QVERIFY2(e.message().startsWith(QStringLiteral("Your user name and password are not defined")),
                         qPrintable(e.message()));
                // An empty string is contained in every message, so the leak check is skipped for
                // it.
                if (!pw.isEmpty())
                    QVERIFY(!e.message().contains(pw));
                QVERIFY(!e.message().contains(fbtest::serverPassword()));
            }
            QVERIFY(!c.db.Connected());
        }
    }

    void serverThatDiesFailsTheNextCall()
    {
        QTemporaryDir dir;
        QFile::setPermissions(dir.path(), QFileDevice::Permissions(0x7777));
        const QString file = dir.filePath(QStringLiteral("BANK.dbe"));
        bank::createBank(fbtest::serverPrefix() + file, fbtest::serverPassword());
        auto relay = std::make_unique<Relay>(fbtest::serverPort());
        // Connects through the relay, so destroying the relay drops only this connection while the
        // server keeps running. The read-committed transaction stays open across the drop.
        Connection c(QStringLiteral("127.0.0.1/%1:").arg(relay->port()) + file, fbtest::serverPassword(), readCommitted);
        QVERIFY(c.column(QStringLiteral("select N from MAIN"), "N").isEmpty());
        // The relay's destructor cuts the connection, joins its thread and closes the sockets.
        relay.reset();   // the connection drops
        try {
            c.run(QStringLiteral("select N from MAIN"));
            QFAIL("no error");
        } catch (const EIBInterBaseError &e) {
            QVERIFY2(ibx::isConnectionLost(e), qPrintable(e.message()));
            QVERIFY2(e.message().contains(QStringLiteral("connection")), qPrintable(e.message()));
            QVERIFY(!e.message().contains(fbtest::serverPassword()));
        }
        QVERIFY(!c.q.Active());
        // The transaction went with the connection.
        QVERIFY_THROWS_EXCEPTION(EIBInterBaseError, c.tr.CommitRetaining());
        QVERIFY(!c.tr.InTransaction());
        // Close after a lost connection must succeed and leave both the connection and the
        // transaction ended.
        c.db.Close();   // releases what is left without a further error
        QVERIFY(!c.db.Connected());
        QVERIFY(!c.tr.InTransaction());
    }

    void serverWrongPath()
    {
        // The directory "none" is never created in m_dir, so the server cannot open the file.
        Connection c(fbtest::serverPrefix() + m_dir.filePath(QStringLiteral("none/BANK.dbe")), fbtest::serverPassword());
        try {
            c.db.Open();
            QFAIL("no error");
        } catch (const EIBInterBaseError &e) {
            QVERIFY(e.hasCode(335544344));
            QVERIFY(!e.message().contains(fbtest::serverPassword()));
        }
    }
};

// Child of terminationSignalStillEndsTheProcess: survives SIGTERM only when the
// client library's handler is left in place.
static int openThenSigterm(const char *path)
{
    // SIGTERM is reset to its default action before attaching. A handler in place afterwards can
    // only come from opening the database.
    std::signal(SIGTERM, SIG_DFL);
    Connection c(QString::fromLocal8Bit(path), QString());
    c.db.Open();
    std::printf("attached\n");
    std::fflush(stdout);
    // If SIGTERM is handled without ending the process, the child sleeps 3 seconds and returns 0,
    // which the parent sees as a normal exit and fails.
    std::raise(SIGTERM);
    ::sleep(3);
    return 0;
}

int main(int argc, char **argv)
{
    // Child mode for terminationSignalStillEndsTheProcess needs exactly the flag and a path. Any
    // other command line runs both test classes through fbtest::runCases.
    if (argc == 3 && std::strcmp(argv[1], "--open-then-sigterm") == 0)
        return openThenSigterm(argv[2]);
    return fbtest::runCases<QCoreApplication, TestIbx, TestIbxServer>(argc, argv);
}
#include "tst_ibx.moc"
