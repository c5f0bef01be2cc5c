/*
 * Starts the application: creates each form in a fixed order beginning with MainForm, then runs
 * the application loop and returns its exit code.
 */
#include "ProgramMain.h"

#include "app/application.h"

#include "Sell.h"
#include "about.h"
#include "buy.h"
#include "contracts.h"
#include "contragents.h"
#include "dates.h"
#include "goods.h"
#include "groups.h"
#include "main.h"
#include "organisation.h"
#include "statbuy.h"
#include "statsell.h"
#include "store.h"

void CreateForms(TApplication &application)
{
    application.createForm(MainForm);
    application.createForm(f_Contragents);
    application.createForm(f_organisation);
    application.createForm(f_Groups);
    application.createForm(f_Contracts);
    application.createForm(f_Goods);
    application.createForm(f_About);
    application.createForm(f_Store);
    application.createForm(f_Buy);
    application.createForm(f_Sell);
    application.createForm(f_StatBuy);
    application.createForm(f_dates);
    application.createForm(f_StatSell);
}

// The forms must exist before run() starts, since handlers in one form open others through their
// global pointers.
int ProgramMain(int argc, char **argv)
{
    TApplication application(argc, argv);
    CreateForms(application);
    return application.run();
}
