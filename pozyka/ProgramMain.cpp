/*
 * Starts the loan client: builds the application, creates its four forms and returns the run
 * loop's exit code.
 */
#include "ProgramMain.h"

#include "app/application.h"

#include "Unit1.h"
#include "Unit2.h"
#include "Unit3.h"
#include "Unit4.h"

void CreateForms(TApplication &application)
{
    // Form1 is created first and so becomes the main window.
    application.createForm(Form1);
    application.createForm(Form2);
    application.createForm(Form3);
    application.createForm(Form4);
}

int ProgramMain(int argc, char **argv)
{
    TApplication application(argc, argv);
    CreateForms(application);
    return application.run();
}
