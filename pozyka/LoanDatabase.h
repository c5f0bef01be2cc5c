#pragma once

#include <QString>
#include <initializer_list>
#include <utility>

class QObject;
class TIBDatabase;
class TIBTransaction;
class TIBQuery;

// The database components of the program's forms: made and set as the form
// definitions give them, and run the one way that every handler runs a statement.

// A component owned by its form, named as the form definition names it.
template <class Component>
Component *makeComponent(QObject *form, const char *name)
{
    auto *component = new Component(form);
    component->setObjectName(QLatin1String(name));
    return component;
}

// What every connection of the program has in its form definition: SQL
// dialect 3, no login prompt, and its form's transaction as the default both ways.
void setUpConnection(TIBDatabase *database, TIBTransaction *transaction);

// A query on its form's connection and transaction, with its initial statement.
void setUpQuery(TIBQuery *query, TIBDatabase *database, TIBTransaction *transaction, const char *statement);

// The installation's database path and password, and the fixed connection
// parameters, as every connection of the program has them. Reading the
// settings may fail (EDatabaseError); forms apply them while they load.
void applyLoanSettings(TIBDatabase *database);

// A named parameter and the text bound to it.
using TextParam = std::pair<const char *, QString>;

// Closes the query, gives it the statement (lines separated by '\n'), binds
// each named parameter to its text, in the order given, and opens it.
void runStatement(TIBQuery *query, const char *statement, std::initializer_list<TextParam> params = {});
