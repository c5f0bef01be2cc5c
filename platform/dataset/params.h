#pragma once

#include <QString>
#include <QVariant>
#include <QVector>
#include <memory>

// A named statement parameter, bound as a value (text in this system).
class TParam {
public:
    explicit TParam(QString name) : m_name(std::move(name)) {}
    const QString &Name() const { return m_name; }

    void SetAsString(const QString &value) { m_value = value; }
    QString AsString() const { return m_value.toString(); }
    void SetValue(const QVariant &value) { m_value = value; }
    const QVariant &Value() const { return m_value; }
    bool IsNull() const { return m_value.isNull(); }
    void Clear() { m_value = QVariant(); }

private:
    QString m_name;
    QVariant m_value;
};

// One place in a statement's text where a parameter is named.
struct TParamRef {
    QString name;
    int start = 0;   // index of the colon
    int length = 0;  // colon and name
};

// The parameters of a statement, one per distinct name, in order of first use.
class TParams {
public:
    // Every ":Name" outside quoted literals and comments. "::" is not a parameter.
    static QVector<TParamRef> scan(const QString &sql);

    // Rebuild from a statement; with keepValues, names held before keep their values.
    void parse(const QString &sql, bool keepValues = true);
    void Clear() { m_items.clear(); }

    int Count() const { return int(m_items.size()); }
    TParam *Items(int i) const { return m_items.at(size_t(i)).get(); }
    TParam *FindParam(const QString &name) const;    // case-insensitive
    TParam *ParamByName(const QString &name) const;  // throws EDatabaseError

    // The component name put before error texts ("Query1: ...").
    QString owner;

private:
    std::vector<std::unique_ptr<TParam>> m_items;
};
