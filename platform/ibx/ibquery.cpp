#include "ibx/ibquery.h"

#include "ibx/ibclient.h"

#include <ibase.h>

#include <vector>

namespace ibx {

// Room for an XSQLDA of n variables.
class Sqlda {
public:
    explicit Sqlda(int n = 1) { resize(n); }
    void resize(int n)
    {
        m_storage.assign((XSQLDA_LENGTH(n) + sizeof(std::max_align_t) - 1) / sizeof(std::max_align_t) + 1,
                         std::max_align_t{});
        get()->version = SQLDA_VERSION1;
        get()->sqln = short(n);
        get()->sqld = 0;
    }
    XSQLDA *get() { return reinterpret_cast<XSQLDA *>(m_storage.data()); }
    XSQLVAR &var(int i) { return get()->sqlvar[i]; }
    int count() { return get()->sqld; }

private:
    std::vector<std::max_align_t> m_storage;
};

// What a statement sends: its text with "?" in place of each named
// parameter, and a value for each "?", all converted for the wire.
struct Request {
    QByteArray text;
    QStringList names;               // the parameter of each "?"
    std::vector<QByteArray> values;
    std::vector<short> nulls;        // -1 for a null value
};

// A prepared statement with its input and output buffers; freed with its handle.
class Statement {
public:
    Statement(TIBDatabase *db) : m_db(db)
    {
        ISC_STATUS_ARRAY status;
        if (isc_dsql_allocate_statement(status, db->handle(), &handle))
            db->raiseError(status);
    }
    ~Statement()
    {
        if (handle) {
            ISC_STATUS_ARRAY status;
            isc_dsql_free_statement(status, &handle, DSQL_drop);   // fails only when the attachment is gone
        }
    }
    Statement(const Statement &) = delete;
    Statement &operator=(const Statement &) = delete;

    [[noreturn]] void fail(const ISC_STATUS *status) { m_db->raiseError(status); }

    // Prepares the text; the output descriptors then hold the result's columns.
    void prepare(TIBTransaction *tr, const QByteArray &text);
    // A select gives rows; any other statement runs once.
    bool isSelect();
    // Binds each value of the request as text; the server converts it to the
    // type that the statement needs there.
    void bindText(Request &&request, const QString &owner);
    // Lays out the output buffers, every column read as text, and names the columns.
    QVector<TFieldDef> describeColumns(const QString &owner);
    void execute(TIBTransaction *tr);

    isc_stmt_handle handle = 0;
    Sqlda in;
    Sqlda out{20};
    std::vector<QByteArray> inValues;
    std::vector<short> inNull;
    std::vector<char> outBuffer;
    std::vector<short> outNull;
    std::vector<bool> trimBlanks;   // CHAR columns come padded
    std::shared_ptr<const Codec> codec;   // the connection's, for reading

private:
    TIBDatabase *m_db;
};

} // namespace ibx

using ibx::Statement;

TIBQuery::TIBQuery(QObject *owner) : TDataSet(owner)
{
    m_sql.onChange = [this] { m_params.parse(m_sql.Text()); };
}

TIBQuery::~TIBQuery()
{
    try {
        Close();
    } catch (const Exception &) {
        // A destructor cannot report; the statement is freed below either way.
    }
    m_statement.reset();
    if (m_registeredWith)
        m_registeredWith->removeQuery(this);
}

template <class Component>
void TIBQuery::relink(QPointer<Component> &link, Component *to, const char *what)
{
    if (to == link)
        return;
    if (Active())
        throw EDatabaseError(objectName() + QStringLiteral(": Cannot change the %1 of an open dataset")
                                                .arg(QLatin1String(what)));
    link = to;
}

void TIBQuery::SetDatabase(TIBDatabase *database)
{
    relink(m_database, database, "database");
}

void TIBQuery::SetTransaction(TIBTransaction *transaction)
{
    relink(m_transaction, transaction, "transaction");
}

TParam *TIBQuery::ParamByName(const QString &name)
{
    m_params.owner = objectName();
    return m_params.ParamByName(name);
}

TIBTransaction *TIBQuery::effectiveTransaction() const
{
    if (m_transaction)
        return m_transaction;
    return m_database ? m_database->DefaultTransaction() : nullptr;
}

namespace {

bool isTextType(int type)
{
    return type == SQL_TEXT || type == SQL_VARYING;
}

// The most bytes that a character takes in the Firebird character set of the
// id (RDB$CHARACTER_SETS.RDB$BYTES_PER_CHARACTER).
int bytesPerCharacter(int charsetId)
{
    switch (charsetId) {
    case 3:    // UNICODE_FSS
        return 3;
    case 4:    // UTF8
    case 69:   // GB18030
        return 4;
    case 5:    // SJIS_0208
    case 6:    // EUCJ_0208
    case 44:   // KSC_5601
    case 56:   // BIG_5
    case 57:   // GB_2312
    case 67:   // GBK
    case 68:   // CP943C
        return 2;
    default:
        return 1;
    }
}

// The statement's text and its parameters' values as the wire takes them.
ibx::Request encodeRequest(const QString &owner, const QString &text, const TParams &params,
                           const ibx::Codec &codec)
{
    const QVector<TParamRef> refs = TParams::scan(text);
    QString rewritten;
    rewritten.reserve(text.size());
    int pos = 0;
    for (const TParamRef &ref : refs) {
        rewritten += QStringView(text).mid(pos, ref.start - pos);
        rewritten += QLatin1Char('?');
        pos = ref.start + ref.length;
    }
    rewritten += QStringView(text).mid(pos);

    ibx::Request request;
    request.text = codec.encode(rewritten, owner + QStringLiteral(": the statement"));
    for (const TParamRef &ref : refs) {
        const TParam *p = params.FindParam(ref.name);
        const bool isNull = !p || p->IsNull();
        request.names << ref.name;
        request.nulls.push_back(isNull ? -1 : 0);
        request.values.push_back(
            isNull ? QByteArray() : codec.encode(p->AsString(), owner + QStringLiteral(": parameter ") + ref.name));
    }
    return request;
}

} // namespace

namespace ibx {

void Statement::prepare(TIBTransaction *tr, const QByteArray &text)
{
    ISC_STATUS_ARRAY status;
    if (isc_dsql_prepare(status, tr->handle(), &handle, 0, text.constData(),
                         static_cast<unsigned short>(m_db->SQLDialect()), out.get()))
        fail(status);
    if (out.count() > out.get()->sqln) {
        out.resize(out.count());
        if (isc_dsql_describe(status, &handle, 1, out.get()))
            fail(status);
    }
}

bool Statement::isSelect()
{
    ISC_STATUS_ARRAY status;
    const char infoItem[] = {isc_info_sql_stmt_type};
    char info[16] = {};
    if (isc_dsql_sql_info(status, &handle, sizeof infoItem, infoItem, sizeof info, info))
        fail(status);
    int stmtType = 0;
    if (info[0] == isc_info_sql_stmt_type) {
        const short len = short(isc_vax_integer(info + 1, 2));
        stmtType = int(isc_vax_integer(info + 3, len));
    }
    return stmtType == isc_info_sql_stmt_select || stmtType == isc_info_sql_stmt_select_for_upd;
}

void Statement::bindText(Request &&request, const QString &owner)
{
    ISC_STATUS_ARRAY status;
    const int named = int(request.names.size());
    in.resize(qMax(1, named));
    // Without named parameters the server would refuse a statement that needs
    // input at execute; no need to ask it here.
    if (named > 0 && isc_dsql_describe_bind(status, &handle, 1, in.get()))
        fail(status);
    if (in.count() != named)
        throw EDatabaseError(owner + QStringLiteral(": The statement has %1 parameters, its text names %2")
                                         .arg(in.count())
                                         .arg(named));
    inValues = std::move(request.values);
    inNull = std::move(request.nulls);
    for (int i = 0; i < in.count(); ++i) {
        XSQLVAR &v = in.var(i);
        if (!isTextType(v.sqltype & ~1))
            v.sqlsubtype = 0;
        else
            v.sqlsubtype &= 0xff;   // the character set, without the collation
        v.sqltype = SQL_TEXT | 1;
        v.sqlscale = 0;
        v.sqllen = short(inValues[size_t(i)].size());
        if (inValues[size_t(i)].size() > 32767)
            throw EDatabaseError(owner + QStringLiteral(": parameter %1 is too long").arg(request.names.at(i)));
        v.sqldata = const_cast<char *>(inValues[size_t(i)].constData());
        v.sqlind = &inNull[size_t(i)];
    }
}

QVector<TFieldDef> Statement::describeColumns(const QString &owner)
{
    QVector<TFieldDef> defs;
    const int n = out.count();
    std::vector<size_t> offsets(static_cast<size_t>(n));
    size_t size = 0;
    trimBlanks.assign(size_t(n), false);
    for (int i = 0; i < n; ++i) {
        XSQLVAR &v = out.var(i);
        const int type = v.sqltype & ~1;
        TFieldDef def;
        def.name = codec->decode(v.aliasname, v.aliasname_length);
        def.type = TFieldType::String;
        switch (type) {
        case SQL_TEXT:
        case SQL_VARYING:
            // The length is in bytes of the set that the column comes in: the
            // connection's, or the column's own when that is NONE or OCTETS.
            trimBlanks[size_t(i)] = type == SQL_TEXT;
            def.size = v.sqllen / bytesPerCharacter(v.sqlsubtype & 0xff);
            break;
        case SQL_SHORT: case SQL_LONG: case SQL_INT64: case SQL_FLOAT: case SQL_DOUBLE: case SQL_D_FLOAT:
        case SQL_TIMESTAMP: case SQL_TYPE_DATE: case SQL_TYPE_TIME: case SQL_BOOLEAN:
            // Read as text: the server writes the value in its own text form.
            v.sqltype = short(SQL_VARYING | (v.sqltype & 1));
            v.sqllen = 64;
            v.sqlscale = 0;
            v.sqlsubtype = 0;
            break;
        default:
            throw EDatabaseError(owner + QStringLiteral(": Column %1 has a type that cannot be read as text")
                                             .arg(def.name));
        }
        defs.push_back(def);
        size = (size + 7) & ~size_t(7);
        offsets[size_t(i)] = size;
        size += size_t(v.sqllen) + ((v.sqltype & ~1) == SQL_VARYING ? 2 : 0);
    }
    outBuffer.assign(size + 8, 0);
    outNull.assign(size_t(n), 0);
    for (int i = 0; i < n; ++i) {
        out.var(i).sqldata = outBuffer.data() + offsets[size_t(i)];
        out.var(i).sqlind = &outNull[size_t(i)];
    }
    return defs;
}

void Statement::execute(TIBTransaction *tr)
{
    ISC_STATUS_ARRAY status;
    if (isc_dsql_execute(status, tr->handle(), &handle, 1, in.count() ? in.get() : nullptr))
        fail(status);
}

} // namespace ibx

TIBDatabase *TIBQuery::effectiveDatabase() const
{
    if (m_database)
        return m_database;
    return m_transaction ? m_transaction->DefaultDatabase() : nullptr;
}

QVector<TFieldDef> TIBQuery::openCursor()
{
    const QString name = objectName();
    TIBDatabase *db = effectiveDatabase();
    if (!db)
        throw EDatabaseError(name + QStringLiteral(": Database not assigned"));
    TIBTransaction *tr = effectiveTransaction();
    if (!tr)
        throw EDatabaseError(name + QStringLiteral(": Transaction not assigned"));
    if (tr->DefaultDatabase() != db)
        throw EDatabaseError(name + QStringLiteral(": The transaction belongs to another database"));

    // Everything is converted for the wire before the server is asked anything.
    const QString text = m_sql.Text();
    if (text.trimmed().isEmpty())
        throw EDatabaseError(name + QStringLiteral(": Empty query"));
    m_params.parse(text);
    const std::shared_ptr<const ibx::Codec> codec = db->sharedCodec();
    ibx::Request request = encodeRequest(name, text, m_params, *codec);

    if (!db->Connected())
        db->Open();
    if (!tr->InTransaction())
        tr->StartTransaction();

    auto st = std::make_unique<Statement>(db);
    st->codec = codec;
    st->prepare(tr, request.text);
    const bool select = st->isSelect();
    st->bindText(std::move(request), name);
    // Any other statement runs once; the query counts as open, without rows or columns.
    const QVector<TFieldDef> defs = select ? st->describeColumns(name) : QVector<TFieldDef>();
    st->execute(tr);
    if (select)
        m_statement = std::move(st);
    tr->addQuery(this);   // a hard commit or rollback closes it like any other
    m_registeredWith = tr;
    return defs;
}

bool TIBQuery::fetchRow(QVector<QVariant> &values)
{
    if (!m_statement)
        return false;
    Statement &st = *m_statement;
    ISC_STATUS_ARRAY status;
    const ISC_STATUS rc = isc_dsql_fetch(status, &st.handle, 1, st.out.get());
    if (rc == 100)
        return false;
    if (rc != 0)
        st.fail(status);
    const ibx::Codec &codec = *st.codec;
    const int n = st.out.count();
    for (int i = 0; i < n; ++i) {
        const XSQLVAR &v = st.out.var(i);
        if ((v.sqltype & 1) && *v.sqlind < 0) {
            values[i] = QVariant();
            continue;
        }
        if ((v.sqltype & ~1) == SQL_VARYING) {
            const auto *p = reinterpret_cast<const PARAMVARY *>(v.sqldata);
            values[i] = QVariant(codec.decode(reinterpret_cast<const char *>(p->vary_string), p->vary_length));
        } else {
            int len = v.sqllen;
            if (st.trimBlanks[size_t(i)])
                while (len > 0 && v.sqldata[len - 1] == ' ')
                    --len;
            values[i] = QVariant(codec.decode(v.sqldata, len));
        }
    }
    return true;
}

void TIBQuery::closeCursor()
{
    // Dropping the statement closes its cursor; the transaction goes on.
    m_statement.reset();
    if (m_registeredWith) {
        m_registeredWith->removeQuery(this);
        m_registeredWith = nullptr;
    }
}
