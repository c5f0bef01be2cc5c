// One contract save of the loan client over 100,000 contracts: the entry
// form's "ADD" (insert, commit retaining, the main window's list reopened
// until its grid holds its first screenful) against the same three steps
// straight through the client library in the same run.
// bench_pozyka [contracts] [rounds]
#include "ProgramMain.h"
#include "Unit1.h"
#include "Unit2.h"

#include "app/application.h"
#include "core/formatsettings.h"
#include "bank.h"
#include "dbctrls/datasource.h"
#include "dbctrls/dbgrid.h"
#include "ibx/ibquery.h"
#include "rawclient.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QTemporaryDir>

#include <iconv.h>

#include <cstdio>
#include <cstdlib>
#include <vector>

namespace {

// The 17 placeholders take text values in this column order, which rawValues follows.
const char *const kInsert =
    "insert into MAIN (N, FAM, NAME, POB, typekr, STAVKA, termin, kred, dataof, PASPORT, PLASE, STREET, BUD, KV, "
    "TEL, banktype, sumasplat) values (?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?)";

using rawclient::Attachment;
using rawclient::check;

// Converts text to Windows-1251, the attachments' character set. The buffer has twice the UTF-8
// size plus one byte. Windows-1251 needs at most one byte per character where UTF-8 needs one or
// more, so the conversion fits. The resize drops the unused outLeft bytes.
QByteArray win1251(const QString &text)
{
    const QByteArray utf8 = text.toUtf8();
    iconv_t cd = iconv_open("WINDOWS-1251", "UTF-8");
    QByteArray out(utf8.size() * 2 + 1, '\0');
    char *in = const_cast<char *>(utf8.constData());
    size_t inLeft = size_t(utf8.size());
    char *o = out.data();
    size_t outLeft = size_t(out.size());
    iconv(cd, &in, &inLeft, &o, &outLeft);
    iconv_close(cd);
    out.resize(out.size() - int(outLeft));
    return out;
}

// The save's three steps through the C API: prepare and execute the insert
// with its 17 text parameters, commit retaining, then prepare and open the
// list on the reading attachment and fetch the rows the grid shows.
struct RawSave {
    // The writer uses the server's default transaction for the insert, and the reader reads in
    // read committed. The reader therefore sees each row once the writer commits.
    Attachment writer;
    Attachment reader;
    // The list statement is kept between calls, so the fetched rows stay with it until the next
    // reopening or the destructor drops it.
    isc_stmt_handle list = 0;
    std::vector<char> listDa = std::vector<char>(XSQLDA_LENGTH(10));
    std::vector<char> listData = std::vector<char>(10 * 520);
    std::vector<short> listInd = std::vector<short>(10);

    explicit RawSave(const QByteArray &path) : writer(path, false), reader(path, true) {}
    ~RawSave()
    {
        ISC_STATUS_ARRAY st;
        if (list)
            isc_dsql_free_statement(st, &list, DSQL_drop);
    }

    void insert(const std::vector<QByteArray> &values)
    {
        ISC_STATUS_ARRAY st;
        isc_stmt_handle stmt = 0;
        check(st, isc_dsql_allocate_statement(st, &writer.db, &stmt));
        // The insert returns no columns, so it is prepared without an output area. describe_bind
        // then fills in the count of its parameters.
        check(st, isc_dsql_prepare(st, &writer.tr, &stmt, 0, kInsert, 3, nullptr));
        std::vector<char> daBuf(XSQLDA_LENGTH(17));
        auto *in = reinterpret_cast<XSQLDA *>(daBuf.data());
        in->version = SQLDA_VERSION1;
        in->sqln = 17;
        check(st, isc_dsql_describe_bind(st, &stmt, 1, in));
        std::vector<short> ind(17, 0);
        for (int i = 0; i < in->sqld; ++i) {
            XSQLVAR &v = in->sqlvar[i];
            // Every parameter is sent as fixed text of its own byte length, with a 0 indicator, so
            // an empty text goes in as empty rather than NULL.
            v.sqltype = SQL_TEXT;
            v.sqlsubtype = 0;
            v.sqldata = const_cast<char *>(values[size_t(i)].constData());
            v.sqllen = short(values[size_t(i)].size());
            v.sqlind = &ind[size_t(i)];
        }
        check(st, isc_dsql_execute(st, &writer.tr, &stmt, 1, in));
        isc_dsql_free_statement(st, &stmt, DSQL_drop);
        // Commit retaining keeps writer.tr usable for the next round's insert.
        check(st, isc_commit_retaining(st, &writer.tr));
    }

    int reopenList(int rows)
    {
        ISC_STATUS_ARRAY st;
        if (list)
            isc_dsql_free_statement(st, &list, DSQL_drop);
        list = 0;
        // Each reopening allocates and prepares anew, as the program reopening its list does. Each
        // column gets its own 520-byte slot at offset i*520.
        check(st, isc_dsql_allocate_statement(st, &reader.db, &list));
        auto *da = reinterpret_cast<XSQLDA *>(listDa.data());
        da->version = SQLDA_VERSION1;
        da->sqln = 10;
        check(st, isc_dsql_prepare(st, &reader.tr, &list, 0, contractListStatement, 3, da));
        for (int i = 0; i < da->sqld; ++i) {
            da->sqlvar[i].sqldata = listData.data() + i * 520;
            da->sqlvar[i].sqlind = &listInd[size_t(i)];
        }
        check(st, isc_dsql_execute(st, &reader.tr, &list, 1, nullptr));
        int fetched = 0;
        // Fetches at most rows. A shorter result returns fewer, which main treats as a failure.
        while (fetched < rows && isc_dsql_fetch(st, &list, 1, da) == 0)
            ++fetched;
        return fetched;
    }
};

// The round number makes the contract number and the passport differ each round. For example, i=3
// gives "Б-3" and "МК500003".
QStringList entryTexts(int i)
{
    // N, FAM, NAME, POB, rate, term, amount, date, passport, city, street, house, flat, phone
    return {QStringLiteral("Б-%1").arg(i), QStringLiteral("Ковальчук"), QStringLiteral("Ірина"),
            QStringLiteral("Степанівна"), QStringLiteral("18,5"), QStringLiteral("24"), QStringLiteral("25000"),
            QStringLiteral("01.02.2025"), QStringLiteral("МК%1").arg(500000 + i), QStringLiteral("Житомир"),
            QStringLiteral("Київська"), QStringLiteral("12"), QStringLiteral("7"), QStringLiteral("0412345678")};
}

void fillForm(const QStringList &t)
{
    QLineEdit *edits[] = {Form2->Edit1, Form2->Edit2,  Form2->Edit3,  Form2->Edit4,  Form2->Edit5,
                          Form2->Edit6, Form2->Edit7,  Form2->Edit8,  Form2->Edit9,  Form2->Edit10,
                          Form2->Edit11, Form2->Edit12, Form2->Edit13, Form2->Edit14};
    // The 14 texts go to Edit1 to Edit14 in order.
    for (int k = 0; k < 14; ++k)
        edits[k]->setText(t.at(k));
}

std::vector<QByteArray> rawValues(const QStringList &t)
{
    // The 14 entry texts are spread over the 17 insert columns. The loan type goes fifth, banktype
    // is an empty text and sumasplat a fixed text.
    const QStringList v = {t[0], t[1], t[2], t[3], QStringLiteral("Гроші,Гривні"), t[4], t[5], t[6], t[7],
                           t[8], t[9], t[10], t[11], t[12], t[13], QString(), QStringLiteral("1234")};
    std::vector<QByteArray> out;
    for (const QString &s : v)
        out.push_back(win1251(s));
    return out;
}

} // namespace

int main(int argc, char **argv)
{
    // Without a platform set, the offscreen one lets the windows run with no display.
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    const int contracts = argc > 1 ? std::atoi(argv[1]) : 100000;
    const int rounds = argc > 2 ? std::atoi(argv[2]) : 200;

    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("BANK.dbe"));
    QElapsedTimer t;
    t.start();
    {
        // This application object exists only while the database is made and is destroyed before
        // TApplication is constructed, since Qt allows one application object at a time.
        QCoreApplication maker(argc, argv);
        bank::createBank(path, QString());
        bank::addContracts(path, QString(), contracts);
    }
    std::printf("made %d contracts in %.1f s\n", contracts, t.elapsed() / 1000.0);
    // Points the program at the new file, with an empty password, before its forms are created.
    qputenv("POZYKA_DATABASE", path.toUtf8());
    qputenv("POZYKA_PASSWORD", "");

    TApplication application(argc, argv);
    CreateForms(application);
    if (application.failed())
        return 1;
    app::FormatSettings::load(QLocale(QStringLiteral("uk_UA")));
    Form1->show();
    // Lets the main window lay out and fetch its first rows before the first timing.
    QApplication::processEvents();
    TDBGrid *grid = Form1->DBGrid1;

    // The raw side attaches after the program has connected and works on the same file.
    RawSave raw(path.toUtf8());
    QAbstractItemModel *model = grid->model();
    std::vector<double> formTotal, formHandler, formPaint, apiTotal, apiWrite;
    int screenful = 0;
    // Ten more rounds than asked are run, and the first ten are not recorded.
    for (int i = 0; i < rounds + 10; ++i) {
        const QStringList texts = entryTexts(i);
        Form2->setVisible(true);
        fillForm(texts);
        QApplication::processEvents();

        // The save, then the rows the grid asks for when it lays out its view.
        QElapsedTimer e;
        e.start();
        // The click runs the save handler synchronously, so the first figure is the handler's time
        // alone.
        Form2->Button1->click();
        const double handler = e.nsecsElapsed() / 1e6;
        // Fetches batches until the grid's model holds at least a FetchBatch of rows or has none
        // left, the rows its view asks for when laid out.
        while (model->canFetchMore(QModelIndex()) && model->rowCount() < TDataSetModel::FetchBatch)
            model->fetchMore(QModelIndex());
        const double form = e.nsecsElapsed() / 1e6;
        // Form2 still visible after the click means the save did not complete.
        if (Form2->isVisible()) {
            std::fprintf(stderr, "the save failed\n");
            return 1;
        }
        screenful = model->rowCount();
        e.restart();
        QApplication::processEvents();   // painting; the grid needs no further rows
        const double paint = e.nsecsElapsed() / 1e6;
        // Painting must need no rows beyond the screenful, or the form's figure would leave part
        // of the fetching out.
        if (model->rowCount() != screenful) {
            std::fprintf(stderr, "the grid fetched %d more rows while painting\n", model->rowCount() - screenful);
            return 1;
        }

        const std::vector<QByteArray> values = rawValues(texts);
        e.restart();
        // The raw insert goes in after the form's save, in the same round.
        raw.insert(values);
        const double write = e.nsecsElapsed() / 1e6;
        // The raw side fetches as many rows as the grid holds, so both sides do the same fetching.
        const int fetched = raw.reopenList(screenful);
        const double api = e.nsecsElapsed() / 1e6;
        if (fetched != screenful) {
            std::fprintf(stderr, "fetched %d rows, the grid %d\n", fetched, screenful);
            return 1;
        }
        if (i >= 10) {   // the first rounds warm the caches
            formTotal.push_back(form);
            formHandler.push_back(handler);
            formPaint.push_back(paint);
            apiTotal.push_back(api);
            apiWrite.push_back(write);
        }
    }
    const double mf = rawclient::median(formTotal);
    const double ma = rawclient::median(apiTotal);
    std::printf("one contract save over %d contracts, median of %d rounds (first screenful: %d rows):\n",
                contracts, rounds, screenful);
    std::printf("  entry form \"ADD\"    %8.3f ms  (of it the handler %.3f ms, the grid's further fetching the rest)\n",
                mf, rawclient::median(formHandler));
    std::printf("  client library      %8.3f ms  (insert and commit retaining %.3f ms)\n", ma, rawclient::median(apiWrite));
    // Above 1 means the entry form took longer than the client library for the same three steps.
    std::printf("  ratio               %8.2f (target <= 1.30)\n", mf / ma);
    std::printf("  then painting the main window: %.3f ms (not in the ratio)\n", rawclient::median(formPaint));
    return 0;
}
