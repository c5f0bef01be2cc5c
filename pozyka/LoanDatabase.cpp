/*
 * Sets up the forms' database components and runs a statement on a query in one fixed way.
 */
#include "LoanDatabase.h"

#include "LoanSettings.h"

#include "ibx/ibdatabase.h"
#include "ibx/ibquery.h"

void setUpConnection(TIBDatabase *database, TIBTransaction *transaction)
{
    database->SetSQLDialect(3);
    database->SetLoginPrompt(false);
    // Linked both ways, so the database and the transaction each name the other as its default.
    database->SetDefaultTransaction(transaction);
    transaction->SetDefaultDatabase(database);
}

void setUpQuery(TIBQuery *query, TIBDatabase *database, TIBTransaction *transaction, const char *statement)
{
    query->SetDatabase(database);
    query->SetTransaction(transaction);
    query->SQL().SetText(QString::fromLatin1(statement));
}

void applyLoanSettings(TIBDatabase *database)
{
    database->SetDatabaseName(LoanSettings::databasePath());
    // The whole parameter list is replaced, so any earlier entries are dropped.
    database->Params() = QStringList{QStringLiteral("user_name=sysdba"),
                                     QStringLiteral("password=") + LoanSettings::password(),
                                     QStringLiteral("lc_ctype=WIN1251")};
}

void runStatement(TIBQuery *query, const char *statement, std::initializer_list<TextParam> params)
{
    // Closed first so that the new statement replaces the open one. Each parameter is then looked
    // up by name in the new text and set as a string before Open runs it.
    query->Close();
    query->SQL().SetText(QString::fromLatin1(statement));
    for (const TextParam &param : params)
        query->ParamByName(QString::fromLatin1(param.first))->SetAsString(param.second);
    query->Open();
}
