/*
 * Finds, reads and writes a small INI-style settings file that holds the database path and
 * password; environment variables take precedence over the file. The file and the default database
 * go under the XDG base directories, falling back to folders under home. readSettings opens the
 * file once, checks its type, owner and permissions on that descriptor, reads it to the end,
 * requires strict UTF-8 and lets parse pick the two keys out of the database group. store writes
 * the same format through a descriptor that is made mode 0600 before any byte goes in. Failures
 * are thrown as EDatabaseError, naming the file.
 */
#include "LoanSettings.h"

#include "core/exceptions.h"

#include <QByteArray>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QStringDecoder>

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

const char *const kGroup = "database";
const char *const kPathKey = "path";
const char *const kPasswordKey = "password";

// A variable that is unset, empty or relative is ignored: with XDG_CONFIG_HOME unset, the result
// is home plus "/.config".
QString xdgDir(const char *variable, const QString &fallbackUnderHome)
{
    const QString dir = qEnvironmentVariable(variable);
    if (!dir.isEmpty() && QDir::isAbsolutePath(dir))
        return dir;
    return QDir::homePath() + QLatin1Char('/') + fallbackUnderHome;
}

EDatabaseError settingsError(const QString &file, const QString &what)
{
    return EDatabaseError(QStringLiteral("The settings file %1 %2").arg(file, what));
}

EDatabaseError notARegularFile(const QString &file)
{
    return settingsError(file, QStringLiteral("is not a regular file"));
}

EDatabaseError cannotRead(const QString &file, int error)
{
    return settingsError(file, QStringLiteral("cannot be read: ") + QString::fromLocal8Bit(std::strerror(error)));
}

// A descriptor closed when it goes.
struct Descriptor {
    // Is -1 when the open failed; the destructor then closes nothing. Copying is deleted, so only
    // one object closes a descriptor.
    int fd;
    explicit Descriptor(int f) : fd(f) {}
    ~Descriptor()
    {
        if (fd >= 0)
            ::close(fd);
    }
    Descriptor(const Descriptor &) = delete;
    Descriptor &operator=(const Descriptor &) = delete;
};

struct Settings {
    // The has flags tell a missing key apart from a key whose value is empty.
    bool hasPath = false;
    QString path;
    bool hasPassword = false;
    QString password;
};

// Lines before any header, and lines in other groups, are ignored, and a repeated key keeps its
// last value. The key is trimmed but the value is not: "password = x" gives " x".
void parse(const QString &text, Settings &out)
{
    bool inGroup = false;
    for (QStringView line : QStringView(text).split(QLatin1Char('\n'))) {
        // Drops the '\r' of CRLF line ends.
        if (line.endsWith(QLatin1Char('\r')))
            line.chop(1);
        const QStringView trimmed = line.trimmed();
        if (trimmed.startsWith(QLatin1Char('[')) && trimmed.endsWith(QLatin1Char(']'))) {
            // The group name is trimmed inside the brackets and compared with case.
            inGroup = trimmed.mid(1, trimmed.size() - 2).trimmed() == QLatin1String(kGroup);
            continue;
        }
        const qsizetype eq = line.indexOf(QLatin1Char('='));
        if (!inGroup || eq < 0)
            continue;
        const QStringView key = line.left(eq).trimmed();
        const QString value = line.mid(eq + 1).toString();
        if (key == QLatin1String(kPathKey)) {
            out.hasPath = true;
            out.path = value;
        } else if (key == QLatin1String(kPasswordKey)) {
            out.hasPassword = true;
            out.password = value;
        }
    }
}

// The settings file's values; none when there is no file. The checks are made
// on the file as opened, so that a file changed in between is not the one read.
Settings readSettings()
{
    Settings out;
    const QString file = LoanSettings::settingsFile();
    const QByteArray name = QFile::encodeName(file);
    // Opening does not wait for a FIFO's writer; a device is refused before it is read.
    const Descriptor d(::open(name.constData(), O_RDONLY | O_CLOEXEC | O_NONBLOCK | O_NOCTTY));
    if (d.fd < 0) {
        const int error = errno;
        struct stat link {};
        // ENOENT together with a failing lstat means nothing is at the path. A dangling link also
        // gives ENOENT, but lstat succeeds on it, so it is reported as unreadable instead of
        // yielding the defaults.
        if (error == ENOENT && ::lstat(name.constData(), &link) != 0)
            return out;   // no settings file: the defaults
        throw cannotRead(file, error);
    }
    struct stat st {};
    if (::fstat(d.fd, &st) != 0)
        throw cannotRead(file, errno);
    if (!S_ISREG(st.st_mode))
        throw notARegularFile(file);
    // The file must belong to the effective user and must not be writable by the group or others.
    if (st.st_uid != ::geteuid())
        throw settingsError(file, QStringLiteral("belongs to another user; it must be your own"));
    if (st.st_mode & (S_IWGRP | S_IWOTH))
        throw settingsError(file, QStringLiteral("can be written by other users; make it writable by its owner "
                                                 "only (chmod 600)"));
    QByteArray bytes;
    char buffer[4096];
    for (;;) {
        // Reads until end of file, retrying a read that a signal interrupted.
        const ssize_t n = ::read(d.fd, buffer, sizeof buffer);
        if (n < 0 && errno == EINTR)
            continue;
        if (n < 0)
            throw cannotRead(file, errno);
        if (n == 0)
            break;
        bytes.append(buffer, n);
    }
    QStringDecoder utf8(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless);
    const QString text = utf8.decode(bytes);
    // Any invalid UTF-8 sequence refuses the whole file.
    if (utf8.hasError())
        throw settingsError(file, QStringLiteral("is not UTF-8 text"));
    parse(text, out);
    // Read access for others is refused only when a password key is present; a file holding just
    // the path may be readable by all.
    if (out.hasPassword && (st.st_mode & (S_IRGRP | S_IROTH)))
        throw settingsError(file, QStringLiteral("holds the database password but other users can read it; make "
                                                 "it readable by its owner only (chmod 600)"));
    return out;
}

} // namespace

QString LoanSettings::settingsFile()
{
    return xdgDir("XDG_CONFIG_HOME", QStringLiteral(".config")) + QStringLiteral("/pozyka/pozyka.ini");
}

QString LoanSettings::defaultDatabasePath()
{
    return xdgDir("XDG_DATA_HOME", QStringLiteral(".local/share")) + QStringLiteral("/pozyka/")
           + QLatin1String(defaultFileName);
}

QString LoanSettings::databasePath()
{
    // A non-empty variable wins. Otherwise an empty path in the file counts as none, and the
    // default is used.
    const QString env = qEnvironmentVariable("POZYKA_DATABASE");
    if (!env.isEmpty())
        return env;
    const Settings settings = readSettings();
    if (settings.hasPath && !settings.path.isEmpty())
        return settings.path;
    return defaultDatabasePath();
}

QString LoanSettings::password()
{
    // A variable that is set wins even when empty, unlike the path. With no file the password is
    // empty.
    if (qEnvironmentVariableIsSet("POZYKA_PASSWORD"))
        return qEnvironmentVariable("POZYKA_PASSWORD");
    return readSettings().password;
}

void LoanSettings::store(const QString &databasePath, const QString &password)
{
    const QString file = settingsFile();
    // One value per line: a line break would start a new key on the next read, so it is refused.
    for (const QString &value : {databasePath, password})
        if (value.contains(QLatin1Char('\n')) || value.contains(QLatin1Char('\r')))
            throw settingsError(file, QStringLiteral("cannot hold a value with a line break"));
    const QString dir = QFileInfo(file).absolutePath();
    if (!QDir().mkpath(dir))
        throw EDatabaseError(QStringLiteral("Cannot create the folder %1").arg(dir));
    // Made private before anything is written into it, and kept so. Opening
    // does not wait for a FIFO's reader, and nothing but a regular file is
    // made private or written.
    const QByteArray name = QFile::encodeName(file);
    // The 0600 mode applies only when the file is created; fchmod below covers an existing file.
    // O_TRUNC is left out, so nothing is cut before the regular-file check.
    const Descriptor d(::open(name.constData(), O_WRONLY | O_CREAT | O_CLOEXEC | O_NONBLOCK | O_NOCTTY, 0600));
    if (d.fd < 0) {
        struct stat st {};
        if (::stat(name.constData(), &st) == 0 && !S_ISREG(st.st_mode))
            throw notARegularFile(file);
        throw EDatabaseError(QStringLiteral("Cannot write the settings file %1").arg(file));
    }
    struct stat st {};
    if (::fstat(d.fd, &st) != 0 || !S_ISREG(st.st_mode))
        throw notARegularFile(file);
    if (::fchmod(d.fd, 0600) != 0)
        throw EDatabaseError(QStringLiteral("Cannot make the settings file %1 private").arg(file));
    QString text = QLatin1Char('[') + QLatin1String(kGroup) + QStringLiteral("]\n") + QLatin1String(kPathKey)
                   + QLatin1Char('=') + databasePath + QLatin1Char('\n');
    // An empty password leaves the key out, and a later read then returns an empty password.
    if (!password.isEmpty())
        text += QLatin1String(kPasswordKey) + QLatin1Char('=') + password + QLatin1Char('\n');
    const QByteArray bytes = text.toUtf8();
    // Truncates only after the checks and fchmod, so old content longer than the new text does not
    // remain.
    if (::ftruncate(d.fd, 0) != 0)
        throw EDatabaseError(QStringLiteral("Cannot write the settings file %1").arg(file));
    // Writes until every byte is out, handling short writes and retrying after a signal; a
    // zero-byte write is taken as a failure, so the loop cannot spin.
    for (qsizetype done = 0; done < bytes.size();) {
        const ssize_t n = ::write(d.fd, bytes.constData() + done, size_t(bytes.size() - done));
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0)
            throw EDatabaseError(QStringLiteral("Cannot write the settings file %1").arg(file));
        done += n;
    }
    // Flushed to disk before returning, and a failure to flush is reported like a failed write.
    if (::fsync(d.fd) != 0)
        throw EDatabaseError(QStringLiteral("Cannot write the settings file %1").arg(file));
}
