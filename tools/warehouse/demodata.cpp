#include "demodata.h"

#include "app/exceptions.h"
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

class Insert {
public:
    Insert(sqlite3 *db, const char *sql) : m_db(db)
    {
        if (sqlite3_prepare_v2(db, sql, -1, &m_st, nullptr) != SQLITE_OK)
            throw EDatabaseError(QString::fromUtf8(sqlite3_errmsg(db)));
    }
    ~Insert() { sqlite3_finalize(m_st); }
    Insert(const Insert &) = delete;
    Insert &operator=(const Insert &) = delete;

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
        if (sqlite3_step(m_st) != SQLITE_DONE)
            throw EDatabaseError(QString::fromUtf8(sqlite3_errmsg(m_db)));
        sqlite3_reset(m_st);
    }

private:
    sqlite3 *m_db;
    sqlite3_stmt *m_st = nullptr;
};

struct GroupDef {
    const char *name;
    const char *unit;
    double minPrice, maxPrice;
    QStringList items;
};

const QVector<GroupDef> &groups()
{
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

const QStringList brands = {"ТМ \"Галичина\"", "ТМ \"Наш сік\"", "ТМ \"Ярмарок\"", "ТМ \"Рошен\"", "ТМ \"Щедрий лан\"",
                            "ТМ \"Верес\"", "ТМ \"Хуторок\"", "ТМ \"Добриня\"", "ТМ \"Повна чаша\"", "ТМ \"Світанок\""};
const QStringList packs = {"0,5", "1", "1,5", "2", "0,25", "0,9", "3", "5"};

const QStringList cities = {"м. Київ", "м. Харків", "м. Дніпро", "м. Одеса", "м. Львів", "м. Запоріжжя", "м. Вінниця",
                            "м. Полтава", "м. Черкаси", "м. Житомир", "м. Чернігів", "м. Суми"};
const QStringList streets = {"вул. Шевченка", "вул. Франка", "просп. Перемоги", "вул. Соборна", "вул. Садова",
                             "вул. Лесі Українки", "вул. Грушевського", "вул. Київська", "вул. Центральна", "пров. Тихий"};
const QStringList banks = {"АТ КБ \"ПриватБанк\", МФО 305299", "АТ \"Ощадбанк\", МФО 300465",
                           "АТ \"Райффайзен Банк\", МФО 380805", "АТ \"Укрсиббанк\", МФО 351005",
                           "АТ \"ПУМБ\", МФО 334851"};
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
    int between(int lo, int hi) { return std::uniform_int_distribution<int>(lo, hi)(m_gen); }
    double real(double lo, double hi) { return std::uniform_real_distribution<double>(lo, hi)(m_gen); }
    const QString &pick(const QStringList &l) { return l.at(between(0, int(l.size()) - 1)); }
    bool chance(double p) { return real(0, 1) < p; }

private:
    std::mt19937 m_gen;
};

QString digits(Random &r, int n)
{
    QString s;
    for (int i = 0; i < n; ++i)
        s += QChar(u'0' + r.between(i == 0 ? 1 : 0, 9));
    return s;
}

double money(double v)
{
    return std::round(v * 100) / 100;
}

struct Counterparty {
    int id;
    bool supplier;
};

} // namespace

void fillDemo(sqlite3 *db, const DemoOptions &o)
{
    Random r(o.seed);
    const int saleLines = o.saleLines >= 0 ? o.saleLines : int(o.receiptLines * 0.6);
    execSql(db, QStringLiteral("BEGIN"));
    try {
        // Groups.
        {
            Insert ins(db, "INSERT INTO GoodGroups (ID, TypeName) VALUES (?, ?)");
            for (int i = 0; i < groups().size(); ++i)
                ins.run({i + 1, QString::fromUtf8(groups().at(i).name)});
        }

        // Goods: the group's items, then with brands and pack sizes.
        QVector<double> purchase(o.goods + 1);
        QVector<int> goodsGroup(o.goods + 1);
        {
            Insert ins(db, "INSERT INTO Goods (ID, GroupID, Name, Unit, PricePurch, PriceRealiz) VALUES (?, ?, ?, ?, ?, ?)");
            for (int i = 1; i <= o.goods; ++i) {
                const int g = (i - 1) % groups().size();
                const GroupDef &def = groups().at(g);
                const int round = (i - 1) / groups().size();
                const QString item = def.items.at(round % def.items.size());
                QString name = item;
                const int variant = round / def.items.size();
                if (variant > 0) {
                    name += QLatin1Char(' ') + brands.at((variant - 1) % brands.size());
                    if (variant > brands.size())
                        name += QStringLiteral(", %1 %2").arg(packs.at(((variant - 1) / brands.size() - 1) % packs.size()),
                                                             QString::fromUtf8(def.unit));
                    if (variant > brands.size() * (packs.size() + 1))
                        name += QStringLiteral(" (арт. %1)").arg(i);
                }
                const double price = money(r.real(def.minPrice, def.maxPrice));
                purchase[i] = price;
                goodsGroup[i] = g + 1;
                ins.run({i, g + 1, name, QString::fromUtf8(def.unit), price, money(price * r.real(1.15, 1.45))});
            }
        }

        // Counterparties: suppliers and clients, legal and natural persons.
        QVector<Counterparty> parties;
        {
            Insert ins(db, "INSERT INTO Contragent (ID, Name, ContrType, Organiz, Adress, Phone, Bank, INN, EDRPOU) "
                           "VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?)");
            const int count = 24;
            for (int i = 1; i <= count; ++i) {
                const bool supplier = i % 2 == 1;
                const bool legal = i % 4 != 0 && i % 4 != 3 ? true : (i % 3 == 0);
                QString name;
                if (legal) {
                    static const QStringList forms = {"ТОВ", "ПП", "ПАТ", "ФГ"};
                    name = QStringLiteral("%1 \"%2%3\"").arg(r.pick(forms), firmWords.at((i * 5) % firmWords.size()),
                                                            supplier ? QStringLiteral("-Постач") : QString());
                } else {
                    name = QStringLiteral("%1 %2 %3 %4")
                               .arg(supplier ? QStringLiteral("ФОП") : QString(), surnames.at(i % surnames.size()),
                                    givenNames.at((i * 7) % givenNames.size()).left(1) + QLatin1Char('.'),
                                    r.pick(patronymInitials))
                               .trimmed();
                }
                const QString city = r.pick(cities);
                const QString address = QStringLiteral("%1, %2, %3").arg(city, r.pick(streets)).arg(r.between(1, 140));
                const QString phone = QStringLiteral("0%1-%2-%3-%4")
                                          .arg(r.between(44, 99))
                                          .arg(r.between(100, 999))
                                          .arg(r.between(10, 99))
                                          .arg(r.between(10, 99));
                const QString bank = QStringLiteral("р/р UA%1 в %2").arg(digits(r, 12), r.pick(banks));
                ins.run({i, name, supplier ? QStringLiteral("Постач") : QStringLiteral("Клієнт"),
                         legal ? QStringLiteral("юр.") : QStringLiteral("фіз."), address, phone, bank,
                         digits(r, legal ? 12 : 10), legal ? QVariant(digits(r, 8)) : QVariant()});
                parties.push_back({i, supplier});
            }
        }
        QVector<int> suppliers, clients;
        for (const Counterparty &c : parties)
            (c.supplier ? suppliers : clients).push_back(c.id);

        const QDate first(2006, 1, 10);
        const int span = int(first.daysTo(QDate(2009, 12, 28)));

        // Receipts, 1 to 12 lines each, dated in order; some lines sold out.
        {
            Insert head(db, "INSERT INTO Income (ID, Data, ContrID) VALUES (?, ?, ?)");
            Insert line(db, "INSERT INTO IncomeComp (IncomeID, GoodsID, QuantityInc, PricePurch, QuantityRealiz) "
                            "VALUES (?, ?, ?, ?, ?)");
            int lines = 0, id = 0;
            const int receipts = qMax(1, o.receiptLines / 6);
            while (lines < o.receiptLines) {
                ++id;
                const QDate day = first.addDays(qint64(span) * qMin(id, receipts) / receipts);
                head.run({id, day.toString(Qt::ISODate), suppliers.at(r.between(0, int(suppliers.size()) - 1))});
                const int n = qMin(r.between(1, 11), o.receiptLines - lines);
                for (int k = 0; k < n; ++k) {
                    const int goods = r.between(1, o.goods);
                    const int qty = r.between(1, 40) * 5;
                    int sold;
                    const double p = r.real(0, 1);
                    if (p < 0.15)
                        sold = qty;   // sold out
                    else if (p < 0.4)
                        sold = 0;
                    else
                        sold = r.between(0, qty - 1);
                    line.run({id, goods, qty, money(purchase.at(goods) * r.real(0.95, 1.05)), sold});
                }
                lines += n;
            }
        }

        // Sales, 1 to 8 lines each.
        {
            Insert head(db, "INSERT INTO Realiz (ID, Data, ContrID) VALUES (?, ?, ?)");
            Insert line(db, "INSERT INTO RealizComp (RealizID, GoodsID, Quantity, PriceRealiz) VALUES (?, ?, ?, ?)");
            int lines = 0, id = 0;
            const int sales = qMax(1, saleLines / 4);
            while (lines < saleLines) {
                ++id;
                const QDate day = first.addDays(10 + qint64(span - 10) * qMin(id, sales) / sales);
                head.run({id, day.toString(Qt::ISODate), clients.at(r.between(0, int(clients.size()) - 1))});
                const int n = qMin(r.between(1, 7), saleLines - lines);
                for (int k = 0; k < n; ++k) {
                    const int goods = r.between(1, o.goods);
                    line.run({id, goods, r.between(1, 30), money(purchase.at(goods) * r.real(1.15, 1.45))});
                }
                lines += n;
            }
        }

        // Contracts: one to three per counterparty, a year or two each.
        {
            static const QStringList supplyInfo = {"Поставка товарів партіями за заявками", "Поставка з відстрочкою платежу 30 днів",
                                                   "Поставка на умовах самовивозу", "Знижка 3 % при оплаті протягом 5 днів"};
            static const QStringList saleInfo = {"Реалізація з доставкою", "Оптові поставки, передоплата 50 %",
                                                 "Відвантаження щотижня", ""};
            Insert ins(db, "INSERT INTO Contract (NContr, ContrID, Data1, Data2, Info) VALUES (?, ?, ?, ?, ?)");
            int number = 0;
            for (const Counterparty &c : parties) {
                const int n = r.between(1, 3);
                for (int k = 0; k < n; ++k) {
                    ++number;
                    const QDate start = QDate(2005 + r.between(0, 4), r.between(1, 12), r.between(1, 28));
                    const QDate end = start.addYears(r.between(1, 2)).addDays(-1);
                    const QString info = c.supplier ? r.pick(supplyInfo) : r.pick(saleInfo);
                    ins.run({QStringLiteral("Д-%1/%2").arg(number).arg(start.year()), c.id, start.toString(Qt::ISODate),
                             end.toString(Qt::ISODate), info.isEmpty() ? QVariant() : QVariant(info)});
                }
            }
        }
        execSql(db, QStringLiteral("COMMIT"));
    } catch (...) {
        sqlite3_exec(db, "ROLLBACK", nullptr, nullptr, nullptr);
        throw;
    }
}

void createWarehouse(const QString &path, const DemoOptions &options)
{
    if (QFileInfo::exists(path))
        throw EDatabaseError(QStringLiteral("'%1' exists already").arg(path));
    sqlite3 *db = openDatabase(path, true);
    try {
        // Bulk filling: no journal, no waiting for the disk until the end.
        execSql(db, QStringLiteral("PRAGMA journal_mode = OFF; PRAGMA synchronous = OFF"));
        createSchema(db);
        fillDemo(db, options);
        createIndexes(db);
        // WAL, kept in the file: readers and writers of several programs at once.
        execSql(db, QStringLiteral("PRAGMA journal_mode = WAL; PRAGMA synchronous = FULL"));
    } catch (...) {
        sqlite3_close(db);
        QFile::remove(path);
        throw;
    }
    sqlite3_close(db);
}

} // namespace warehouse
