#pragma once

#include <QWidget>
#include <functional>
#include <vector>

// How a window finds its place at its first showing.
enum class TPosition {
    Designed,       // at the designed top-left corner
    Default,        // where the window system puts it
    DesktopCenter,  // centred on the desktop
    ScreenCenter,
};

enum class TBorderStyle {
    Sizeable,
    Single,       // fixed size
    ToolWindow,   // small title bar, fixed size
};

// A top-level window of the programs. The application object creates it,
// runs its definition's load steps, then its creation handler.
class TForm : public QWidget {
    Q_OBJECT
public:
    explicit TForm(QWidget *parent = nullptr);

    // Show: visible and to the front, also when already visible.
    void showForm();
    // Close: the main window ends the program; any other window hides and keeps its state.
    void closeForm();

    // Window settings of the definition; apply after setupUi().
    void setBorderStyle(TBorderStyle style);
    void setPosition(TPosition position, QPoint designed = QPoint());
    void setStayOnTop(bool on);

    // A component that the definition marks active (a query, a connection)
    // opens while the form loads, in the order registered; a failure there
    // ends start-up.
    void activeAtLoad(std::function<void()> step);
    void runLoadSteps();

    // The definition's OnCreate binding; runs after the load steps.
    void setOnCreate(std::function<void()> handler) { m_onCreate = std::move(handler); }
    void runCreateHandler();

protected:
    void showEvent(QShowEvent *event) override;
    void closeEvent(QCloseEvent *event) override;
    void hideEvent(QHideEvent *event) override;

private:
    std::vector<std::function<void()>> m_loadSteps;
    std::function<void()> m_onCreate;
    TPosition m_position = TPosition::Default;
    QPoint m_designed;
    bool m_placed = false;
};
