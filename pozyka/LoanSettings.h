#pragma once

#include <QString>

// Installation settings of the loan client: the database path and password.
// They live per user in $XDG_CONFIG_HOME/pozyka/pozyka.ini (~/.config when
// unset), group [database], keys path and password; the environment variables
// POZYKA_DATABASE and POZYKA_PASSWORD override them, and a value that the
// environment gives is not looked for in the file.
//
// The file is UTF-8 text read line by line. "[name]" starts a group; in the
// group [database] a line "key=value" sets key (blanks around it ignored) to
// the text after the first "=", to the end of the line, exactly as written:
// blanks, quotes, commas, semicolons and backslashes are part of the value.
// A "\r" before the line's "\n" belongs to the line end. Other lines are
// ignored; a later line for a key replaces an earlier one.
//
// Every read refuses (EDatabaseError naming the file) a file that exists but
// cannot be read (permissions, a link that leads nowhere, a link loop), that
// is not a regular file, that is not valid UTF-8, that another user owns or
// that group or others can write; one that holds a password also when group
// or others can read it.
class LoanSettings {
public:
    // The database path as the client library takes it: a plain path opens the
    // file with the embedded engine, "host:path" reaches a server. Default:
    // BANK.dbe in $XDG_DATA_HOME/pozyka (~/.local/share when unset).
    static QString databasePath();
    // No built-in value: empty when nothing sets it.
    static QString password();

    static QString settingsFile();
    static QString defaultDatabasePath();
    static constexpr const char *defaultFileName = "BANK.dbe";

    // Writes the settings file whole, readable and writable by its owner
    // only, in the form that the reader reads back character for character.
    // An empty password leaves the key out. A value with a line break cannot
    // be written and is refused.
    static void store(const QString &databasePath, const QString &password);
};
