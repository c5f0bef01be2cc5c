#pragma once
// Internals of the Firebird components: text conversion for the wire,
// parameter blocks, errors from status vectors, creating a database file.
#include <QByteArray>
#include <QString>
#include <QStringList>
#include <QVector>
#include <memory>

#include <csignal>

#include "ibx/ibdatabase.h"

namespace ibx {

// Converts text between Qt and the connection's character set (iconv).
// A character that the set cannot hold is an EDatabaseError, never a substitute.
class Codec {
public:
    explicit Codec(const QString &firebirdCharset);
    ~Codec();
    Codec(const Codec &) = delete;
    Codec &operator=(const Codec &) = delete;

    const QString &charsetName() const { return m_charset; }
    // what names the text in the error ("IBQuery1: parameter FAM"); secret
    // keeps the offending character out of the message.
    QByteArray encode(const QString &text, const QString &what, bool secret = false) const;
    // Bytes the set does not define become U+FFFD.
    QString decode(const char *data, int length) const;

    // The iconv name of a Firebird character set; empty when unknown.
    static QByteArray iconvName(const QString &firebirdCharset);

private:
    [[noreturn]] void refuse(const QString &text, int at, const QString &what, bool secret) const;

    QString m_charset;
    bool m_utf8 = false;
    // Single-byte sets: both directions as tables that iconv fills once.
    char16_t m_toUnicode[256] = {};
    std::unique_ptr<unsigned char[]> m_fromUnicode;   // 65536 entries; 0 = not in the set
};

// Splits "name=value" (the name case-insensitive, an "isc_dpb_"/"isc_tpb_" prefix allowed).
struct ParamItem {
    QString name;    // lower case, without prefix
    QString value;
    bool hasValue = false;
};
ParamItem parseParam(const QString &line);

// Database parameter block of a connection's params; throws for an unknown
// name or an over-long value (without showing the value).
QByteArray buildDpb(const QStringList &params, const Codec &codec, const QString &owner, int dialect,
                    const QString &createCharset = QString());
// Transaction parameter block; empty params give an empty block (server default).
QByteArray buildTpb(const QStringList &params, const QString &owner);

// An EIBInterBaseError from a failed status vector: all message lines of
// fb_interpret as the client library wrote them, the gds codes and the SQLCODE.
// The library's texts never carry the password, so nothing is masked.
EIBInterBaseError makeError(const intptr_t *status, const Codec *codec);
// One line of fb_interpret. Its parts come from different places: the
// operating system's texts in the locale's UTF-8, file names as given (UTF-8),
// the server's texts in the connection's character set. A line that is valid
// UTF-8 is read as UTF-8, any other in the connection's set (codec).
QString decodeMessageLine(const char *data, int length, const Codec *codec);
// Network failures mean the attachment is gone.
bool isConnectionLost(const EIBInterBaseError &e);

// While it lives, the process keeps the dispositions of SIGINT and SIGTERM
// that it had when it was made, exactly (an ignored signal stays ignored, the
// default action stays the default), whatever the client library sets.
// Every call that may attach lives inside one: a signal with the default
// action then ends the process at any moment, also while a call waits for a
// server that never answers.
class KeepSignalDispositions {
public:
    KeepSignalDispositions();
    ~KeepSignalDispositions();
    KeepSignalDispositions(const KeepSignalDispositions &) = delete;
    KeepSignalDispositions &operator=(const KeepSignalDispositions &) = delete;

private:
    void restore() const;
    struct sigaction m_int {};
    struct sigaction m_term {};
};

// Creates an empty database file (dialect 3 by default) with the given
// connection params and default character set, and detaches.
void createDatabase(const QString &path, const QStringList &params, const QString &defaultCharset,
                    int dialect = 3, int pageSize = 8192);

} // namespace ibx
