#include "ibx/ibquery.h"

namespace ibx {
class Statement {};
}

TIBQuery::TIBQuery(QObject *owner) : TDataSet(owner) {}
TIBQuery::~TIBQuery() = default;
void TIBQuery::SetDatabase(TIBDatabase *d) { m_database = d; }
void TIBQuery::SetTransaction(TIBTransaction *t) { m_transaction = t; }
TParam *TIBQuery::ParamByName(const QString &name) { return m_params.ParamByName(name); }
QVector<TFieldDef> TIBQuery::openCursor() { throw EDatabaseError(QStringLiteral("not implemented yet")); }
bool TIBQuery::fetchRow(QVector<QVariant> &) { return false; }
void TIBQuery::closeCursor() {}
TIBTransaction *TIBQuery::effectiveTransaction() const { return m_transaction; }
