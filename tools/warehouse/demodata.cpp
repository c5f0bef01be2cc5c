/*
 * Builds a SQLite warehouse file full of invented but repeatable demo data. One Mersenne Twister
 * seeded from DemoOptions drives every random choice, so the same seed and options give the same
 * rows. DemoFiller writes the tables in a fixed order, and later steps read what earlier ones
 * kept: purchase prices by goods ID, and the supplier and client IDs. Every row goes through
 * Insert, a single prepared statement reused row after row. createWarehouse wraps it all in four
 * steps, schema, one filling transaction, indexes and then WAL mode, and it deletes the file if
 * any step throws.
 */
#include "demodata.h"

#include "core/exceptions.h"
#include "schema.h"

#include <QDate>
#include <QFile>
#include <QFileInfo>
#include <QStringList>
#include <QVariant>
#include <QVector>

#include <cmath>
#include <random>
#include <sqlite3.h>

namespace warehouse {

namespace {

// One prepared insert, run row by row.
class Insert {
public:
    // Prepares the statement on the file's connection and throws EDatabaseError with SQLite's
    // message if it does not compile.
    Insert(const SqliteFile &file, const char *sql) : m_db(file.handle())
    {
        if (sqlite3_prepare_v2(m_db, sql, -1, &m_st, nullptr) != SQLITE_OK)
            throw EDatabaseError(QString::fromUtf8(sqlite3_errmsg(m_db)));
    }
    ~Insert() { sqlite3_finalize(m_st); }
    // Copies are forbidden because each object finalizes its statement once, in its destructor.
    Insert(const Insert &) = delete;
    Insert &operator=(const Insert &) = delete;

    // Binds values by 1-based position: null becomes NULL, int and long long an integer, double a
    // real, and anything else UTF-8 text that SQLite copies, so the temporary array may go away.
    // SQLite keeps bindings across a reset, so each call should pass every value.
    void run(const QVariantList &values)
    {
        for (int i = 0; i < values.size(); ++i) {
            const QVariant &v = values.at(i);
            if (v.isNull()) {
                sqlite3_bind_null(m_st, i + 1);
            } else if (v.typeId() == QMetaType::Int || v.typeId() == QMetaType::LongLong) {
                sqlite3_bind_int64(m_st, i + 1, v.toLongLong());
            } else if (v.typeId() == QMetaType::Double) {
                sqlite3_bind_double(m_st, i + 1, v.toDouble());
            } else {
                const QByteArray t = v.toString().toUtf8();
                sqlite3_bind_text(m_st, i + 1, t.constData(), int(t.size()), SQLITE_TRANSIENT);
            }
        }
        // An insert finishes in one step; any result other than SQLITE_DONE becomes an
        // EDatabaseError with the connection's message, and on success the statement is reset for
        // the next row.
        if (sqlite3_step(m_st) != SQLITE_DONE)
            throw EDatabaseError(QString::fromUtf8(sqlite3_errmsg(m_db)));
        sqlite3_reset(m_st);
    }

private:
    sqlite3 *m_db;
    sqlite3_stmt *m_st = nullptr;
};

// A goods group: its unit, the range its purchase prices are drawn from, and its item names.
struct GroupDef {
    const char *name;
    const char *unit;
    double minPrice, maxPrice;
    QStringList items;
};

const QVector<GroupDef> &groups()
{
    // Eight groups of ten items each; addGoods cycles through them, so consecutive goods IDs fall
    // into the groups in turn.
    static const QVector<GroupDef> g = {
        {"Напої", "пляш.", 8, 95,
         {"Сік яблучний", "Сік томатний", "Сік апельсиновий", "Вода мінеральна \"Моршинська\"", "Вода мінеральна \"Миргородська\"",
          "Квас хлібний", "Лимонад \"Дюшес\"", "Узвар", "Компот вишневий", "Морс журавлиний"}},
        {"Бакалія", "кг", 12, 120,
         {"Цукор білий", "Борошно пшеничне", "Крупа гречана", "Рис круглозерний", "Пшоно", "Макарони \"Ріжки\"",
          "Вівсяні пластівці", "Сіль кухонна", "Горох колотий", "Крупа манна"}},
        {"Молочні продукти", "шт.", 15, 180,
         {"Молоко 2,5 %", "Кефір 1 %", "Ряжанка", "Сметана 20 %", "Сир кисломолочний", "Масло вершкове 72,5 %",
          "Йогурт полуничний", "Сир твердий \"Голландський\"", "Вершки 10 %", "Бринза"}},
        {"Кондитерські вироби", "уп.", 10, 250,
         {"Печиво вівсяне", "Цукерки \"Ромашка\"", "Шоколад чорний", "Вафлі \"Артек\"", "Пряники медові",
          "Зефір ванільний", "Халва соняшникова", "Мармелад", "Торт \"Київський\"", "Карамель \"Гусячі лапки\""}},
        {"Побутова хімія", "шт.", 9, 300,
         {"Мило господарське", "Пральний порошок", "Засіб для миття посуду", "Зубна паста", "Шампунь",
          "Відбілювач", "Засіб для миття скла", "Мило туалетне", "Кондиціонер для білизни", "Губки кухонні"}},
        {"Консерви", "шт.", 18, 160,
         {"Горошок зелений", "Кукурудза цукрова", "Огірки мариновані", "Томати у власному соку", "Ікра кабачкова",
          "Тушонка яловича", "Шпроти в олії", "Сардини", "Квасоля червона", "Паштет печінковий"}},
        {"Овочі та фрукти", "кг", 6, 90,
         {"Картопля", "Цибуля ріпчаста", "Морква", "Буряк столовий", "Капуста білокачанна", "Яблука \"Голден\"",
          "Груші", "Часник", "Лимони", "Банани"}},
        {"Заморожені продукти", "уп.", 25, 220,
         {"Вареники з картоплею", "Пельмені \"Домашні\"", "Овочева суміш", "Млинці з м'ясом", "Морозиво пломбір",
          "Риба хек", "Котлети курячі", "Ягоди лісові", "Сирники", "Голубці"}},
    };
    return g;
}

// Brands, and later pack sizes, extend the item names once the 80 plain group-item names are used
// up.
const QStringList brands = {"ТМ \"Бузкова долина\"", "ТМ \"Сік із саду\"", "ТМ \"Ярмарок\"", "ТМ \"Солодкий млин\"",
                            "ТМ \"Щедрий лан\"", "ТМ \"Вересень\"", "ТМ \"Хуторок\"", "ТМ \"Добриня\"",
                            "ТМ \"Повна чаша\"", "ТМ \"Світанок\""};
const QStringList packs = {"0,5", "1", "1,5", "2", "0,25", "0,9", "3", "5"};

const QStringList cities = {"м. Київ", "м. Харків", "м. Дніпро", "м. Одеса", "м. Львів", "м. Запоріжжя", "м. Вінниця",
                            "м. Полтава", "м. Черкаси", "м. Житомир", "м. Чернігів", "м. Суми"};
const QStringList streets = {"вул. Шевченка", "вул. Франка", "просп. Перемоги", "вул. Соборна", "вул. Садова",
                             "вул. Лесі Українки", "вул. Грушевського", "вул. Київська", "вул. Центральна", "пров. Тихий"};
const QStringList banks = {"АТ \"Зорник Банк\", МФО 311528", "АТ \"Озерний Банк\", МФО 322743",
                           "АТ \"Полісся-Кредит\", МФО 333612", "АТ \"Банк Ясна Криниця\", МФО 344905",
                           "АТ \"Степовий Банк\", МФО 355217"};
const QStringList firmWords = {"Дніпро", "Зоря", "Колос", "Лан", "Смак", "Добробут", "Злагода", "Берегиня", "Оберіг",
                               "Нива", "Вишня", "Калина", "Ярило", "Світоч", "Джерело", "Край"};
const QStringList surnames = {"Коваль", "Мельник", "Шевченко", "Бондаренко", "Ткаченко", "Кравченко", "Олійник",
                              "Марченко", "Савчук", "Гончаренко", "Лисенко", "Романюк"};
const QStringList givenNames = {"Іван", "Олена", "Петро", "Марія", "Тарас", "Оксана", "Андрій", "Наталія", "Василь",
                                "Ірина", "Богдан", "Світлана"};
const QStringList patronymInitials = {"І.", "П.", "В.", "М.", "О.", "Т.", "С.", "Г."};

class Random {
public:
    explicit Random(unsigned seed) : m_gen(seed) {}
    // Both bounds are inclusive; real draws from lo up to, but not including, hi.
    int between(int lo, int hi) { return std::uniform_int_distribution<int>(lo, hi)(m_gen); }
    double real(double lo, double hi) { return std::uniform_real_distribution<double>(lo, hi)(m_gen); }
    // The list must not be empty.
    const QString &pick(const QStringList &l) { return l.at(between(0, int(l.size()) - 1)); }
    bool chance(double p) { return real(0, 1) < p; }

private:
    std::mt19937 m_gen;
};

// Returns n random digits with a non-zero first digit, so "407" is possible but never "042".
QString digits(Random &r, int n)
{
    QString s;
    for (int i = 0; i < n; ++i)
        s += QChar(u'0' + r.between(i == 0 ? 1 : 0, 9));
    return s;
}

// Rounds to whole cents: 12.3456 becomes 12.35.
double money(double v)
{
    return std::round(v * 100) / 100;
}

struct Counterparty {
    int id;
    bool supplier;
};

// The demo data, table by table, from one seeded random sequence.
class DemoFiller {
public:
    // Holds references to the database and the options, so both must outlive the filler; fillDemo
    // uses it only as a temporary within one statement.
    DemoFiller(const SqliteFile &db, const DemoOptions &o) : m_db(db), m_o(o), m_r(o.seed) {}

    // The order matters: goods must exist before receipts and sales read their purchase prices,
    // and counterparties before the documents pick suppliers and clients. Every draw also shifts
    // the later ones, so reordering these calls changes all the data for a given seed.
    void run()
    {
        addGroups();
        addGoods();
        addCounterparties();
        addReceipts();
        addSales();
        addContracts();
    }

private:
    void addGroups();
    void addGoods();
    void addCounterparties();
    void addReceipts();
    void addSales();
    void addContracts();
    // Spreads documents evenly from offset days after m_first to the last day. With 100 documents
    // and offset 0, document 50 falls 724 days after 10 January 2006, half of m_span's 1448.
    // Documents beyond the estimate are clamped to the last day, and the product is computed in 64
    // bits.
    QDate dayOf(int document, int documents, int offset) const
    {
        return m_first.addDays(offset + qint64(m_span - offset) * qMin(document, documents) / documents);
    }

    const SqliteFile &m_db;
    const DemoOptions &m_o;
    Random m_r;
    // Sized goods + 1 so that goods IDs index it directly; index 0 is unused.
    QVector<double> m_purchase;          // by goods ID
    QVector<Counterparty> m_parties;
    QVector<int> m_suppliers, m_clients;
    // m_first must stay declared before m_span, which is computed from it during construction.
    const QDate m_first{2006, 1, 10};
    // 1448 days, running up to 28 December 2009.
    const int m_span = int(m_first.daysTo(QDate(2009, 12, 28)));
};

void DemoFiller::addGroups()
{
    Insert ins(m_db, "INSERT INTO GoodGroups (ID, TypeName) VALUES (?, ?)");
    // Group IDs run from 1 to 8 in list order.
    for (int i = 0; i < groups().size(); ++i)
        ins.run({i + 1, QString::fromUtf8(groups().at(i).name)});
}

// The groups' items, then with brands and pack sizes.
void DemoFiller::addGoods()
{
    const QVector<GroupDef> &all = groups();
    m_purchase = QVector<double>(m_o.goods + 1);
    Insert ins(m_db, "INSERT INTO Goods (ID, GroupID, Name, Unit, PricePurch, PriceRealiz) VALUES (?, ?, ?, ?, ?, ?)");
    for (int i = 1; i <= m_o.goods; ++i) {
        // Goods i goes to group (i - 1) % 8; round picks the item, and variant counts how many
        // times the item list has been used up. For example, i = 81 gives group 0, round 10, item
        // 0 and variant 1: the first drinks item with the first brand. i = 881 gives variant 11:
        // brand 0 again, plus pack "0,5". From variant 91 on, the ID is appended to keep the names
        // apart.
        const int g = (i - 1) % all.size();
        const GroupDef &def = all.at(g);
        const int round = (i - 1) / all.size();
        QString name = def.items.at(round % def.items.size());
        const int variant = round / def.items.size();
        if (variant > 0) {
            name += QLatin1Char(' ') + brands.at((variant - 1) % brands.size());
            if (variant > brands.size())
                name += QStringLiteral(", %1 %2").arg(packs.at(((variant - 1) / brands.size() - 1) % packs.size()),
                                                     QString::fromUtf8(def.unit));
            if (variant > brands.size() * (packs.size() + 1))
                name += QStringLiteral(" (арт. %1)").arg(i);
        }
        // The purchase price is uniform within the group's range and rounded; the sale price is 15
        // to 45 % above it.
        const double price = money(m_r.real(def.minPrice, def.maxPrice));
        m_purchase[i] = price;
        ins.run({i, g + 1, name, QString::fromUtf8(def.unit), price, money(price * m_r.real(1.15, 1.45))});
    }
}

// Suppliers and clients, legal and natural persons.
void DemoFiller::addCounterparties()
{
    Insert ins(m_db, "INSERT INTO Contragent (ID, Name, ContrType, Organiz, Adress, Phone, Bank, INN, EDRPOU) "
                     "VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?)");
    // There are 24 counterparties: odd IDs are suppliers and even ones clients, 12 of each.
    const int count = 24;
    for (int i = 1; i <= count; ++i) {
        const bool supplier = i % 2 == 1;
        // IDs leaving remainder 1 or 2 when divided by 4 are legal persons; those leaving 0 or 3
        // are legal only when divisible by 3. So 3 and 12 are legal persons, while 4 and 7 are
        // natural persons.
        const bool legal = i % 4 != 0 && i % 4 != 3 ? true : (i % 3 == 0);
        QString name;
        if (legal) {
            static const QStringList forms = {"ТОВ", "ПП", "ПАТ", "ФГ"};
            name = QStringLiteral("%1 \"%2%3\"").arg(m_r.pick(forms), firmWords.at((i * 5) % firmWords.size()),
                                                    supplier ? QStringLiteral("-Постач") : QString());
        } else {
            // A client gets no prefix, so the leading space left by the empty first argument is
            // trimmed away.
            name = QStringLiteral("%1 %2 %3 %4")
                       .arg(supplier ? QStringLiteral("ФОП") : QString(), surnames.at(i % surnames.size()),
                            givenNames.at((i * 7) % givenNames.size()).left(1) + QLatin1Char('.'),
                            m_r.pick(patronymInitials))
                       .trimmed();
        }
        const QString city = m_r.pick(cities);
        const QString address = QStringLiteral("%1, %2, %3").arg(city, m_r.pick(streets)).arg(m_r.between(1, 140));
        const QString phone = QStringLiteral("0%1-%2-%3-%4")
                                  .arg(m_r.between(44, 99))
                                  .arg(m_r.between(100, 999))
                                  .arg(m_r.between(10, 99))
                                  .arg(m_r.between(10, 99));
        const QString bank = QStringLiteral("р/р UA%1 в %2").arg(digits(m_r, 12), m_r.pick(banks));
        // Legal persons get a 12-digit INN and an 8-digit EDRPOU; natural persons get a 10-digit
        // INN and a NULL EDRPOU.
        ins.run({i, name, supplier ? QStringLiteral("Постач") : QStringLiteral("Клієнт"),
                 legal ? QStringLiteral("юр.") : QStringLiteral("фіз."), address, phone, bank,
                 digits(m_r, legal ? 12 : 10), legal ? QVariant(digits(m_r, 8)) : QVariant()});
        // Kept for addContracts, with the IDs also split into suppliers and clients for the
        // documents.
        m_parties.push_back({i, supplier});
        (supplier ? m_suppliers : m_clients).push_back(i);
    }
}

// Receipts, 1 to 12 lines each, dated in order; some lines sold out.
void DemoFiller::addReceipts()
{
    Insert head(m_db, "INSERT INTO Income (ID, Data, ContrID) VALUES (?, ?, ?)");
    Insert line(m_db, "INSERT INTO IncomeComp (IncomeID, GoodsID, QuantityInc, PricePurch, QuantityRealiz) "
                      "VALUES (?, ?, ?, ?, ?)");
    int lines = 0, id = 0;
    // Only an estimate of the receipt count, at six lines each, used to spread the dates; receipts
    // beyond it fall on the last day.
    const int receipts = qMax(1, m_o.receiptLines / 6);
    while (lines < m_o.receiptLines) {
        ++id;
        head.run({id, dayOf(id, receipts, 0).toString(Qt::ISODate),
                  m_suppliers.at(m_r.between(0, int(m_suppliers.size()) - 1))});
        // Draws between 1 and 11 lines, cut to the remaining count, so exactly receiptLines lines
        // are written; zero or less writes no receipt at all.
        const int n = qMin(m_r.between(1, 11), m_o.receiptLines - lines);
        for (int k = 0; k < n; ++k) {
            const int goods = m_r.between(1, m_o.goods);
            // Quantities run from 5 to 200 in steps of five.
            const int qty = m_r.between(1, 40) * 5;
            int sold;
            const double p = m_r.real(0, 1);
            // 15 % of lines are sold out, 25 % are unsold, and the rest are partly sold, with 0 to
            // qty - 1 units.
            if (p < 0.15)
                sold = qty;   // sold out
            else if (p < 0.4)
                sold = 0;
            else
                sold = m_r.between(0, qty - 1);
            // The purchase price lies within 5 % of the goods' own price.
            line.run({id, goods, qty, money(m_purchase.at(goods) * m_r.real(0.95, 1.05)), sold});
        }
        lines += n;
    }
}

// Sales, 1 to 8 lines each.
void DemoFiller::addSales()
{
    // A negative saleLines means 60 % of the receipt lines, so 1000 receipt lines give 600 sale
    // lines.
    const int saleLines = m_o.saleLines >= 0 ? m_o.saleLines : int(m_o.receiptLines * 0.6);
    Insert head(m_db, "INSERT INTO Realiz (ID, Data, ContrID) VALUES (?, ?, ?)");
    Insert line(m_db, "INSERT INTO RealizComp (RealizID, GoodsID, Quantity, PriceRealiz) VALUES (?, ?, ?, ?)");
    int lines = 0, id = 0;
    const int sales = qMax(1, saleLines / 4);
    while (lines < saleLines) {
        ++id;
        // Sale dates start 10 days after the first receipt date and are spread over an estimate of
        // four lines per sale.
        head.run({id, dayOf(id, sales, 10).toString(Qt::ISODate), m_clients.at(m_r.between(0, int(m_clients.size()) - 1))});
        // Each sale has between 1 and 7 lines, each with a quantity from 1 to 30, priced 15 to 45
        // % above the purchase price.
        const int n = qMin(m_r.between(1, 7), saleLines - lines);
        for (int k = 0; k < n; ++k) {
            const int goods = m_r.between(1, m_o.goods);
            line.run({id, goods, m_r.between(1, 30), money(m_purchase.at(goods) * m_r.real(1.15, 1.45))});
        }
        lines += n;
    }
}

// One to three contracts per counterparty, a year or two each.
void DemoFiller::addContracts()
{
    static const QStringList supplyInfo = {"Поставка товарів партіями за заявками", "Поставка з відстрочкою платежу 30 днів",
                                           "Поставка на умовах самовивозу", "Знижка 3 % при оплаті протягом 5 днів"};
    static const QStringList saleInfo = {"Реалізація з доставкою", "Оптові поставки, передоплата 50 %",
                                         "Відвантаження щотижня", ""};
    Insert ins(m_db, "INSERT INTO Contract (NContr, ContrID, Data1, Data2, Info) VALUES (?, ?, ?, ?, ?)");
    int number = 0;
    for (const Counterparty &c : m_parties) {
        const int n = m_r.between(1, 3);
        for (int k = 0; k < n; ++k) {
            ++number;
            // The year runs from 2005 to 2009, and the day stays at most 28 so the date is valid
            // in every month.
            const QDate start = QDate(2005 + m_r.between(0, 4), m_r.between(1, 12), m_r.between(1, 28));
            // A contract lasts one or two years less a day; for example, 2007-03-15 runs to
            // 2008-03-14.
            const QDate end = start.addYears(m_r.between(1, 2)).addDays(-1);
            const QString info = c.supplier ? m_r.pick(supplyInfo) : m_r.pick(saleInfo);
            // The numbers run on across all counterparties, giving for example "Д-1/2007"; an
            // empty client note is stored as NULL.
            ins.run({QStringLiteral("Д-%1/%2").arg(number).arg(start.year()), c.id, start.toString(Qt::ISODate),
                     end.toString(Qt::ISODate), info.isEmpty() ? QVariant() : QVariant(info)});
        }
    }
}

} // namespace

void fillDemo(const SqliteFile &db, const DemoOptions &o)
{
    // All inserts run in one transaction, which is committed only after every table is filled.
    Transaction t(db);
    DemoFiller(db, o).run();
    t.commit();
}

void createWarehouse(const QString &path, const DemoOptions &options)
{
    // An existing file is never overwritten.
    if (QFileInfo::exists(path))
        throw EDatabaseError(QStringLiteral("'%1' exists already").arg(path));
    try {
        SqliteFile db(path, true);
        // Bulk filling: no journal, no waiting for the disk until the end.
        db.exec(QStringLiteral("PRAGMA journal_mode = OFF; PRAGMA synchronous = OFF"));
        // The indexes are built after the data rather than kept up to date on every insert.
        createSchema(db);
        fillDemo(db, options);
        createIndexes(db);
        // WAL, kept in the file: readers and writers of several programs at once.
        db.exec(QStringLiteral("PRAGMA journal_mode = WAL; PRAGMA synchronous = FULL"));
    } catch (...) {
        // db lives inside the try block, so it is closed before this handler removes the
        // half-built file; the exception is then rethrown.
        QFile::remove(path);
        throw;
    }
}

} // namespace warehouse
