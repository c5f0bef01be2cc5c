#pragma once

// Where a user clicks on a field of a date picker.

#include <QLineEdit>
#include <QPoint>
#include <QWidget>

// The edit field of a picker (or of any spin box).
inline QLineEdit *pickerEdit(QWidget *picker)
{
    return picker->findChild<QLineEdit *>();
}

// The point behind the first character of the field-th run of digits of the
// edit's text (0 = leftmost), found where a click puts the cursor; a null
// point when the text has no such field.
inline QPoint fieldPoint(QLineEdit *line, int field)
{
    const QString text = line->text();
    int k = -1;
    for (int i = 0; i < text.size(); ++i) {
        if (text.at(i).isDigit() && (i == 0 || !text.at(i - 1).isDigit()) && ++k == field) {
            for (int x = 0; x < line->width(); ++x)
                if (line->cursorPositionAt(QPoint(x, line->height() / 2)) == i + 1)
                    return QPoint(x + 1, line->height() / 2);
            return QPoint();
        }
    }
    return QPoint();
}
