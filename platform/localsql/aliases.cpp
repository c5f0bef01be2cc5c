/*
 * Keeps the engine's alias file, an INI text of "[alias]" sections whose Path key names a database
 * file. Both public calls read the whole file into lines with readLines and classify each line
 * with sectionOf, isComment and keyValue. lookup only reads and returns the first Path it meets
 * under a matching section. registerAlias edits that line list in memory and writes it all back at
 * once, so every unrelated line, comment and section keeps its text and order.
 */
#include "localsql/aliases.h"

#include "localsql/engineerror.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSaveFile>
#include <QStringList>

namespace localsql {

namespace {

// The file's lines; none when there is no such file. Anything but a regular
// file is refused before it is opened: a FIFO would block the program, a
// device would never end.
QStringList readLines(const QString &file)
{
    // A missing file reads as no lines: lookup then finds nothing, and registerAlias writes a new
    // file.
    const QFileInfo info(file);
    if (!info.exists())
        return {};
    if (!info.isFile())
        throw EDBEngineError(QStringLiteral("The alias file '%1' is not a regular file").arg(file));
    QFile f(file);
    if (!f.open(QIODevice::ReadOnly))
        throw EDBEngineError(QStringLiteral("Cannot read the alias file '%1': %2").arg(file, f.errorString()));
    QString text = QString::fromUtf8(f.readAll());
    // CR LF becomes LF, so the rewritten file has LF line ends throughout.
    text.replace(QLatin1String("\r\n"), QLatin1String("\n"));
    QStringList lines = text.split(QLatin1Char('\n'));
    // "a\nb\n" splits into "a", "b", ""; the empty last entry is dropped so that each rewrite does
    // not add a blank line.
    if (!lines.isEmpty() && lines.last().isEmpty())
        lines.removeLast();
    return lines;
}

// "[name]" -> name; empty for other lines.
QString sectionOf(const QString &line)
{
    const QString t = line.trimmed();
    // "[]" gives an empty name, which callers treat as no section.
    if (t.size() >= 2 && t.startsWith(QLatin1Char('[')) && t.endsWith(QLatin1Char(']')))
        return t.mid(1, t.size() - 2).trimmed();
    return QString();
}

bool isComment(const QString &line)
{
    const QString t = line.trimmed();
    return t.isEmpty() || t.startsWith(QLatin1Char(';')) || t.startsWith(QLatin1Char('#'));
}

bool keyValue(const QString &line, QString &key, QString &value)
{
    if (isComment(line))
        return false;
    // The first '=' splits the line: "Path=a=b" gives key Path and value "a=b".
    const int eq = line.indexOf(QLatin1Char('='));
    if (eq < 0)
        return false;
    key = line.left(eq).trimmed();
    value = line.mid(eq + 1).trimmed();
    return true;
}

} // namespace

QString AliasRegistry::configPath()
{
    const QByteArray env = qgetenv("LOCALSQL_ALIASES");
    if (!env.isEmpty())
        return QString::fromLocal8Bit(env);
    QString base = QString::fromLocal8Bit(qgetenv("XDG_CONFIG_HOME"));
    if (base.isEmpty())
        base = QDir::homePath() + QStringLiteral("/.config");
    return base + QStringLiteral("/localsql/aliases.ini");
}

QString AliasRegistry::lookup(const QString &alias, const QString &configFile)
{
    // Lines above the first section header belong to no alias.
    bool inSection = false;
    for (const QString &line : readLines(configFile)) {
        const QString section = sectionOf(line);
        if (!section.isEmpty()) {
            // Each header switches matching on or off, so a repeated section of the same alias is
            // searched too.
            inSection = section.compare(alias, Qt::CaseInsensitive) == 0;
            continue;
        }
        QString key, value;
        if (inSection && keyValue(line, key, value) && key.compare(QLatin1String("Path"), Qt::CaseInsensitive) == 0)
            return value;
    }
    return QString();
}

void AliasRegistry::registerAlias(const QString &alias, const QString &databasePath, const QString &configFile)
{
    QStringList lines = readLines(configFile);
    const QString pathLine = QStringLiteral("Path=") + databasePath;
    int sectionAt = -1;
    for (int i = 0; i < lines.size(); ++i) {
        if (sectionOf(lines.at(i)).compare(alias, Qt::CaseInsensitive) == 0) {
            sectionAt = i;
            break;
        }
    }
    if (sectionAt < 0) {
        // A blank line goes before the new section unless the file already ends with one.
        if (!lines.isEmpty() && !lines.last().trimmed().isEmpty())
            lines << QString();
        lines << QStringLiteral("[%1]").arg(alias) << pathLine;
    } else {
        int i = sectionAt + 1;
        bool done = false;
        // The search stops at the next section header, so a Path of another alias is never
        // overwritten.
        for (; i < lines.size() && sectionOf(lines.at(i)).isEmpty(); ++i) {
            QString key, value;
            if (keyValue(lines.at(i), key, value) && key.compare(QLatin1String("Path"), Qt::CaseInsensitive) == 0) {
                lines[i] = pathLine;
                done = true;
                break;
            }
        }
        if (!done)
            lines.insert(sectionAt + 1, pathLine);
    }

    const QFileInfo info(configFile);
    if (!QDir().mkpath(info.absolutePath()))
        throw EDatabaseError(QStringLiteral("Cannot create the folder '%1'").arg(info.absolutePath()));
    // QSaveFile writes to a temporary file and replaces the real one only on commit, so a failed
    // write leaves the old file as it was.
    QSaveFile out(configFile);
    if (!out.open(QIODevice::WriteOnly))
        throw EDatabaseError(QStringLiteral("Cannot write '%1': %2").arg(configFile, out.errorString()));
    out.write((lines.join(QLatin1Char('\n')) + QLatin1Char('\n')).toUtf8());
    if (!out.commit())
        throw EDatabaseError(QStringLiteral("Cannot write '%1': %2").arg(configFile, out.errorString()));
}

} // namespace localsql
