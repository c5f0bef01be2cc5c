#pragma once
// Helpers of the tests on Firebird databases: the loopback server that
// scripts/test starts, test programs that keep their server cases apart, and
// one connection with its transaction and query.

#include "ibx/ibdatabase.h"
#include "ibx/ibquery.h"

#include <QList>
#include <QString>
#include <QStringList>
#include <QDeadlineTimer>
#include <QtTest>

#include <cstdio>
#include <cstring>
#include <vector>

#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

namespace fbtest {

// The server of FB_TEST_SERVER and FB_TEST_PORT as a prefix to a path on it
// ("host:" or "host/port:"); empty when no server is named.
inline QString serverPrefix()
{
    const QString host = qEnvironmentVariable("FB_TEST_SERVER");
    if (host.isEmpty())
        return QString();
    const QString port = qEnvironmentVariable("FB_TEST_PORT");
    return port.isEmpty() ? host + QLatin1Char(':') : host + QLatin1Char('/') + port + QLatin1Char(':');
}

inline QString serverPassword()
{
    return qEnvironmentVariable("FB_TEST_PASSWORD");
}

inline int serverPort()
{
    const int port = qEnvironmentVariableIntValue("FB_TEST_PORT");
    return port ? port : 3050;
}

// The exit code of a server run that found no server: the SKIP_RETURN_CODE
// of the server runs in ctest.
constexpr int noServerExitCode = 77;

// The main of a test program that keeps its server cases in a test object of
// their own: with "-server" as its first argument it runs those, otherwise
// its embedded cases. ctest runs it both ways, the server way labelled
// "server"; a server run with no server named runs nothing and ends with
// noServerExitCode.
template <class Application, class EmbeddedCases, class ServerCases>
int runCases(int argc, char **argv)
{
    const bool server = argc > 1 && std::strcmp(argv[1], "-server") == 0;
    if (server) {
        if (serverPrefix().isEmpty()) {
            std::printf("SKIP   : no Firebird server (FB_TEST_SERVER unset; scripts/test starts one)\n");
            return noServerExitCode;
        }
        argv[1] = argv[0];
        ++argv;
        --argc;
    }
    Application application(argc, argv);
    Application::setAttribute(Qt::AA_Use96Dpi, true);
    if (server) {
        ServerCases cases;
        return QTest::qExec(&cases, argc, argv);
    }
    EmbeddedCases cases;
    return QTest::qExec(&cases, argc, argv);
}

// Binds fd to a loopback port of the system's choice, listening or not;
// the port, 0 when none could be had.
inline quint16 bindLoopback(int fd, bool listen)
{
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    socklen_t length = sizeof address;
    if (fd >= 0 && ::bind(fd, reinterpret_cast<sockaddr *>(&address), sizeof address) == 0
        && (!listen || ::listen(fd, 8) == 0)
        && ::getsockname(fd, reinterpret_cast<sockaddr *>(&address), &length) == 0)
        return ntohs(address.sin_port);
    return 0;
}

// A loopback port on which nothing listens, kept so while this lives: bound
// by the system's choice and never listening, so that every connection to it
// is refused and no other program can take it meanwhile.
class ClosedLoopbackPort {
public:
    ClosedLoopbackPort() : m_fd(::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0)), m_port(bindLoopback(m_fd, false)) {}
    ~ClosedLoopbackPort()
    {
        if (m_fd >= 0)
            ::close(m_fd);
    }
    ClosedLoopbackPort(const ClosedLoopbackPort &) = delete;
    ClosedLoopbackPort &operator=(const ClosedLoopbackPort &) = delete;

    quint16 port() const { return m_port; }   // 0 when no port could be had

private:
    int m_fd;
    quint16 m_port = 0;
};

// A loopback listener on a port of the system's choice that accepts
// connections and never answers: a server that hangs.
class SilentListener {
public:
    SilentListener() : m_fd(::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0)), m_port(bindLoopback(m_fd, true)) {}
    ~SilentListener()
    {
        for (int fd : m_clients)
            ::close(fd);
        if (m_fd >= 0)
            ::close(m_fd);
    }
    SilentListener(const SilentListener &) = delete;
    SilentListener &operator=(const SilentListener &) = delete;

    quint16 port() const { return m_port; }   // 0 when no port could be had

    // Waits until a client has connected and sent its first request, which
    // stays unanswered; false when none came within the time.
    bool waitForRequest(int milliseconds)
    {
        QDeadlineTimer deadline(milliseconds);
        pollfd listening{m_fd, POLLIN, 0};
        if (::poll(&listening, 1, int(deadline.remainingTime())) != 1)
            return false;
        const int client = ::accept4(m_fd, nullptr, nullptr, SOCK_CLOEXEC);
        if (client < 0)
            return false;
        m_clients.push_back(client);
        pollfd request{client, POLLIN, 0};
        return ::poll(&request, 1, int(deadline.remainingTime())) == 1;
    }

private:
    int m_fd;
    quint16 m_port = 0;
    std::vector<int> m_clients;
};

// A connection to a test database with one transaction and one query, named
// as the forms name theirs: user sysdba, the password given, lc_ctype as given.
struct Connection {
    TIBDatabase db;
    TIBTransaction tr;
    TIBQuery q;

    Connection(const QString &path, const QString &password, const QStringList &tpb = {},
               const QString &lcType = QStringLiteral("WIN1251"))
    {
        db.setObjectName(QStringLiteral("IBDatabase1"));
        tr.setObjectName(QStringLiteral("IBTransaction1"));
        q.setObjectName(QStringLiteral("IBQuery2"));
        db.SetDatabaseName(path);
        db.Params() << QStringLiteral("user_name=sysdba") << QStringLiteral("password=") + password
                    << QStringLiteral("lc_ctype=") + lcType;
        db.SetSQLDialect(3);
        db.SetLoginPrompt(false);
        db.SetDefaultTransaction(&tr);
        tr.SetDefaultDatabase(&db);
        tr.Params() = tpb;
        q.SetDatabase(&db);
        q.SetTransaction(&tr);
    }

    // Closes the query, gives it the statement with its parameters bound in order, and opens it.
    void run(const QString &sql, const QStringList &params = {})
    {
        q.Close();
        q.SQL().SetText(sql);
        for (int i = 0; i < params.size(); ++i)
            q.Params().Items(i)->SetAsString(params.at(i));
        q.Open();
    }

    // Every row of a select, each column as text.
    QList<QStringList> rows(const QString &sql, const QStringList &params = {})
    {
        run(sql, params);
        QList<QStringList> out;
        for (; !q.Eof(); q.Next()) {
            QStringList row;
            for (int c = 0; c < q.FieldCount(); ++c)
                row << q.Fields(c)->AsString();
            out << row;
        }
        return out;
    }

    // One column of every row of a select, as text.
    QStringList column(const QString &sql, const QString &field, const QStringList &params = {})
    {
        run(sql, params);
        QStringList out;
        for (; !q.Eof(); q.Next())
            out << q.FieldByName(field)->AsString();
        return out;
    }
};

} // namespace fbtest
