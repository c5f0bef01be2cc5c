#include "ibx/ibclient.h"

#include "app/exceptions.h"

#include <ibase.h>

#include <cerrno>

static_assert(sizeof(ibx::Handle) == sizeof(FB_API_HANDLE), "handle type");

namespace ibx {

// ---------------------------------------------------------------- Codec

QByteArray Codec::iconvName(const QString &firebirdCharset)
{
    const QString cs = firebirdCharset.trimmed().toUpper();
    if (cs.isEmpty() || cs == QLatin1String("NONE") || cs == QLatin1String("UTF8")
        || cs == QLatin1String("UNICODE_FSS"))
        return "UTF-8";
    if (cs.startsWith(QLatin1String("WIN125")))
        return "CP" + cs.mid(3).toLatin1();
    if (cs == QLatin1String("DOS866"))
        return "CP866";
    if (cs == QLatin1String("KOI8R"))
        return "KOI8-R";
    if (cs == QLatin1String("KOI8U"))
        return "KOI8-U";
    if (cs.startsWith(QLatin1String("ISO8859_")))
        return "ISO-8859-" + cs.mid(8).toLatin1();
    return QByteArray();
}

Codec::Codec(const QString &firebirdCharset) : m_charset(firebirdCharset.trimmed().toUpper())
{
    const QByteArray name = iconvName(m_charset);
    if (name.isEmpty())
        throw EDatabaseError(QStringLiteral("Character set %1 is not supported").arg(m_charset));
    m_utf8 = name == "UTF-8";
    if (m_utf8)
        return;
    m_toWire = iconv_open(name.constData(), "UTF-8");
    m_fromWire = iconv_open("UTF-8", name.constData());
    if (m_toWire == iconv_t(-1) || m_fromWire == iconv_t(-1)) {
        if (m_toWire != iconv_t(-1))
            iconv_close(m_toWire);
        if (m_fromWire != iconv_t(-1))
            iconv_close(m_fromWire);
        throw EDatabaseError(QStringLiteral("Character set %1 is not available").arg(m_charset));
    }
}

Codec::~Codec()
{
    if (m_toWire != iconv_t(-1))
        iconv_close(m_toWire);
    if (m_fromWire != iconv_t(-1))
        iconv_close(m_fromWire);
}

static bool isAscii(const QString &text)
{
    for (QChar c : text)
        if (c.unicode() >= 0x80)
            return false;
    return true;
}

QByteArray Codec::encode(const QString &text, const QString &what, bool secret) const
{
    if (m_utf8 || isAscii(text)) {
        const QByteArray utf8 = text.toUtf8();
        // A lone surrogate has no UTF-8 form: Qt would write a substitute.
        if (m_utf8 && QString::fromUtf8(utf8) != text)
            throw EDatabaseError(what + QStringLiteral(": the text holds a character that cannot be encoded"));
        return utf8;
    }
    QByteArray in = text.toUtf8();
    QByteArray out(in.size(), Qt::Uninitialized);   // single-byte sets never grow
    char *inp = in.data();
    size_t inLeft = size_t(in.size());
    char *outp = out.data();
    size_t outLeft = size_t(out.size());
    iconv(m_toWire, nullptr, nullptr, nullptr, nullptr);
    while (inLeft > 0) {
        if (iconv(m_toWire, &inp, &inLeft, &outp, &outLeft) != size_t(-1))
            break;
        if (errno == E2BIG) {
            const qsizetype used = outp - out.data();
            out.resize(out.size() * 2 + 16);
            outp = out.data() + used;
            outLeft = size_t(out.size() - used);
            continue;
        }
        if (secret)
            throw EDatabaseError(what + QStringLiteral(": holds a character that the character set %1 cannot hold")
                                            .arg(m_charset));
        // The offending character starts at inp.
        const QString rest = QString::fromUtf8(inp, int(inLeft));
        const uint cp = rest.isEmpty() ? 0 : rest.at(0).isHighSurrogate() && rest.size() > 1
                                                 ? QChar::surrogateToUcs4(rest.at(0), rest.at(1))
                                                 : rest.at(0).unicode();
        const QString shown = QString::fromUcs4(reinterpret_cast<const char32_t *>(&cp), 1);
        throw EDatabaseError(what + QStringLiteral(": the character '%1' (U+%2) cannot be written in the "
                                                   "character set %3")
                                        .arg(shown, QString::number(cp, 16).toUpper().rightJustified(4, QLatin1Char('0')),
                                             m_charset));
    }
    out.resize(outp - out.data());
    return out;
}

QString Codec::decode(const char *data, int length) const
{
    if (m_utf8)
        return QString::fromUtf8(data, length);
    bool ascii = true;
    for (int i = 0; i < length && ascii; ++i)
        ascii = static_cast<unsigned char>(data[i]) < 0x80;
    if (ascii)
        return QString::fromLatin1(data, length);
    QByteArray out(length * 3 + 4, Qt::Uninitialized);
    char *inp = const_cast<char *>(data);
    size_t inLeft = size_t(length);
    char *outp = out.data();
    size_t outLeft = size_t(out.size());
    iconv(m_fromWire, nullptr, nullptr, nullptr, nullptr);
    while (inLeft > 0) {
        if (iconv(m_fromWire, &inp, &inLeft, &outp, &outLeft) != size_t(-1))
            break;
        if (errno == EILSEQ || errno == EINVAL) {   // a byte the set leaves undefined
            if (outLeft < 3)
                break;
            memcpy(outp, "\xEF\xBF\xBD", 3);
            outp += 3;
            outLeft -= 3;
            ++inp;
            --inLeft;
            continue;
        }
        break;
    }
    return QString::fromUtf8(out.constData(), int(outp - out.data()));
}

// ---------------------------------------------------------------- parameter blocks

ParamItem parseParam(const QString &line)
{
    ParamItem item;
    const int eq = line.indexOf(QLatin1Char('='));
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
    dpb.append(char(isc_dpb_version1));
    for (const QString &line : params) {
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
            addString(dpb, isc_dpb_lc_ctype, p.value.trimmed().toLatin1(), owner, p.name);
        } else if (p.name == QLatin1String("sql_role_name") || p.name == QLatin1String("role")) {
            addString(dpb, isc_dpb_sql_role_name, codec.encode(p.value, owner + QStringLiteral(": role")), owner,
                      p.name);
        } else {
            throw EDatabaseError(owner + QStringLiteral(": unknown connection parameter '%1'").arg(p.name));
        }
    }
    if (!createCharset.isEmpty()) {
        addString(dpb, isc_dpb_set_db_charset, createCharset.toLatin1(), owner, QStringLiteral("charset"));
        dpb.append(char(isc_dpb_sql_dialect));
        dpb.append(char(4));
        const quint32 d = quint32(dialect);
        for (int i = 0; i < 4; ++i)
            dpb.append(char((d >> (8 * i)) & 0xff));
    }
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
    if (!tpb.isEmpty())
        tpb.prepend(char(isc_tpb_version3));
    return tpb;
}

// ---------------------------------------------------------------- errors

EIBInterBaseError makeError(const intptr_t *status, const Codec *codec, const QString &secret)
{
    QVector<qint64> codes;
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
    while (fb_interpret(buf, sizeof buf, &pv) > 0) {
        const int len = int(strlen(buf));
        lines << (codec ? codec->decode(buf, len) : QString::fromUtf8(buf, len));
    }
    QString message = lines.join(QLatin1Char('\n'));
    if (message.isEmpty())
        message = QStringLiteral("Unknown Firebird error");
    if (!secret.isEmpty())
        message.replace(secret, QStringLiteral("******"));
    return EIBInterBaseError(message, codes, sqlCode);
}

bool isConnectionLost(const EIBInterBaseError &e)
{
    return e.hasCode(isc_network_error) || e.hasCode(isc_net_read_err) || e.hasCode(isc_net_write_err)
           || e.hasCode(isc_lost_db_connection) || e.hasCode(isc_att_shutdown) || e.hasCode(isc_shutdown);
}

void createDatabase(const QString &path, const QStringList &params, const QString &defaultCharset, int dialect,
                    int pageSize)
{
    QString lcType;
    QString password;
    for (const QString &line : params) {
        const ParamItem p = parseParam(line);
        if (p.name == QLatin1String("lc_ctype"))
            lcType = p.value;
        if (p.name == QLatin1String("password"))
            password = p.value;
    }
    const Codec codec(lcType.isEmpty() ? defaultCharset : lcType);
    const QString owner = QStringLiteral("createDatabase");
    QByteArray dpb = buildDpb(params, codec, owner, dialect, defaultCharset);
    dpb.append(char(isc_dpb_page_size));
    dpb.append(char(4));
    for (int i = 0; i < 4; ++i)
        dpb.append(char((quint32(pageSize) >> (8 * i)) & 0xff));
    const QByteArray file = path.toUtf8();
    ISC_STATUS_ARRAY status;
    isc_db_handle db = 0;
    if (isc_create_database(status, 0, file.constData(), &db, short(dpb.size()), dpb.constData(), 0))
        throw makeError(status, &codec, password);
    if (isc_detach_database(status, &db))
        throw makeError(status, &codec, password);
}

} // namespace ibx
