#pragma once

#include <QString>

// Installation settings of the loan client: the database path and password.
// They live per user in $XDG_CONFIG_HOME/pozyka/pozyka.ini (~/.config when
// unset), group [database], keys path and password; the environment variables
// POZYKA_DATABASE and POZYKA_PASSWORD override them.
class LoanSettings {
public:
    // The database path as the client library takes it: a plain path opens the
    // file with the embedded engine, "host:path" reaches a server. Default:
    // BANK.dbe in $XDG_DATA_HOME/pozyka (~/.local/share when unset).
    static QString databasePath();
    // No built-in value: empty when nothing sets it. A settings file that holds
    // a password must be readable by its owner only; otherwise EDatabaseError.
    static QString password();

    static QString settingsFile();
    static QString defaultDatabasePath();
    static constexpr const char *defaultFileName = "BANK.dbe";

    // Writes the settings file, readable and writable by its owner only.
    // An empty password leaves the key out.
    static void store(const QString &databasePath, const QString &password);
};
