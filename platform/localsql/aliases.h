#pragma once

#include <QString>

namespace localsql {

// The engine's alias configuration: an INI file with one section per alias and
// the database file under the key Path:
//   [zapasy]
//   Path=/home/me/zapasy.sqlite
// It is the file that LOCALSQL_ALIASES names, else
// $XDG_CONFIG_HOME/localsql/aliases.ini (~/.config/localsql/aliases.ini).
class AliasRegistry {
public:
    static QString configPath();

    // Path of the alias' database file; empty when the file has no such alias
    // or does not exist. Alias names compare case-insensitively. Throws
    // EDBEngineError for a file that is not a regular file or cannot be read.
    static QString lookup(const QString &alias, const QString &configFile = configPath());

    // Sets (or adds) the alias' Path, keeping every other line of the file.
    // Creates the file and its folder when missing. Throws EDatabaseError.
    static void registerAlias(const QString &alias, const QString &databasePath,
                              const QString &configFile = configPath());
};

} // namespace localsql
