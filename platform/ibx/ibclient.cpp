/*
 * Converts text between Qt strings and a Firebird connection's character set, builds the database
 * and transaction parameter blocks from "name=value" lines, turns failed status vectors into
 * EIBInterBaseError, and creates database files. A Codec is built for one character set; buildDpb
 * uses it to encode the user name, password and role, and makeError uses it to read message lines
 * that are not valid UTF-8. Each attach or create here runs inside a KeepSignalDispositions, which
 * lets the client library install its signal handlers once and then puts the process's own
 * dispositions back.
 */
#include "ibx/ibclient.h"

#include "core/exceptions.h"

#include <ibase.h>

#include <QStringDecoder>

#include <cstring>
#include <iconv.h>
#include <mutex>

// The headers store handles as ibx::Handle without including ibase.h, and the client library
// writes through pointers to them, so the two sizes must match.
static_assert(sizeof(ibx::Handle) == sizeof(FB_API_HANDLE), "handle type");

namespace ibx {

// ---------------------------------------------------------------- Codec

QByteArray Codec::iconvName(const QString &firebirdCharset)
{
    // Names are matched after trimming and upper-casing, so " win1251" and "WIN1251" give the same
    // result.
    const QString cs = firebirdCharset.trimmed().toUpper();
    // NONE maps to UTF-8 as well, so a connection without lc_ctype reads and writes UTF-8.
    if (cs.isEmpty() || cs == QLatin1String("NONE") || cs == QLatin1String("UTF8")
        || cs == QLatin1String("UNICODE_FSS"))
        return "UTF-8";
    // The digits after "WIN" are kept: "WIN1251" gives "CP1251".
    if (cs.startsWith(QLatin1String("WIN125")))
        return "CP" + cs.mid(3).toLatin1();
    if (cs == QLatin1String("DOS866"))
        return "CP866";
    if (cs == QLatin1String("KOI8R"))
        return "KOI8-R";
    if (cs == QLatin1String("KOI8U"))
        return "KOI8-U";
    // The part after the underscore is kept: "ISO8859_1" gives "ISO-8859-1".
    if (cs.startsWith(QLatin1String("ISO8859_")))
        return "ISO-8859-" + cs.mid(8).toLatin1();
    // An empty name makes the Codec constructor throw.
    return QByteArray();
}

Codec::Codec(const QString &firebirdCharset) : m_charset(firebirdCharset.trimmed().toUpper())
{
    const QByteArray name = iconvName(m_charset);
    if (name.isEmpty())
        throw EDatabaseError(QStringLiteral("Character set %1 is not supported").arg(m_charset));
    // UTF-8 needs no tables: encode and decode go through Qt's own conversion.
    m_utf8 = name == "UTF-8";
    if (m_utf8)
        return;
    // Every set but UTF-8 here is single-byte: ask iconv once for each byte.
    const iconv_t cd = iconv_open("UTF-16LE", name.constData());
    if (cd == iconv_t(-1))
        throw EDatabaseError(QStringLiteral("Character set %1 is not available").arg(m_charset));
    // Zero-filled, so every UTF-16 unit starts out as not in the set.
    m_fromUnicode.reset(new unsigned char[65536]());
    for (int b = 0; b < 256; ++b) {
        char in = char(b);
        char16_t out[2] = {0, 0};
        char *inp = &in;
        size_t inLeft = 1;
        char *outp = reinterpret_cast<char *>(out);
        size_t outLeft = sizeof out;
        // Resets the conversion state so that each byte is converted on its own.
        iconv(cd, nullptr, nullptr, nullptr, nullptr);
        // A byte counts only when it becomes exactly one UTF-16 unit, which leaves 2 of the 4
        // output bytes unused.
        const bool ok = iconv(cd, &inp, &inLeft, &outp, &outLeft) != size_t(-1) && outLeft == 2;
        m_toUnicode[b] = ok ? out[0] : char16_t(0xFFFD);
        // Byte 0 is never stored because 0 marks an absent entry; when two bytes decode to the
        // same character, the lower byte is the one used for encoding.
        if (ok && b != 0 && m_fromUnicode[out[0]] == 0)
            m_fromUnicode[out[0]] = static_cast<unsigned char>(b);
    }
    iconv_close(cd);
}

Codec::~Codec() = default;

void Codec::refuse(const QString &text, int at, const QString &what, bool secret) const
{
    // For a secret text such as the password, the message names the text but not the character.
    if (secret)
        throw EDatabaseError(what + QStringLiteral(": holds a character that the character set %1 cannot hold")
                                        .arg(m_charset));
    // A high surrogate is joined with the low one after it, so a character outside the BMP is
    // reported whole.
    const QChar c = text.at(at);
    const char32_t cp = c.isHighSurrogate() && at + 1 < text.size() && text.at(at + 1).isLowSurrogate()
                            ? QChar::surrogateToUcs4(c, text.at(at + 1))
                            : char32_t(c.unicode());
    const QString shown = QString::fromUcs4(&cp, 1);
    // The code point is written in upper-case hex padded to four digits: U+E9 appears as "U+00E9".
    throw EDatabaseError(what + QStringLiteral(": the character '%1' (U+%2) cannot be written in the "
                                               "character set %3")
                                    .arg(shown, QString::number(uint(cp), 16).toUpper().rightJustified(4, QLatin1Char('0')),
                                         m_charset));
}

QByteArray Codec::encode(const QString &text, const QString &what, bool secret) const
{
    if (m_utf8) {
        // A lone surrogate has no UTF-8 form: Qt would write a substitute.
        for (int i = 0; i < text.size(); ++i) {
            const QChar c = text.at(i);
            if (c.isHighSurrogate() && i + 1 < text.size() && text.at(i + 1).isLowSurrogate())
                ++i;
            else if (c.isSurrogate())
                refuse(text, i, what, secret);
        }
        return text.toUtf8();
    }
    // One output byte per UTF-16 unit; a surrogate pair finds no table entry and is refused.
    QByteArray out(text.size(), Qt::Uninitialized);
    char *o = out.data();
    for (int i = 0; i < text.size(); ++i) {
        const char16_t u = text.at(i).unicode();
        // Below 0x80 the unit is written as the byte itself, without the table.
        if (u < 0x80) {
            o[i] = char(u);
            continue;
        }
        const unsigned char b = m_fromUnicode[u];
        // An entry of 0 means the set cannot hold the character; refuse throws, so no partial
        // result is returned.
        if (b == 0)
            refuse(text, i, what, secret);
        o[i] = char(b);
    }
    return out;
}

QString Codec::decode(const char *data, int length) const
{
    if (m_utf8)
        return QString::fromUtf8(data, length);
    // One character per byte; a byte the set does not define comes out as U+FFFD from the table.
    QString out(length, Qt::Uninitialized);
    QChar *o = out.data();
    for (int i = 0; i < length; ++i)
        o[i] = QChar(m_toUnicode[static_cast<unsigned char>(data[i])]);
    return out;
}

// ---------------------------------------------------------------- parameter blocks

ParamItem parseParam(const QString &line)
{
    ParamItem item;
    // Only the first '=' splits the line, so a value may itself contain '='.
    const int eq = line.indexOf(QLatin1Char('='));
    // "ISC_DPB_LC_CTYPE = win1251" gives the name "lc_ctype" and the untrimmed value " win1251"; a
    // line without '=' gives an empty value and hasValue false.
    QString name = (eq < 0 ? line : line.left(eq)).trimmed().toLower();
    if (name.startsWith(QLatin1String("isc_dpb_")) || name.startsWith(QLatin1String("isc_tpb_")))
        name = name.mid(8);
    item.name = name;
    if (eq >= 0) {
        item.value = line.mid(eq + 1);
        item.hasValue = true;
    }
    return item;
}

static void addString(QByteArray &block, char tag, const QByteArray &value, const QString &owner,
                      const QString &name)
{
    // The length goes in a single byte, so 255 is the limit; the message names the parameter,
    // never its value.
    if (value.size() > 255)
        throw EDatabaseError(owner + QStringLiteral(": the connection parameter %1 is too long").arg(name));
    block.append(tag);
    block.append(char(value.size()));
    block.append(value);
}

QByteArray buildDpb(const QStringList &params, const Codec &codec, const QString &owner, int dialect,
                    const QString &createCharset)
{
    QByteArray dpb;
    // Every entry after the version byte is a tag, a length byte and the bytes; a parameter given
    // twice is appended twice.
    dpb.append(char(isc_dpb_version1));
    for (const QString &line : params) {
        // Blank lines are skipped; any unknown name is an error.
        if (line.trimmed().isEmpty())
            continue;
        const ParamItem p = parseParam(line);
        if (p.name == QLatin1String("user_name") || p.name == QLatin1String("user")) {
            addString(dpb, isc_dpb_user_name, codec.encode(p.value, owner + QStringLiteral(": user_name")),
                      owner, p.name);
        } else if (p.name == QLatin1String("password")) {
            addString(dpb, isc_dpb_password, codec.encode(p.value, owner + QStringLiteral(": the password"), true),
                      owner, p.name);
        } else if (p.name == QLatin1String("lc_ctype")) {
            // lc_ctype is sent as the trimmed set name itself, not through the codec.
            addString(dpb, isc_dpb_lc_ctype, p.value.trimmed().toLatin1(), owner, p.name);
        } else if (p.name == QLatin1String("sql_role_name") || p.name == QLatin1String("role")) {
            addString(dpb, isc_dpb_sql_role_name, codec.encode(p.value, owner + QStringLiteral(": role")), owner,
                      p.name);
        } else {
            throw EDatabaseError(owner + QStringLiteral(": unknown connection parameter '%1'").arg(p.name));
        }
    }
    // Only createDatabase passes a character set; an attach leaves the database charset and
    // dialect out.
    if (!createCharset.isEmpty()) {
        addString(dpb, isc_dpb_set_db_charset, createCharset.toLatin1(), owner, QStringLiteral("charset"));
        // The dialect goes as a four-byte little-endian integer: 3 gives 03 00 00 00.
        dpb.append(char(isc_dpb_sql_dialect));
        dpb.append(char(4));
        const quint32 d = quint32(dialect);
        for (int i = 0; i < 4; ++i)
            dpb.append(char((d >> (8 * i)) & 0xff));
    }
    // A zero-length item telling the client library that the file name is UTF-8, matching the
    // toUtf8 file names passed to attach and create.
    dpb.append(char(isc_dpb_utf8_filename));
    dpb.append(char(0));
    return dpb;
}

QByteArray buildTpb(const QStringList &params, const QString &owner)
{
    static const struct {
        const char *name;
        char tag;
    } table[] = {
        {"read_committed", isc_tpb_read_committed}, {"concurrency", isc_tpb_concurrency},
        {"consistency", isc_tpb_consistency},       {"rec_version", isc_tpb_rec_version},
        {"no_rec_version", isc_tpb_no_rec_version}, {"read", isc_tpb_read},
        {"write", isc_tpb_write},                   {"wait", isc_tpb_wait},
        {"nowait", isc_tpb_nowait},                 {"no_auto_undo", isc_tpb_no_auto_undo},
    };
    QByteArray tpb;
    // Values after '=' are ignored: only the names are looked up, and each match appends its tag,
    // so the block keeps the order of params.
    for (const QString &line : params) {
        if (line.trimmed().isEmpty())
            continue;
        const ParamItem p = parseParam(line);
        bool found = false;
        for (const auto &t : table)
            if (p.name == QLatin1String(t.name)) {
                tpb.append(t.tag);
                found = true;
            }
        if (!found)
            throw EDatabaseError(owner + QStringLiteral(": unknown transaction parameter '%1'").arg(p.name));
    }
    // The version byte goes only in front of a non-empty block, so empty params give an empty
    // block.
    if (!tpb.isEmpty())
        tpb.prepend(char(isc_tpb_version3));
    return tpb;
}

// ---------------------------------------------------------------- signals

namespace {

// The client library sets its own handlers for SIGINT and SIGTERM at the
// first attachment of the process, whatever the process had, and only once.
// It does so here, at an attachment that fails at once, so that no later
// call that waits for a server runs with them.
void letClientLibrarySetItsHandlers()
{
    // The attach below happens once per process, however many connections follow.
    static std::once_flag once;
    std::call_once(once, [] {
        ISC_STATUS_ARRAY status;
        isc_db_handle db = 0;
        const char dpb[] = {char(isc_dpb_version1)};
        // The empty database name makes this attach fail; should it succeed, the attachment is
        // detached again.
        if (isc_attach_database(status, 0, "", &db, short(sizeof dpb), dpb) == 0 && db) {
            ISC_STATUS_ARRAY ignored;
            isc_detach_database(ignored, &db);
        }
    });
}

} // namespace

KeepSignalDispositions::KeepSignalDispositions()
{
    // Saves the current dispositions before the client library can change them.
    sigaction(SIGINT, nullptr, &m_int);
    sigaction(SIGTERM, nullptr, &m_term);
    letClientLibrarySetItsHandlers();
    // Puts back what the process had, right after the library's first attachment; the destructor
    // does it again for anything set during the scope.
    restore();
}

KeepSignalDispositions::~KeepSignalDispositions()
{
    restore();
}

void KeepSignalDispositions::restore() const
{
    sigaction(SIGINT, &m_int, nullptr);
    sigaction(SIGTERM, &m_term, nullptr);
}

// ---------------------------------------------------------------- errors

QString decodeMessageLine(const char *data, int length, const Codec *codec)
{
    // Stateless, so each line is checked on its own; hasError tells whether any byte was invalid
    // UTF-8.
    QStringDecoder utf8(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless);
    QString text = utf8.decode(QByteArrayView(data, length));
    // Without a codec the UTF-8 reading is kept even when invalid, with replacement characters.
    if (!utf8.hasError() || !codec)
        return text;
    return codec->decode(data, length);
}

EIBInterBaseError makeError(const intptr_t *status, const Codec *codec)
{
    QVector<qint64> codes;
    // Each entry is a kind followed by its argument; isc_arg_cstring carries a length and a
    // pointer and so takes two slots, every other kind one. Codes come from the isc_arg_gds
    // entries in order.
    for (const ISC_STATUS *s = status; *s != isc_arg_end;) {
        const ISC_STATUS kind = *s++;
        if (kind == isc_arg_gds)
            codes.push_back(qint64(*s));
        if (kind == isc_arg_cstring)
            s += 2;
        else
            s += 1;
    }
    const int sqlCode = int(isc_sqlcode(status));
    QStringList lines;
    const ISC_STATUS *pv = status;
    char buf[1024];
    // fb_interpret writes one line at a time into buf and moves pv past what it used, returning 0
    // once nothing is left.
    while (fb_interpret(buf, sizeof buf, &pv) > 0)
        lines << decodeMessageLine(buf, int(strlen(buf)), codec);
    QString message = lines.join(QLatin1Char('\n'));
    if (message.isEmpty())
        message = QStringLiteral("Unknown Firebird error");
    return EIBInterBaseError(message, codes, sqlCode);
}

bool isConnectionLost(const EIBInterBaseError &e)
{
    // A code anywhere in the vector counts, not only the first one.
    return e.hasCode(isc_network_error) || e.hasCode(isc_net_read_err) || e.hasCode(isc_net_write_err)
           || e.hasCode(isc_lost_db_connection) || e.hasCode(isc_att_shutdown) || e.hasCode(isc_shutdown);
}

void createDatabase(const QString &path, const QStringList &params, const QString &defaultCharset, int dialect,
                    int pageSize)
{
    QString lcType;
    // The last lc_ctype line wins; without one, the default character set also serves as the
    // connection's.
    for (const QString &line : params) {
        const ParamItem p = parseParam(line);
        if (p.name == QLatin1String("lc_ctype"))
            lcType = p.value;
    }
    const Codec codec(lcType.isEmpty() ? defaultCharset : lcType);
    const QString owner = QStringLiteral("createDatabase");
    // The create block is the attach block plus the database charset and dialect, with the page
    // size appended next.
    QByteArray dpb = buildDpb(params, codec, owner, dialect, defaultCharset);
    dpb.append(char(isc_dpb_page_size));
    dpb.append(char(4));
    // Little-endian like the dialect: 8192 gives 00 20 00 00.
    for (int i = 0; i < 4; ++i)
        dpb.append(char((quint32(pageSize) >> (8 * i)) & 0xff));
    const QByteArray file = path.toUtf8();
    ISC_STATUS_ARRAY status;
    isc_db_handle db = 0;
    {
        // The dispositions are restored as soon as the create call returns, before the detach.
        const KeepSignalDispositions keep;
        if (isc_create_database(status, 0, file.constData(), &db, short(dpb.size()), dpb.constData(), 0))
            throw makeError(status, &codec);
    }
    // The create call leaves the new database attached; it is detached at once, so createDatabase
    // keeps no connection open.
    if (isc_detach_database(status, &db))
        throw makeError(status, &codec);
}

} // namespace ibx
