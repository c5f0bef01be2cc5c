/*
 * Relays each signal of the linked dataset through a signal of the same name, so that controls
 * connect once to the source and survive a change of dataset. SetDataSet rewires these connections
 * and announces the change with dataSetChanged, stateChanged and currentChanged. Edit() gives
 * every control one way to enter edit state that honours AutoEdit.
 */
#include "dbctrls/datasource.h"

#include "app/messages.h"


// ---------------------------------------------------------------- TDataSource

TDataSource::TDataSource(QObject *owner) : QObject(owner) {}

void TDataSource::SetDataSet(TDataSet *dataSet)
{
    // Relinking the same dataset sends no signals.
    if (m_dataSet == dataSet)
        return;
    for (const auto &c : m_links)
        disconnect(c);
    m_links.clear();
    m_dataSet = dataSet;
    if (dataSet) {
        m_links << connect(dataSet, &TDataSet::dataSetChanged, this, &TDataSource::dataSetChanged)
                << connect(dataSet, &TDataSet::stateChanged, this, &TDataSource::stateChanged)
                << connect(dataSet, &TDataSet::rowsAppended, this, &TDataSource::rowsAppended)
                << connect(dataSet, &TDataSet::rowChanged, this, &TDataSource::rowChanged)
                << connect(dataSet, &TDataSet::rowInserted, this, &TDataSource::rowInserted)
                << connect(dataSet, &TDataSet::rowRemoved, this, &TDataSource::rowRemoved)
                << connect(dataSet, &TDataSet::currentChanged, this, &TDataSource::currentChanged)
                << connect(dataSet, &TDataSet::updateRecord, this, &TDataSource::updateRecord)
                << connect(dataSet, &QObject::destroyed, this, [this] {
                       // The destroyed dataset's connections end with it; the two signals let
                       // controls reload as they would for a newly linked dataset.
                       m_links.clear();
                       emit dataSetChanged();
                       emit stateChanged();
                   });
    }
    emit dataSetChanged();
    emit stateChanged();
    // -1 is the row reported when no dataset is linked.
    emit currentChanged(dataSet ? dataSet->RecNo() : -1);
}

TDataSetState TDataSource::State() const
{
    return m_dataSet ? m_dataSet->State() : TDataSetState::Inactive;
}

bool TDataSource::Edit()
{
    if (!m_dataSet)
        return false;
    // Only a browsing dataset is switched. With AutoEdit off, the result is true only if the
    // dataset was already in edit or insert state.
    if (m_autoEdit && m_dataSet->State() == TDataSetState::Browse)
        m_dataSet->Edit();
    return m_dataSet->editing();
}

bool confirmRowDelete()
{
    return app::messages().confirm(app::applicationTitle(), QStringLiteral("Delete record?"));
}
