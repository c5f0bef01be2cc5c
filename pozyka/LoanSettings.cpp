#include "LoanSettings.h"

#include "core/exceptions.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSettings>
#include <QStandardPaths>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

const char *const kPathKey = "database/path";
const char *const kPasswordKey = "database/password";

QString xdgDir(const char *variable, const QString &fallbackUnderHome)
{
    const QString dir = qEnvironmentVariable(variable);
    if (!dir.isEmpty() && QDir::isAbsolutePath(dir))
        return dir;
    return QDir::homePath() + QLatin1Char('/') + fallbackUnderHome;
}

EDatabaseError notARegularFile(const QString &file)
{
    return EDatabaseError(QStringLiteral("The settings file %1 is not a regular file").arg(file));
}

// Whether the settings file is there to be read. Only a regular file (or a
// link to one) is read: a FIFO would block the read, a device never end it.
bool settingsFileExists(const QString &file)
{
    struct stat st {};
    if (::stat(QFile::encodeName(file).constData(), &st) != 0)
        return false;
    if (!S_ISREG(st.st_mode))
        throw notARegularFile(file);
    return true;
}

bool groupOrWorldReadable(const QString &file)
{
    struct stat st {};
    if (::stat(QFile::encodeName(file).constData(), &st) != 0)
        return false;
    return (st.st_mode & (S_IRGRP | S_IROTH)) != 0;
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
    const QString env = qEnvironmentVariable("POZYKA_DATABASE");
    if (!env.isEmpty())
        return env;
    const QString file = settingsFile();
    if (settingsFileExists(file)) {
        const QString path = QSettings(file, QSettings::IniFormat).value(QLatin1String(kPathKey)).toString();
        if (!path.isEmpty())
            return path;
    }
    return defaultDatabasePath();
}

QString LoanSettings::password()
{
    if (qEnvironmentVariableIsSet("POZYKA_PASSWORD"))
        return qEnvironmentVariable("POZYKA_PASSWORD");
    const QString file = settingsFile();
    if (!settingsFileExists(file))
        return QString();
    QSettings settings(file, QSettings::IniFormat);
    if (!settings.contains(QLatin1String(kPasswordKey)))
        return QString();
    if (groupOrWorldReadable(file))
        throw EDatabaseError(QStringLiteral("The settings file %1 holds the database password but other users "
                                            "can read it; make it readable by its owner only (chmod 600)")
                                 .arg(file));
    return settings.value(QLatin1String(kPasswordKey)).toString();
}

void LoanSettings::store(const QString &databasePath, const QString &password)
{
    const QString file = settingsFile();
    const QString dir = QFileInfo(file).absolutePath();
    if (!QDir().mkpath(dir))
        throw EDatabaseError(QStringLiteral("Cannot create the folder %1").arg(dir));
    // Create the file private before anything is written into it, and keep
    // it so. Opening does not wait for a FIFO's reader, and nothing but a
    // regular file is made private or written.
    const QByteArray name = QFile::encodeName(file);
    const int fd = ::open(name.constData(), O_WRONLY | O_CREAT | O_CLOEXEC | O_NONBLOCK | O_NOCTTY, 0600);
    if (fd < 0) {
        struct stat st {};
        if (::stat(name.constData(), &st) == 0 && !S_ISREG(st.st_mode))
            throw notARegularFile(file);
        throw EDatabaseError(QStringLiteral("Cannot write the settings file %1").arg(file));
    }
    struct stat st {};
    if (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) {
        ::close(fd);
        throw notARegularFile(file);
    }
    const bool privateNow = ::fchmod(fd, 0600) == 0;
    ::close(fd);
    if (!privateNow)
        throw EDatabaseError(QStringLiteral("Cannot make the settings file %1 private").arg(file));
    {
        QSettings settings(file, QSettings::IniFormat);
        settings.setValue(QLatin1String(kPathKey), databasePath);
        if (password.isEmpty())
            settings.remove(QLatin1String(kPasswordKey));
        else
            settings.setValue(QLatin1String(kPasswordKey), password);
        settings.sync();
        if (settings.status() != QSettings::NoError)
            throw EDatabaseError(QStringLiteral("Cannot write the settings file %1").arg(file));
    }
    if (::chmod(name.constData(), 0600) != 0)
        throw EDatabaseError(QStringLiteral("Cannot make the settings file %1 private").arg(file));
}
